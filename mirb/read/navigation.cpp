// navigation.cpp -- moving about a handle's tree and asking about its entries: mirb_cd,
// mirb_getpwd, the queries (mirb_query, mirb_lquery, mirb_queryvar), mirb_totalmemory
// (SymbolSizes) and mirb_util_countdir.
#include <cstdint>

#include "mirb/common/errors.h"
#include "mirb/index/listings.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

// Shared by the three queries. The outputs are set before anything can fail, so a bad handle or an
// unknown path leaves type -1, length 0 and file number -1.
void query(int handle, const char *path, int follow, int *type_id, int64_t *length,
           int *file_number) {
  *type_id = -1;
  *length = 0;
  if (file_number) *file_number = -1;
  MIRBFile *file = handle_record(handle, file_number ? "mirb_queryvar" : "mirb_query");
  if (!file) return;
  // Passing the handle lets the lookup follow links; with null, a link is described as itself, by
  // its own type and text length.
  MIRBTable *node = MIRBFindVar(&file->index, path, 0, follow ? file : nullptr);
  if (!node) return;
  if (is_directory(node)) {
    *type_id = 0;
    *length = child_count(node);
    return;
  }
  *type_id = node->type->id;
  *length = node->length;
  if (file_number) *file_number = 0;
}

// Bytes of a variable (1000 elements of 8 bytes give 8000), or the sum over a directory's subtree,
// one recursion per level. Links are not followed, so each counts as its own text. A product or
// sum that overflows becomes INT64_MAX instead of wrapping.
int64_t SymbolSizes(const MIRBTable *node) {
  if (!is_directory(node)) {
    int64_t bytes;
    return __builtin_mul_overflow(node->length, static_cast<int64_t>(node->type->size), &bytes)
               ? INT64_MAX
               : bytes;
  }
  int64_t total = 0;
  for (const MIRBTable *child : children_of(node))
    if (__builtin_add_overflow(total, SymbolSizes(child), &total)) total = INT64_MAX;
  return total;
}

}  // namespace
}  // namespace mirb

using namespace mirb;

extern "C" int mirb_cd(int handle, const char *path) {
  MIRBFile *file = handle_record(handle, "mirb_cd");
  if (!file) return -1;
  // The order matters: on a handle that writes, directory_within_reach must agree before
  // MIRBChangeDir runs. A null path goes straight to the error.
  if (path && (file->mode == READONLY || directory_within_reach(&file->index, file, path)) &&
      MIRBChangeDir(&file->index, path, file->mode != READONLY, file)) {
    file->writer.dir_changed = 1;
    return 1;
  }
  set_error(kErrChangeDir);
  if (file->family.members.empty())
    report("mirb_cd: Cannot cd to %s.\n", path ? path : "");
  else
    report("mirb_cd: Cannot cd to %s in file %s.  Most likely a component of\n"
           "the path is not a directory\n",
           path ? path : "", file->family.members.front()->file_name.c_str());
  return -1;
}

extern "C" char *mirb_getpwd(int handle) {
  // Returned in place of null, so callers can use the result as a string without a test.
  static char empty[1] = "";
  MIRBFile *file = handle_record(handle, "mirb_getpwd");
  if (!file) return empty;
  char *path = MIRBGetCWD(&file->index);
  return path ? path : empty;
}

extern "C" void mirb_queryvar(int handle, const char *path, int *type_id, int64_t *length,
                              int *file_number) {
  query(handle, path, 1, type_id, length, file_number);
}

extern "C" void mirb_query(int handle, const char *path, int *type_id, int64_t *length) {
  query(handle, path, 1, type_id, length, nullptr);
}

extern "C" void mirb_lquery(int handle, const char *path, int *type_id, int64_t *length) {
  query(handle, path, 0, type_id, length, nullptr);
}

// Counts from the root, whatever the current directory is.
extern "C" int64_t mirb_totalmemory(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_totalmemory");
  return file ? SymbolSizes(file->index.root) : 0;
}

// Leaves the handle in `path`, even when the listing then fails. The entries are added to
// `*count`, so the caller must initialise it: 3 before and 4 entries give 7.
extern "C" int mirb_util_countdir(int handle, const char *path, int *count) {
  if (mirb_cd(handle, path) < 0) return -1;
  MIRBDir *dir = mirb_opendir(handle, ".");
  if (!dir) return -1;
  *count += listing_entries(dir);
  mirb_closedir(dir);
  return *count;
}
