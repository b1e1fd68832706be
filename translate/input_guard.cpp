// input_guard.cpp -- the device and inode of every member file of the current database.
#include "translate/input_guard.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mirb/member_paths.h"

namespace m2t {
namespace {

using FileId = std::pair<dev_t, ino_t>;

std::vector<FileId> inputs;

}  // namespace

void guard_inputs(int handle) {
  inputs.clear();
  for (const std::string &path : mirb::member_paths(handle)) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) inputs.emplace_back(st.st_dev, st.st_ino);
  }
}

bool is_input_file(const char *path) {
  struct stat st;
  if (::stat(path, &st) != 0) return false;  // a file that does not exist is no input
  return std::find(inputs.begin(), inputs.end(), FileId{st.st_dev, st.st_ino}) != inputs.end();
}

}  // namespace m2t
