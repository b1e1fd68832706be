// inspect.h -- looking into a database below the public interface, for the inspection tools
// (mirbls, mirbcheck); not part of mirb.h.
//
// Three things: where a variable's DATA record lies in which member file; which files form a
// family, in the order the loader takes them; and a walk over one member file's header and
// symbol-table chain that hands every directory and variable entry to a visitor and reports
// every fault in the layout with its byte position, going on wherever the layout still allows.
#ifndef MIRB_INSPECT_H
#define MIRB_INSPECT_H

#include <cstdint>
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

// What a walk over a member file meets. Positions are byte offsets in the file (of a record's
// salt, in an encrypted file; of an entry's length field inside a symbol table).
class ChainVisitor {
 public:
  virtual ~ChainVisitor() = default;
  // A symbol table whose header is sound.
  virtual void table(int64_t position) = 0;
  // A CD entry; `path` is absolute, with ".", ".." and empty components resolved.
  virtual void directory(int64_t position, const std::string &path) = 0;
  // A VARIABLE entry with a usable name and a known type id (1 to 11); `bytes` = count × size.
  virtual void variable(int64_t position, const std::string &path, int type_id, int64_t bytes) = 0;
  // A fault in the layout.
  virtual void problem(int64_t position, const std::string &text) = 0;
};

// Walks the member file `path` (encrypted when `pass_phrase` is non-empty): its header, its chain
// head, every symbol table the chain reaches, every entry, and for each variable entry its DATA
// record and element range against the file's size. False when the file has no valid header and
// chain head (it is no database file); that fault, too, is reported to the visitor.
bool walk_member(const std::string &path, const char *pass_phrase, ChainVisitor &visitor);

}  // namespace mirb

#endif
