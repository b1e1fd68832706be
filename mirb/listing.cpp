// listing.cpp -- directory listings and their lifetime: a listing is registered with its handle
// when opened and taken off when closed; freeing its directory ends it.
#include "mirb/listing.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mirb/errors.h"
#include "mirb/handle.h"

struct MIRBDir {
  mirb::MIRBTable *directory;  // null once the listing has ended for good
  mirb::MIRBFile *file;        // null once its handle let go of it
  uint32_t next;               // the place of the next entry in name order; 0: a pass begins
  uint16_t generation;         // the directory's generation when the pass began
};

namespace mirb {

void end_listings(MIRBFile *file, const MIRBTable *directory) {
  auto &listings = file->listings;
  if (listings.empty()) return;
  std::erase_if(listings, [&](MIRBDir *listing) {
    if (directory && listing->directory != directory) return false;
    *listing = MIRBDir{nullptr, nullptr, 0, 0};
    return true;
  });
}

int listing_entries(const MIRBDir *listing) {
  return listing->directory ? child_count(listing->directory) : 0;
}

}  // namespace mirb

using namespace mirb;

namespace {

// The next entry of a pass over the listed directory, or null at its end (the next call then
// begins a new pass). An entry added or removed while a pass runs ends the pass.
const MIRBTable *next_entry(MIRBDir *dir) {
  const ChildRef &children = dir->directory->children;
  if (dir->next == 0) dir->generation = children.generation();
  const Children entries = children_of(dir->directory);
  if (children.generation() != dir->generation || dir->next >= entries.size()) {
    dir->next = 0;
    return nullptr;
  }
  return entries[dir->next++];
}

}  // namespace

extern "C" MIRBDir *mirb_opendir(int handle, const char *path) {
  MIRBFile *file = handle_record(handle, "mirb_opendir");
  if (!file) return nullptr;
  MIRBTable *node = file->FindVar(file, path, 0, 1);
  if (!node || !is_directory(node)) {
    set_error(kErrQueryDir);
    const MIRBMember *named = file->read_member ? file->read_member
                              : file->members.empty() ? nullptr
                                                      : file->members.front().get();
    report("mirb_opendir: cannot find directory %s in file %s%c%s", path ? path : "",
           named ? named->directory.c_str() : "", '/', named ? named->file_name.c_str() : "");
    return nullptr;
  }
  MIRBDir *listing = new (std::nothrow) MIRBDir{node, file, 0, 0};
  try {
    if (listing) file->listings.push_back(listing);
  } catch (const std::bad_alloc &) {
    delete listing;
    listing = nullptr;
  }
  if (!listing) set_error(kErrMalloc);
  return listing;
}

extern "C" void mirb_readdir(MIRBDir *dir, char *name, int *type_id, int64_t *length,
                             int *file_number) {
  const MIRBTable *node = dir && dir->directory ? next_entry(dir) : nullptr;
  if (!node) {
    name[0] = '\0';
    *type_id = -1;
    *length = -1;
    *file_number = -1;
    return;
  }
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
  // An ended listing has a null file and is already off the list, so the handle is not touched.
  if (dir && dir->file) std::erase(dir->file->listings, dir);
  delete dir;
}
