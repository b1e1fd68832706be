// fortran_listing.cpp -- directory listings for Fortran callers, who hold a number rather than a
// pointer: the listing table `mine` (`mine_size` slots, grown by 10, new slots free) and the
// wrappers that open, read and close listings through it. Directory handle = slot index + 1;
// 0 means none.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "mirb/api/fortran_args.h"
#include "mirb/mirb.h"
#include "mirb/mirb_fortran.h"

namespace mirb {
namespace {

struct ListingSlot {
  int32_t in_use = 0;
  MIRBDir *listing = nullptr;
};

constexpr int kGrowBy = 10;

std::unique_ptr<ListingSlot[]> mine;
int mine_size = 0;

// The first free slot, the table grown by 10 when none is left; -1 when memory ran out.
int free_slot() {
  for (int i = 0; i < mine_size; ++i)
    if (!mine[i].in_use) return i;
  ListingSlot *grown = new (std::nothrow) ListingSlot[static_cast<size_t>(mine_size) + kGrowBy];
  if (!grown) return -1;
  std::copy(mine.get(), mine.get() + mine_size, grown);
  mine.reset(grown);
  mine_size += kGrowBy;
  return mine_size - kGrowBy;
}

// The slot of a directory handle whose listing is open, or null.
ListingSlot *open_slot(const int64_t *directory) {
  if (*directory < 1 || *directory > mine_size) return nullptr;
  ListingSlot *slot = &mine[*directory - 1];
  return slot->in_use ? slot : nullptr;
}

}  // namespace
}  // namespace mirb

using namespace mirb;

extern "C" int64_t mirb_opendir_c_(const int64_t *handle, const char *path, int64_t *ierr) {
  const int slot = free_slot();
  if (slot < 0) {
    *ierr = kErrMalloc;
    return 0;
  }
  MIRBDir *listing = mirb_opendir(to_int(handle), path);
  if (!listing) {
    *ierr = g_errno;
    return 0;
  }
  mine[slot] = {1, listing};
  *ierr = 0;
  return slot + 1;
}

extern "C" void mirb_readdir_c_(const int64_t *directory, char *name, int64_t *name_length,
                                int64_t *type_id, int64_t *length, int64_t *file_number,
                                int64_t *ierr) {
  *ierr = 0;
  const ListingSlot *slot = open_slot(directory);
  if (!slot) {
    *name_length = 0;
    *type_id = *length = *file_number = -1;
    return;
  }
  int type = 0, number = 0;
  mirb_readdir(slot->listing, name, &type, length, &number);
  *name_length = static_cast<int64_t>(std::strlen(name));
  *type_id = type;
  *file_number = number;
}

extern "C" void mirbclosedir_(const int64_t *directory, int64_t *ierr) {
  *ierr = 0;
  if (ListingSlot *slot = open_slot(directory)) {
    mirb_closedir(slot->listing);
    *slot = ListingSlot{};
  }
}

extern "C" void free_all_fdirs(void) {
  // Listings still open are closed too: nobody can reach them once the table is gone.
  for (int i = 0; i < mine_size; ++i)
    if (mine[i].in_use) mirb_closedir(mine[i].listing);
  mine.reset();
  mine_size = 0;
}
