// tree_walk.h -- walking a database's directory tree through the public listing calls (for mirbls
// and mirbdump), and finding what a path given on the command line names.
#ifndef TOOLS_TREE_WALK_H
#define TOOLS_TREE_WALK_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tools {

struct TreeEntry {
  const std::string &path;    // absolute
  std::string_view relative;  // below the directory the walk started from
  int type_id;                // stored base type (11 for a link, not followed); 0 for a directory
  int64_t length;             // element count, or a directory's number of entries
};

// Calls `visit` for every entry of the directory `dir` (an absolute path) in name order; with
// `recursive`, the entries of a subdirectory follow right after its own entry. False when a
// directory could not be listed (the walk goes on with the others).
bool walk_directory(int handle, const std::string &dir, bool recursive,
                    const std::function<void(const TreeEntry &)> &visit);

struct NamedPath {
  std::string path;  // absolute, through no link
  int type_id;       // as in TreeEntry; -1 when the path names nothing
  int64_t length;
};

// What `text` names: a path taken from the root when relative, with links on the way followed;
// a final link is not followed.
NamedPath find_path(int handle, const std::string &text);

}  // namespace tools

#endif
