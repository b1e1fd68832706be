// listing.h -- directory listings (mirb_opendir, mirb_readdir, mirb_closedir) and their lifetime.
//
// A listing walks the children of one directory node of a handle's tree. The handle keeps a list
// of its open listings, so that a listing whose directory is freed (the handle closed, or the
// directory pruned after a flush) is ended rather than left pointing into freed memory: its next
// entry is the end, and it can still be closed.
#ifndef MIRB_LISTING_H
#define MIRB_LISTING_H

#include "mirb/mirb.h"

namespace mirb {

struct MIRBFile;
struct MIRBTable;

// Ends the listings of `directory`, or every listing of the handle when it is null.
void end_listings(MIRBFile *file, const MIRBTable *directory);
// Number of entries of the listed directory (0 once the listing has ended).
int listing_entries(const MIRBDir *listing);

}  // namespace mirb

#endif
