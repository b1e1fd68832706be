// inspect.h -- looking into a database below the public interface, for the inspection tools
// (mirbls, mirbcheck); not part of mirb.h.
//
// Three things: where a variable's DATA record lies in which member file; which files form a
// family, in the order the loader takes them; and the inspection of a family's member files,
// which reads each member's chain with the loader's own reader and merges its entries into a tree
// the way the loader does, but reports every fault with its byte position and goes on wherever
// the layout still allows, and checks every variable's DATA record besides. The layout checked
// against, and which faults break a chain: mirb/FORMAT.md.
#ifndef MIRB_INSPECT_H
#define MIRB_INSPECT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirb {

// The member file (its name within its directory) and the position of the DATA record (of its
// salt, in an encrypted file) of the variable `path` of an open handle; a final link is not
// followed. False when `path` is not a variable.
bool variable_location(int handle, const char *path, std::string *member_file, int64_t *offset);

// The files of `name`'s family found in its directory: `name` itself and `name` + '%' + digits,
// the base first, then by number. Each is `name`'s directory part followed by the entry's name.
// False when the directory cannot be listed.
bool family_files(const std::string &name, std::vector<std::string> *files);

// A problem found, at a byte position of the member file (of a record's salt, in an encrypted
// file; of an entry's length field inside a symbol table; of a pointer's `next` field).
using ProblemReport = std::function<void(int64_t position, const std::string &text)>;

class Inspection {
 public:
  enum class Member {
    kDatabase,    // a valid header and chain head: its chain was inspected
    kNoDatabase,  // no valid header or chain head (reported as a problem)
    kNotRegular,  // not a regular file: not opened, as readers skip it
    kCannotOpen,  // the file cannot be opened (reported as a problem)
  };

  // An inspection under `pass_phrase` (encrypted files when non-empty). ok() is false when it
  // could not be set up (the cipher, or no handle slot).
  explicit Inspection(const char *pass_phrase);
  ~Inspection();
  Inspection(const Inspection &) = delete;
  Inspection &operator=(const Inspection &) = delete;
  bool ok() const { return handle_ >= 0; }

  // Inspects the member file `path`, its entries merged with those of the members before it.
  Member inspect_member(const std::string &path, const ProblemReport &problem);

  // Symbol tables read; distinct variables in the merged tree; the sum of their sizes in bytes
  // (element count times element size, of the entry read last).
  int64_t tables() const { return tables_; }
  int64_t variables() const;
  int64_t data_bytes() const;

 private:
  int handle_;
  std::string pass_phrase_;
  int64_t tables_ = 0;
};

}  // namespace mirb

#endif
