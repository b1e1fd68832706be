// outfmt_float.h -- the digits of a float for %e and %E, and the text of the field's body, as the
// output engine's float path builds them (outfmt.h inlines the usual field at each call, and
// outfmt_float.cpp holds the rest and the tables).
//
// A float is m x 2^e with a 24-bit m, so far less work than a double takes gives its digits: the
// decimal exponent comes from a table by e (a threshold on m says which of the two exponents a
// binary exponent spans the value has), and one 64 x 64-bit product of m with a multiplier from a
// table by e, that exponent and the number of digits gives the digits, with a fixed number of
// binary places after them. The digits are those of the exact binary value rounded to nearest,
// ties to even, as glibc rounds: the multiplier is rounded down, so the product falls short of
// the exact value by less than m units of its last place, and its fraction decides the rounding
// except in a band of that width just below one half. There an exact multiplier tells a tie from
// the rest; an inexact one leaves the rounding undecided, and the value goes to the conversions
// for doubles (outfmt.cpp), which are exact for every value.
#ifndef M2T_TRANSLATE_OUTFMT_FLOAT_H
#define M2T_TRANSLATE_OUTFMT_FLOAT_H

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "translate/outfmt_digits.h"

namespace m2t::fmt_detail {

// Binary exponents of a float as m x 2^e with m in [2^23, 2^24): subnormals are shifted up to that
// form; the lowest entry is zero's.
inline constexpr int kMinBinaryExponent = -149 - 24;
inline constexpr int kMaxBinaryExponent = 254 - 150;
inline constexpr size_t kBinaryExponents = kMaxBinaryExponent - kMinBinaryExponent + 1;

// The decimal exponent of m x 2^e: `below`, or below + 1 when m >= threshold.
struct DecimalExponent {
  int32_t below;
  uint32_t threshold;
};
extern const std::array<DecimalExponent, kBinaryExponents> kFloatDecimalExponents;

// The multipliers for n digits, by binary exponent e and by which of its two decimal exponents k
// the value has: 10^(n-1-k) x 2^(e+kFloatPoint) rounded down, so that m times it is the value
// scaled to n integer digits with kFloatPoint binary places after them; exact says that nothing
// was rounded off. kFloatMultipliers[n] for n from 1 to 9.
inline constexpr int kFloatPoint = 57;
struct FloatMultipliers {
  std::array<uint64_t, 2 * kBinaryExponents> value{};
  std::array<bool, 2 * kBinaryExponents> exact{};
};
extern const std::array<FloatMultipliers, 10> kFloatMultipliers;

// The text after the digits, "E+xx" or "E-xx", as the bytes of a word in memory order, by decimal
// exponent + kMaxFloatExponent. A float's lies between -45 and 38.
inline constexpr int kMaxFloatExponent = 46;
extern const std::array<uint32_t, 2 * kMaxFloatExponent + 1> kFloatExponentWords;

// n significant digits of a finite float.
struct FloatDecimal {
  uint32_t digits;  // exactly n digits, or 0 for zero
  int exponent;     // of the first digit; 0 for zero
};

// The kDigits digits of the finite float whose bits without the sign are `magnitude`; false when
// the rounding is left undecided (see the head of this file).
template <int kDigits>
[[gnu::always_inline]] inline bool float_decimal(uint32_t magnitude, FloatDecimal &out) {
  static_assert(kDigits >= 1 && kDigits <= 9, "the digits must fit 32 bits");
  const uint32_t biased = magnitude >> 23;
  uint32_t m = (magnitude & 0x7fffff) | 1u << 23;
  int e = static_cast<int>(biased) - 150;
  if (biased == 0) [[unlikely]] {  // zero or subnormal
    m = magnitude;
    const int normalize = std::countl_zero(m) - 8;  // 24 for zero, which stays zero
    m <<= normalize;
    e = -149 - normalize;
  }
  const DecimalExponent &x = kFloatDecimalExponents[e - kMinBinaryExponent];
  const int above = m >= x.threshold;  // never for zero, whose `below` is 0
  const size_t i = 2 * static_cast<size_t>(e - kMinBinaryExponent) + above;
  const FloatMultipliers &multipliers = kFloatMultipliers[kDigits];
  __extension__ using uint128 = unsigned __int128;
  const uint128 product = uint128{m} * multipliers.value[i];
  constexpr uint64_t kHalf = uint64_t{1} << (kFloatPoint - 1);
  const uint64_t rest = static_cast<uint64_t>(product) & (2 * kHalf - 1);
  uint32_t d = static_cast<uint32_t>(product >> kFloatPoint);
  // Undecided when rest lies in (half - m, half]: one unsigned comparison.
  if (rest + m - (kHalf + 1) < m) [[unlikely]] {
    if (!multipliers.exact[i]) return false;
    if (rest == kHalf) d += d & 1;
  } else {
    d += rest > kHalf;
  }
  // Rounded up to 10^n: one digit less, the exponent one up.
  constexpr uint32_t kTop = static_cast<uint32_t>(kPowersOfTenInt[kDigits]);
  const bool carry = d == kTop;
  d = carry ? kTop / 10 : d;
  out = {d, x.below + above + carry};
  return true;
}

// Writes the body of the field, d.ddddE+xx, at b, with `exponent` from kFloatExponentWords (and
// 0x20 for 'e'): the first digit and the point, then the other digits and the exponent, each with
// one store. The store of the digits may cover the first bytes of the exponent, stored after it.
template <int kPrecision>
[[gnu::always_inline]] inline void put_exponential_body(char *b, const FloatDecimal &x,
                                                        bool point, uint32_t exponent) {
  constexpr uint32_t kScale = static_cast<uint32_t>(kPowersOfTenInt[kPrecision]);
  const uint32_t first = x.digits / kScale;
  const uint16_t lead = static_cast<uint16_t>(('0' + first) | '.' << 8);
  std::memcpy(b, &lead, 1 + point);
  const uint32_t rest = x.digits - first * kScale;
  // The other digits lead a run of four or eight, the zeros after them covered by the exponent.
  constexpr int kRun = kPrecision > 4 ? 8 : 4;
  constexpr uint32_t kUp = static_cast<uint32_t>(kPowersOfTenInt[kRun - kPrecision]);
  if constexpr (kRun == 8) {
    const uint64_t digits = eight_digits(rest * kUp);
    std::memcpy(b + 2, &digits, 8);
  } else if constexpr (kPrecision > 0) {
    const uint32_t digits = four_digits(rest * kUp);
    std::memcpy(b + 2, &digits, 4);
  }
  std::memcpy(b + 1 + point + kPrecision, &exponent, 4);
}

}  // namespace m2t::fmt_detail

#endif  // M2T_TRANSLATE_OUTFMT_FLOAT_H
