// database_walk.cpp -- listing, querying and reading every variable of a database under fuzzing.
#include "fuzz/database_walk.h"

#include <cstdint>
#include <string>
#include <vector>

#include "mirb/mirb.h"

namespace fuzz {

namespace {

constexpr int64_t kSlice = 256;  // elements per read: enough to cross cipher blocks

// Reads a variable whole-slice from the start, a slice from the middle, and (without following
// links) its last elements, converted to every type of its kind.
void read_variable(int handle, const std::string &path, int type_id, int64_t length) {
  static std::vector<unsigned char> buffer(8 * kSlice);
  const bool real = mirb_util_id2kind(type_id) == 18;
  const std::vector<int> wanted = real ? std::vector<int>{18, 19, 9}
                                       : std::vector<int>{1, 5, 12, 14, 15, 2, 8};
  for (int type : wanted) mirb_read(handle, type, path.c_str(), 0, kSlice, buffer.data());
  mirb_read(handle, real ? 19 : 12, path.c_str(), length / 2 + 1, 7, buffer.data());
  mirb_lread(handle, type_id, path.c_str(), length > 3 ? length - 3 : 0, 100, buffer.data());
  int queried_type;
  int64_t queried_length;
  mirb_lquery(handle, path.c_str(), &queried_type, &queried_length);
}

void walk(int handle, const std::string &path, int depth) {
  if (depth > 16) return;
  MIRBDir *dir = mirb_opendir(handle, path.c_str());
  if (!dir) return;
  if (mirb_cd(handle, path.c_str()) == 1) mirb_getpwd(handle);
  std::vector<std::string> subdirs;
  char name[64];
  int type_id, file_number;
  int64_t length;
  for (;;) {
    mirb_readdir(dir, name, &type_id, &length, &file_number);
    if (!name[0]) break;
    std::string child = path;
    if (child != "/") child += '/';
    child += name;
    if (type_id == 0) {
      subdirs.push_back(child);
    } else {
      // A relative name too, from the directory changed into above.
      mirb_queryvar(handle, name, &type_id, &length, &file_number);
      read_variable(handle, child, type_id, length);
    }
  }
  mirb_closedir(dir);
  for (const std::string &sub : subdirs) walk(handle, sub, depth + 1);
}

}  // namespace

void walk_and_close(int handle) {
  if (handle >= 0) {
    walk(handle, "/", 0);
    mirb_totalmemory(handle);
    mirb_getname(handle);
    mirb_close(handle);
  }
  free_all_mirb();
}

}  // namespace fuzz
