// elout_test_fixture.h -- what the elout and eloutdet tests share: databases described as
// directories of variables, the conversion of one with a translator called directly (standard
// output captured, by testdb::KindRun), and the title and legend lines of a kind's metadata.
#ifndef TESTS_KINDS_ELOUT_TEST_FIXTURE_H
#define TESTS_KINDS_ELOUT_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"

namespace elouttest {

using testdb::Entry;
using testdb::Value;

// Texts of the element blocks.
inline const std::string kStressTitle =
    "\n\n\n e l e m e n t   s t r e s s   c a l c u l a t i o n s";
inline const std::string kStrainTitle =
    "\n\n\n e l e m e n t   s t r a i n   c a l c u l a t i o n s";
// The time line of cycle 10 at time 0.5, and of cycle 20 at time 1.0.
inline const std::string kTime10 =
    "   f o r   t i m e  s t e p       10   ( at time  5.00000E-01 )\n\n";
inline const std::string kTime20 =
    "   f o r   t i m e  s t e p       20   ( at time  1.00000E+00 )\n\n";
// The same without a blank before the time.
inline const std::string kCloseTime10 =
    "   f o r   t i m e  s t e p       10   ( at time 5.00000E-01 )\n\n";
inline const std::string kCloseTime20 =
    "   f o r   t i m e  s t e p       20   ( at time 1.00000E+00 )\n\n";
// The six values 1 to 6, and -1 to -6, as "%12.4E" fields.
inline const std::string kPlusSix =
    "  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00  5.0000E+00  6.0000E+00";
inline const std::string kMinusSix =
    " -1.0000E+00 -2.0000E+00 -3.0000E+00 -4.0000E+00 -5.0000E+00 -6.0000E+00";

// Adds the variables of one directory to a database description.
class Dir {
 public:
  Dir(std::vector<Entry> &entries, std::string path) : entries_(entries), path_(std::move(path)) {}
  Dir &add(const std::string &name, Value value) {
    entries_.push_back({path_ + "/" + name, std::move(value)});
    return *this;
  }

 private:
  std::vector<Entry> &entries_;
  std::string path_;
};

// The six components of a tensor (prefix + xx, yy, zz, xy, yz, zx), one value per element or
// row: component c (1 to 6) of row i holds values[i] * c.
inline void tensor(Dir &dir, const std::string &prefix, const std::vector<float> &values) {
  const char *names[] = {"xx", "yy", "zz", "xy", "yz", "zx"};
  for (int c = 0; c < 6; ++c) {
    std::vector<float> v;
    for (float x : values) v.push_back(x * static_cast<float>(c + 1));
    dir.add(prefix + names[c], testdb::reals(v));
  }
}

// The directory of state `number` below kind_dir, with its time and cycle.
inline Dir state(std::vector<Entry> &entries, const std::string &kind_dir, int number, float time,
                 int cycle) {
  char name[16];
  std::snprintf(name, sizeof name, "/d%6.6d", number);
  Dir dir(entries, kind_dir + name);
  dir.add("time", testdb::reals({time})).add("cycle", testdb::ints({cycle}));
  return dir;
}

// A kind's metadata directory with the title variables (the title is `title`), the state names
// and a legend of one entity whose title is as wide as `legend`.
inline Dir metadata(std::vector<Entry> &entries, const std::string &kind_dir,
                    const std::string &title, int legend_id, const std::string &legend,
                    const std::string &states = "elastic,plastic,failed") {
  Dir dir(entries, kind_dir + "/metadata");
  dir.add("title", testdb::chars(title))
      .add("date", testdb::chars("2024-02-29"))
      .add("version", testdb::chars("R7"))
      .add("states", testdb::chars(states))
      .add("legend_ids", testdb::ints({legend_id}))
      .add("legend", testdb::chars(legend));
  return dir;
}

// The two title lines metadata() gives.
inline std::string title_lines(const std::string &title) {
  return " " + title + "\n                         zorvane (version R7)     date 2024-02-29\n";
}

// A legend block holding the given rows ("%9d     %s").
inline std::string legend_block(const std::string &rows) {
  return "\n{BEGIN LEGEND}\n Entity #        Title\n" + rows + "{END LEGEND}\n\n";
}

class Conversion : public ::testing::Test {
 protected:
  // Converts the entries with translator (which must return 0) after removing the output of
  // earlier conversions, and returns the text of output file `file` (empty when none was written).
  std::string convert(void (*translator)(m2t::Run &, int), const char *file, const std::vector<Entry> &entries,
                      const testdb::WriteOptions &options = {}) {
    run_.clear();
    return run_.convert(translator, file, entries, options);
  }

  testdb::KindRun run_;
};

}  // namespace elouttest

#endif  // TESTS_KINDS_ELOUT_TEST_FIXTURE_H
