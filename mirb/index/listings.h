// listings.h -- the open listings of an index and their lifetime.
//
// A listing walks the children of one directory node. The index keeps a list of its open
// listings, so that a listing whose directory is freed (the handle closed, or the directory
// pruned after a flush) is ended rather than left pointing into freed memory: its next entry is
// the end, and it can still be closed.
#ifndef MIRB_INDEX_LISTINGS_H
#define MIRB_INDEX_LISTINGS_H

#include "mirb/mirb.h"

namespace mirb {
struct MIRBIndex;
struct MIRBTable;
}  // namespace mirb

struct MIRBDir {
  mirb::MIRBTable *directory;  // null once the listing has ended for good
  mirb::MIRBIndex *index;      // null once its handle let go of it
  int state;                   // the enumeration state of BT_enumerate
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

}  // namespace mirb

#endif
