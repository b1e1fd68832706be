// listing.cpp -- directory listings (mirb_opendir, mirb_readdir, mirb_closedir) over the open
// listings of a handle's index.
#include "mirb/index/listings.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mirb/common/errors.h"
#include "mirb/write/handle.h"

using namespace mirb;

// Looks `path` up with links followed. A path that leads to a variable is refused like one that
// leads nowhere: kErrQueryDir and null.
extern "C" MIRBDir *mirb_opendir(int handle, const char *path) {
  MIRBFile *file = handle_record(handle, "mirb_opendir");
  if (!file) return nullptr;
  MIRBTable *node = MIRBFindVar(&file->index, path, 0, file);
  if (!node || !is_directory(node)) {
    set_error(kErrQueryDir);
    // The message names the member being read, else the family's first; with no members at all
    // both parts stay empty, as front() needs a non-empty list.
    const MIRBMember *named = file->family.read_member ? file->family.read_member
                              : file->family.members.empty() ? nullptr
                                                      : file->family.members.front().get();
    report("mirb_opendir: cannot find directory %s in file %s%c%s", path ? path : "",
           named ? named->directory.c_str() : "", '/', named ? named->file_name.c_str() : "");
    return nullptr;
  }
  MIRBDir *listing = open_listing(&file->index, node);
  if (!listing) set_error(kErrMalloc);
  return listing;
}

// Steps the listing once per call. A null, finished or ended listing gives an empty name and -1 in
// the three numbers.
extern "C" void mirb_readdir(MIRBDir *dir, char *name, int *type_id, int64_t *length,
                             int *file_number) {
  const MIRBTable *node = dir ? next_entry(dir) : nullptr;
  if (!node) {
    name[0] = '\0';
    *type_id = -1;
    *length = -1;
    *file_number = -1;
    return;
  }
  // The terminating zero is copied too and no size is checked: `name` must have room for the
  // entry's whole name plus one byte.
  std::memcpy(name, node->name(), node->name_length + size_t{1});
  if (is_directory(node)) {
    *type_id = 0;
    *length = child_count(node);
    *file_number = -1;
  } else {
    *type_id = node->type->id;
    *length = node->length;
    *file_number = 0;
  }
}

extern "C" void mirb_closedir(MIRBDir *dir) {
  close_listing(dir);
}
