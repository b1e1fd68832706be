// outfmt_digits.h -- the small moves the output engine builds its fields from: bytes copied and
// filled with fixed-size moves, and decimal digits written two or eight at a time. Shared by the
// conversions inlined at each call (outfmt.h) and those compiled once (outfmt.cpp).
#ifndef M2T_TRANSLATE_OUTFMT_DIGITS_H
#define M2T_TRANSLATE_OUTFMT_DIGITS_H

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace m2t::fmt_detail {

// ---- Byte moves ------------------------------------------------------------------------------

// The pieces of a field are a few bytes long, where a call to memcpy or memset costs more than
// the move itself: up to 32 bytes are moved by two fixed-size, possibly overlapping moves that the
// compiler turns into plain loads and stores.
[[gnu::always_inline]] inline char *copy_bytes(const char *src, size_t n, char *dst) {
  if (n >= 8) {
    if (n > 16) {
      if (n > 32) return static_cast<char *>(std::memcpy(dst, src, n)) + n;
      std::memcpy(dst, src, 16);
      std::memcpy(dst + n - 16, src + n - 16, 16);
    } else {
      std::memcpy(dst, src, 8);
      std::memcpy(dst + n - 8, src + n - 8, 8);
    }
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n > 0) {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
  return dst + n;
}

[[gnu::always_inline]] inline char *fill_bytes(char c, size_t n, char *dst) {
  if (n > 16) return static_cast<char *>(std::memset(dst, c, n)) + n;
  const uint64_t run = 0x0101010101010101u * static_cast<unsigned char>(c);
  if (n >= 8) {
    std::memcpy(dst, &run, 8);
    std::memcpy(dst + n - 8, &run, 8);
  } else if (n >= 4) {
    std::memcpy(dst, &run, 4);
    std::memcpy(dst + n - 4, &run, 4);
  } else if (n > 0) {
    dst[0] = c;
    dst[n / 2] = c;
    dst[n - 1] = c;
  }
  return dst + n;
}


// ---- Decimal digits ------------------------------------------------------------------------

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 to 10^19.
inline constexpr auto kPowersOfTenInt = [] {
  std::array<uint64_t, 20> table{};
  table[0] = 1;
  for (size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 10;
  return table;
}();

// Writes the decimal digits of v so that they end just before `end`; returns their start.
// Two digits a step; eight at a time in 32-bit arithmetic for the top of a large value.
[[gnu::always_inline]] inline char *put_decimal32(char *end, uint32_t v) {
  while (v >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

[[gnu::always_inline]] inline char *put_decimal(char *end, uint64_t v) {
  if (v <= UINT32_MAX) return put_decimal32(end, static_cast<uint32_t>(v));
  while (v > UINT32_MAX) {
    uint32_t low = static_cast<uint32_t>(v % 100000000);
    v /= 100000000;
    for (int i = 0; i < 4; ++i, low /= 100) std::memcpy(end -= 2, kDigitPairs + 2 * (low % 100), 2);
  }
  return put_decimal32(end, static_cast<uint32_t>(v));
}

// The number of decimal digits of v (1 for 0), without branches.
inline size_t decimal_length(uint64_t v) {
  v |= 1;  // the same length: v + 1 is never a power of ten for an even v > 0
  const int guess = std::bit_width(v) * 1233 >> 12;  // floor(log10(2^bit_width))
  return static_cast<size_t>(guess) + (v >= kPowersOfTenInt[guess]);
}

static_assert(std::endian::native == std::endian::little, "digits are laid out low byte first");

// The eight decimal digits of v < 10^8, leading zeros included, as the bytes of a word in memory
// order, without a loop or a branch: the value is split into two lanes of four digits, each into
// two of two digits, each into its two digits, every lane of the word at once. The divisions are
// multiplications: n * 5243 >> 19 is n / 100 for n < 43699, n * 103 >> 10 is n / 10 for n < 179.
[[gnu::always_inline]] inline uint64_t eight_digits(uint32_t v) {
  uint64_t x = v / 10000 | uint64_t{v % 10000} << 32;                          // 2 x 4 digits
  const uint64_t hundreds = (x * 5243 >> 19) & 0x0000007F0000007Fu;            // n / 100
  x = hundreds | (x - hundreds * 100) << 16;                                   // 4 x 2 digits
  const uint64_t tens = (x * 103 >> 10) & 0x000F000F000F000Fu;                 // n / 10
  x = tens | (x - tens * 10) << 8;                                             // 8 x 1 digit
  return x + 0x3030303030303030u;
}

// The four decimal digits of v < 10^4 in the same way, in 32 bits.
[[gnu::always_inline]] inline uint32_t four_digits(uint32_t v) {
  uint32_t x = v / 100 | (v % 100) << 16;                 // 2 x 2 digits
  const uint32_t tens = (x * 103 >> 10) & 0x000F000Fu;     // n / 10
  x = tens | (x - tens * 10) << 8;                         // 4 x 1 digit
  return x + 0x30303030u;
}

}  // namespace m2t::fmt_detail

#endif  // M2T_TRANSLATE_OUTFMT_DIGITS_H
