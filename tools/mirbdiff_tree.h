// mirbdiff_tree.h -- two database trees walked side by side, every difference printed on
// standard output as a line that begins with its path:
//
//   PATH: only in A                   a name the second database lacks (a directory: one line)
//   PATH: only in B                   a name the first database lacks
//   PATH: type TYPE-A TYPE-B          kinds differ ("dir", or a type name such as R*4)
//   PATH: count COUNT-A COUNT-B       element counts differ (the common elements are compared)
//   PATH[INDEX]: VALUE-A VALUE-B      an element (INDEX from 0) that does not agree
//   PATH: N values differ, M shown    after the first M such lines of a variable
//   PATH: link TEXT-A TEXT-B          links with other texts (links are not followed)
//
// Names come in the order of the directory listings (byte order), a directory's entries right
// after it.
#ifndef TOOLS_MIRBDIFF_TREE_H
#define TOOLS_MIRBDIFF_TREE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mirbdiff_values.h"

namespace tools {

struct DiffOptions {
  Tolerance tolerance;
  int64_t shown = 10;  // value lines per variable at most
};

struct DiffCounts {
  int64_t variables = 0;  // names that are variables (or links) in both databases
  int64_t differing = 0;  // of the names in both: those with a difference
  int64_t only_a = 0;
  int64_t only_b = 0;
  int64_t values = 0;  // elements that do not agree, over all variables
};

class TreeDiff {
 public:
  // a and b: open handles; names: the two databases as named, for messages.
  TreeDiff(int a, int b, const std::string &name_a, const std::string &name_b,
           const DiffOptions &options)
      : handles_{a, b}, names_{name_a, name_b}, options_(options) {}

  // Compares what `text` (a path, from the root when relative) names in the two databases.
  void compare(const std::string &text);

  const DiffCounts &counts() const { return counts_; }
  bool differ() const { return counts_.differing + counts_.only_a + counts_.only_b > 0; }
  // Whether something could not be compared: a path that names nothing in either database, a
  // directory that cannot be listed, a read that came short. Said on standard error.
  bool failed() const { return failed_; }

 private:
  struct Named {
    std::string path;  // absolute
    int type_id;       // 0 a directory, 1..11 a variable's stored type (11 a link)
    int64_t length;
  };
  void entries(const Named &a, const Named &b);
  void directories(const Named &a, const Named &b);
  void variables(const Named &a, const Named &b);
  void links(const Named &a, const Named &b);
  bool list(int side, const std::string &dir, std::vector<Named> *out);
  std::string link_text(int side, const Named &link);
  // Says which side's read came short, when one did.
  void check_read(const ValueComparison &values, const Named &a, const Named &b);
  void fail(const std::string &subject, const std::string &why);

  int handles_[2];
  std::string names_[2];
  DiffOptions options_;
  DiffCounts counts_;
  bool failed_ = false;
};

}  // namespace tools

#endif
