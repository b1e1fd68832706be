// walk_ahead.h -- a member's chain walked on a thread of its own while the caller's visitor takes
// the walk's calls in order: reading and decoding the tables overlaps entering their entries. The
// loader walks large plain members so.
#ifndef MIRB_MEMBERS_WALK_AHEAD_H
#define MIRB_MEMBERS_WALK_AHEAD_H

#include <cstddef>
#include <cstdint>

#include "mirb/format/chain_reader.h"

namespace mirb {

// Plain members of at least this many bytes are walked ahead by the loader: below it, the thread
// costs more than the decoding it takes over.
constexpr int64_t kWalkAheadBytes = int64_t{8} << 20;

// What reader.walk(visitor) returns, after the same calls to the visitor in the same order, all
// on the calling thread, for a visitor whose fault() is false for every fault that is not
// irregular (it goes on past none). The reader walks on a thread of its own, handing the calls
// over in batches of `batch`, a few batches ahead at most; without a thread it walks here.
int64_t walk_ahead(ChainReader &reader, ChainVisitor &visitor, size_t batch = 4096);

}  // namespace mirb

#endif
