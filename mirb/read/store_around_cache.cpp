// store_around_cache.cpp -- copy_around_cache: SSE2 streaming stores on x86-64, memcpy elsewhere.
#include "mirb/read/store_around_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirb {

void copy_around_cache(void *dst, const void *src, size_t n) {
#if defined(__SSE2__)
  auto *to = static_cast<unsigned char *>(dst);
  const auto *from = static_cast<const unsigned char *>(src);
  // Streaming stores take 16-byte-aligned addresses: the bytes before the first such address
  // and after the last whole vector go by memcpy.
  const size_t head = std::min(n, (16 - reinterpret_cast<uintptr_t>(to) % 16) % 16);
  std::memcpy(to, from, head);
  to += head, from += head, n -= head;
  const size_t vectors = n / 16;
  for (size_t i = 0; i < vectors; ++i)
    _mm_stream_si128(reinterpret_cast<__m128i *>(to) + i,
                     _mm_loadu_si128(reinterpret_cast<const __m128i *>(from) + i));
  std::memcpy(to + vectors * 16, from + vectors * 16, n - vectors * 16);
#else
  std::memcpy(dst, src, n);
#endif
}

void finish_around_cache() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace mirb
