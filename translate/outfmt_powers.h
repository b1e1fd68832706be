// outfmt_powers.h -- powers of ten as 64-bit binary approximations, for the real conversions of
// the output engine (outfmt.cpp for doubles, outfmt_float.cpp for floats). The table is derived
// while the program is compiled, with just enough big-number arithmetic for it.
#ifndef M2T_TRANSLATE_OUTFMT_POWERS_H
#define M2T_TRANSLATE_OUTFMT_POWERS_H

#include <array>
#include <bit>
#include <cstdint>

namespace m2t::fmt_detail {

__extension__ using uint128 = unsigned __int128;

// 10^s ~= mantissa x 2^exponent, the mantissa in [2^63, 2^64) and rounded down; exact says that
// it is 10^s itself.
struct PowerOfTen {
  uint64_t mantissa;
  int exponent;
  bool exact;
};

// Just enough unsigned big-number arithmetic to derive the table of powers of ten at compile
// time: 32-bit limbs, least significant first.
struct BigNumber {
  uint32_t limbs[8] = {};

  constexpr explicit BigNumber(uint32_t v) { limbs[0] = v; }
  constexpr int bit_length() const {
    for (int i = 7; i >= 0; --i)
      if (limbs[i] != 0) return 32 * i + std::bit_width(limbs[i]);
    return 0;
  }
  constexpr bool bit(int i) const { return i >= 0 && (limbs[i / 32] >> (i % 32) & 1); }
  constexpr void multiply(uint32_t f) {
    uint64_t carry = 0;
    for (uint32_t &limb : limbs) {
      const uint64_t t = uint64_t{limb} * f + carry;
      limb = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
  }
  constexpr bool at_least(const BigNumber &o) const {
    for (int i = 7; i >= 0; --i)
      if (limbs[i] != o.limbs[i]) return limbs[i] > o.limbs[i];
    return true;
  }
  constexpr void subtract(const BigNumber &o) {
    int64_t borrow = 0;
    for (int i = 0; i < 8; ++i) {
      const int64_t t = int64_t{limbs[i]} - o.limbs[i] - borrow;
      limbs[i] = static_cast<uint32_t>(t);
      borrow = t < 0;
    }
  }
  // The 64 bits from bit `from` up (bits below 0 count as zero).
  constexpr uint64_t bits_from(int from) const {
    uint64_t r = 0;
    for (int i = 0; i < 64; ++i) r |= uint64_t{bit(from + i)} << i;
    return r;
  }
};

inline constexpr BigNumber power_of_five(int n) {
  BigNumber x(1);
  for (int i = 0; i < n; ++i) x.multiply(5);
  return x;
}

inline constexpr PowerOfTen make_power_of_ten(int s) {
  if (s >= 0) {
    // 10^s = 5^s x 2^s: the top 64 bits of 5^s. 5^s is odd, so any bit cut off is a one.
    const BigNumber five = power_of_five(s);
    const int length = five.bit_length();
    return {five.bits_from(length - 64), s + length - 64, length <= 64};
  }
  // 10^s = 2^s / 5^-s: the quotient floor(2^(63+L) / 5^-s), with L the bit length of 5^-s, lies
  // in (2^63, 2^64). Long division, one bit of the dividend (a one and 63+L zeros) at a time.
  const BigNumber divisor = power_of_five(-s);
  const int length = divisor.bit_length();
  BigNumber remainder(1);
  uint64_t quotient = 0;
  for (int i = 0; i < 63 + length; ++i) {
    remainder.multiply(2);
    quotient <<= 1;
    if (remainder.at_least(divisor)) {
      remainder.subtract(divisor);
      quotient |= 1;
    }
  }
  return {quotient, s - 63 - length, false};
}

// The scales the fast path covers: every float, and doubles of ordinary size, at up to 17 digits.
inline constexpr int kMinScale = -64;
inline constexpr int kMaxScale = 64;

inline constexpr auto kPowersOfTen = [] {
  std::array<PowerOfTen, kMaxScale - kMinScale + 1> table{};
  for (int s = kMinScale; s <= kMaxScale; ++s) table[s - kMinScale] = make_power_of_ten(s);
  return table;
}();
static_assert(kPowersOfTen[0 - kMinScale].mantissa == uint64_t{1} << 63 &&
              kPowersOfTen[0 - kMinScale].exponent == -63);
static_assert(kPowersOfTen[27 - kMinScale].exact && !kPowersOfTen[28 - kMinScale].exact);

// floor(log10(2^e)) for |e| <= 2620.
constexpr int floor_log10_pow2(int e) { return (e * 315653) >> 20; }

}  // namespace m2t::fmt_detail

#endif  // M2T_TRANSLATE_OUTFMT_POWERS_H
