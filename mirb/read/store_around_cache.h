// store_around_cache.h -- copies into memory with stores that go around the processor's caches.
//
// A large read converted on its way (R*4 elements read as doubles, say) writes its output once
// and the caller reads it later, if at all soon, only in part: going through the cache, every
// line written is first fetched from memory and pushes out lines the conversion still needs. For
// outputs far larger than the cache, stores that bypass it take half the memory traffic.
#ifndef MIRB_STORE_AROUND_CACHE_H
#define MIRB_STORE_AROUND_CACHE_H

#include <cstddef>

namespace mirb {

// Converted outputs of at least this many bytes are stored around the cache.
constexpr size_t kAroundCacheBytes = size_t{8} << 20;

// Copies n bytes from src to dst (not overlapping) around the cache where the machine has such
// stores, else as memcpy.
void copy_around_cache(void *dst, const void *src, size_t n);

// Orders the stores of copy_around_cache before every later store, so that the copied bytes are
// seen by whatever the caller does next; called once a whole read is delivered.
void finish_around_cache();

}  // namespace mirb

#endif  // MIRB_STORE_AROUND_CACHE_H
