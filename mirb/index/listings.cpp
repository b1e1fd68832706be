// listings.cpp -- the registry of an index's open listings: a listing is registered when opened
// and taken off when closed; freeing its directory ends it.
#include "mirb/index/listings.h"

#include <algorithm>
#include <new>

#include "mirb/index/index.h"

namespace mirb {

MIRBDir *open_listing(MIRBIndex *index, MIRBTable *directory) {
  MIRBDir *listing = new (std::nothrow) MIRBDir{directory, index, 0, 0};
  try {
    // If registration throws, the new listing is deleted, so a caller never holds one that
    // end_listings could not reach.
    if (listing) index->listings.push_back(listing);
  } catch (const std::bad_alloc &) {
    delete listing;
    listing = nullptr;
  }
  return listing;
}

void close_listing(MIRBDir *listing) {
  // A listing already ended has a null index and is off the list, so only the delete remains.
  if (listing && listing->index) std::erase(listing->index->listings, listing);
  delete listing;
}

void end_listings(MIRBIndex *index, const MIRBTable *directory) {
  auto &listings = index->listings;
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

const MIRBTable *next_entry(MIRBDir *listing) {
  if (!listing->directory) return nullptr;
  const ChildRef &children = listing->directory->children;
  if (listing->next == 0) listing->generation = children.generation();
  const Children entries = children_of(listing->directory);
  // With three entries, calls return places 0, 1 and 2; the fourth finds next at 3, returns null
  // and resets it to 0, so the call after that records the generation afresh.
  if (children.generation() != listing->generation || listing->next >= entries.size()) {
    listing->next = 0;
    return nullptr;
  }
  return entries[listing->next++];
}

}  // namespace mirb
