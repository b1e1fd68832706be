// listings.h -- the open listings of an index and their lifetime.
//
// A listing walks the children of one directory node. The index keeps a list of its open
// listings, so that a listing whose directory is freed (the handle closed, or the directory
// pruned after a flush) is ended rather than left pointing into freed memory: its next entry is
// the end, and it can still be closed.
#ifndef MIRB_INDEX_LISTINGS_H
#define MIRB_INDEX_LISTINGS_H

#include <cstdint>

#include "mirb/mirb.h"

namespace mirb {
struct MIRBIndex;
struct MIRBTable;
}  // namespace mirb

struct MIRBDir {
  mirb::MIRBTable *directory;  // null once the listing has ended for good
  mirb::MIRBIndex *index;      // null once its handle let go of it
  uint32_t next;               // the place of the next entry in name order; 0: a pass begins
  uint16_t generation;         // the directory's generation when the pass began
};

namespace mirb {

// A new listing of `directory`, registered with the index; null when memory ran out.
MIRBDir *open_listing(MIRBIndex *index, MIRBTable *directory);
// Takes the listing off its index (if it still has one) and frees it.
void close_listing(MIRBDir *listing);
// Ends the listings of `directory`, or every listing of the index when it is null.
void end_listings(MIRBIndex *index, const MIRBTable *directory);
// Number of entries of the listed directory (0 once the listing has ended).
int listing_entries(const MIRBDir *listing);
// The next entry of a pass over the listed directory in name order, or null at its end (the next
// call then begins a new pass) and for an ended listing. An entry added or removed while a pass
// runs ends the pass.
const MIRBTable *next_entry(MIRBDir *listing);

}  // namespace mirb

#endif
