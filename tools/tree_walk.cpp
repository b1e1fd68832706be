// tree_walk.cpp -- recursive listing with one path buffer per directory level (each entry's path
// is its directory's plus its name, so a walk costs time in proportion to its output), and the
// lookup of command-line paths through the handle's current directory.
#include "tools/tree_walk.h"

#include "mirb/mirb.h"

namespace tools {
namespace {

bool walk_below(int handle, const std::string &dir, size_t stem, bool recursive,
                const std::function<void(const TreeEntry &)> &visit) {
  MIRBDir *listing = mirb_opendir(handle, dir.c_str());
  if (!listing) return false;
  bool listed = true;
  std::string path = dir == "/" ? dir : dir + "/";
  const size_t directory_part = path.size();
  char name[64];
  int type_id, file_number;
  int64_t length;
  for (;;) {
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (type_id < 0) break;
    path.resize(directory_part);
    path += name;
    visit(TreeEntry{path, std::string_view(path).substr(stem), type_id, length});
    if (recursive && type_id == 0)
      listed = walk_below(handle, path, stem, recursive, visit) && listed;
  }
  mirb_closedir(listing);
  return listed;
}

std::string joined(const std::string &dir, const std::string &name) {
  return dir == "/" ? dir + name : dir + "/" + name;
}

}  // namespace

bool walk_directory(int handle, const std::string &dir, bool recursive,
                    const std::function<void(const TreeEntry &)> &visit) {
  return walk_below(handle, dir, dir == "/" ? 1 : dir.size() + 1, recursive, visit);
}

NamedPath find_path(int handle, const std::string &text) {
  int type_id;
  int64_t length;
  // A variable or a link (not followed): its directory's real path and its own name.
  const size_t slash = text.rfind('/');
  const std::string dir = slash == std::string::npos || slash == 0 ? "/" : text.substr(0, slash);
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  mirb_cd(handle, "/");
  if (!name.empty() && mirb_cd(handle, dir.c_str()) == 1) {
    const std::string path = joined(mirb_getpwd(handle), name);
    mirb_lquery(handle, path.c_str(), &type_id, &length);
    if (type_id > 0) return {path, type_id, length};
  }
  // A directory: changing into it follows links and yields its real path.
  mirb_cd(handle, "/");
  if (mirb_cd(handle, text.c_str()) == 1) {
    const std::string path = mirb_getpwd(handle);
    mirb_query(handle, path.c_str(), &type_id, &length);
    return {path, 0, length};
  }
  return {text, -1, 0};
}

}  // namespace tools
