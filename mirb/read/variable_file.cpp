// variable_file.cpp -- mirb_varfile and mirb_lvarfile: which member file of a handle's database
// holds a variable. Every variable entered into the tree, by the loader or by a write, records
// its member; the answer is that member's family number and path.
#include <algorithm>
#include <cstring>
#include <string>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"

namespace mirb {
namespace {

int variable_file(int handle, const char *path, char *name, int64_t size, int64_t *name_length,
                  int follow, const char *entry) {
  MIRBFile *file = handle_record(handle, entry);
  if (!file) return -1;
  MIRBTable *node = MIRBFindVar(&file->index, path, 0, follow ? file : nullptr);
  if (!node || is_directory(node)) {
    set_error(kErrNotFound);
    report("%s: %s is no variable\n", entry, path ? path : "");
    return -1;
  }
  const std::string full_name = fullfilename(*node->member);
  if (name && size > 0) {
    const size_t n = std::min(full_name.size(), static_cast<size_t>(size - 1));
    std::memcpy(name, full_name.data(), n);
    name[n] = '\0';
  }
  if (name_length) *name_length = static_cast<int64_t>(full_name.size());
  return static_cast<int>(family_number(node->member->file_name));
}

}  // namespace
}  // namespace mirb

extern "C" int mirb_varfile(int handle, const char *path, char *name, int64_t size,
                            int64_t *name_length) {
  return mirb::variable_file(handle, path, name, size, name_length, 1, "mirb_varfile");
}

extern "C" int mirb_lvarfile(int handle, const char *path, char *name, int64_t size,
                             int64_t *name_length) {
  return mirb::variable_file(handle, path, name, size, name_length, 0, "mirb_lvarfile");
}
