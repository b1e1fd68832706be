// outfmt_float.cpp -- %e and %E of a float argument, the commonest field of the result files,
// byte for byte as glibc's printf writes the float widened to double.
//
// A float is m x 2^e with a 24-bit m, so far less work than a double takes gives its digits: the
// decimal exponent comes from a table by e (a threshold on m says which of the two exponents a
// binary exponent spans it is), a single 64 x 64-bit product with a power of ten gives the
// digits, and their count is fixed by the conversion, so that every character of the field has a
// known place. The digits are those of the exact binary value rounded to nearest, ties to even:
// the product falls short of the exact value by less than m units of its last place, so its
// fraction decides the rounding except in a narrow band just below one half, where an exact power
// of ten tells a tie from the rest and an inexact one hands the value to the conversions for
// doubles (outfmt.cpp), as it does with infinities, NaNs and a window too full for the field.
#include <bit>
#include <cstdint>
#include <cstring>

#include "translate/outfmt.h"
#include "translate/outfmt_powers.h"

namespace m2t::fmt_detail {
namespace {

// Binary exponents of a float as m x 2^e with m in [2^23, 2^24): subnormals are shifted up to that
// form, and zero (m = 0) takes the lowest entry.
constexpr int kMinBinaryExponent = -149 - 24;
constexpr int kMaxBinaryExponent = 254 - 150;

// The decimal exponent of m x 2^e: `below`, or below + 1 when m >= threshold.
struct DecimalExponent {
  int32_t below;
  uint32_t threshold;
};

// The least m in [2^23, 2^24) with m x 2^e >= 10^t, or 2^24 for none: both sides brought to
// integers, the left one as m x scale.
constexpr uint32_t least_reaching(int e, int t) {
  BigNumber scale(1);
  BigNumber right(1);
  for (int i = 0; i < e; ++i) scale.multiply(2);
  for (int i = 0; i < -e; ++i) right.multiply(2);
  for (int i = 0; i < t; ++i) right.multiply(10);
  for (int i = 0; i < -t; ++i) scale.multiply(10);
  uint32_t low = 1u << 23;
  uint32_t high = 1u << 24;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    BigNumber left = scale;
    left.multiply(mid);
    if (left.at_least(right))
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

constexpr auto kDecimalExponents = [] {
  std::array<DecimalExponent, kMaxBinaryExponent - kMinBinaryExponent + 1> table{};
  for (int e = kMinBinaryExponent; e <= kMaxBinaryExponent; ++e) {
    // 2^(23+e) is a power of ten only for e = -23, where the formula is exact too.
    const int below = floor_log10_pow2(23 + e);
    table[e - kMinBinaryExponent] = {below, least_reaching(e, below + 1)};
  }
  return table;
}();
// [1, 2) lies below 10; [8, 16) reaches 10 at m = 10 x 2^20.
static_assert(kDecimalExponents[-23 - kMinBinaryExponent].below == 0 &&
              kDecimalExponents[-23 - kMinBinaryExponent].threshold == 1u << 24);
static_assert(kDecimalExponents[-20 - kMinBinaryExponent].below == 0 &&
              kDecimalExponents[-20 - kMinBinaryExponent].threshold == 10u << 20);

// The text after the digits, "E+xx" or "E-xx", as the bytes of a word in memory order, by decimal
// exponent. A float's lies between -45 and 38.
constexpr int kMaxDecimalExponent = 46;
constexpr auto kExponentWords = [] {
  std::array<uint32_t, 2 * kMaxDecimalExponent + 1> table{};
  for (int k = -kMaxDecimalExponent; k <= kMaxDecimalExponent; ++k) {
    const unsigned a = static_cast<unsigned>(k < 0 ? -k : k);
    table[k + kMaxDecimalExponent] = 'E' | (k < 0 ? '-' : '+') << 8 |
                                     static_cast<uint32_t>('0' + a / 10) << 16 |
                                     static_cast<uint32_t>('0' + a % 10) << 24;
  }
  return table;
}();

// The multipliers of kDigits digits: by binary exponent e and by which of its two decimal
// exponents k the value has, 10^(kDigits-1-k) x 2^(e+kPoint), rounded down, so that m times it is
// the value scaled to kDigits integer digits with kPoint binary places after them. It has 33 to
// 64 bits. exact says that it is not rounded.
constexpr int kPoint = 57;
constexpr size_t kMultiplierCount = 2 * (kMaxBinaryExponent - kMinBinaryExponent + 1);

struct Multipliers {
  std::array<uint64_t, kMultiplierCount> value{};
  std::array<bool, kMultiplierCount> exact{};
};

template <int kDigits>
constexpr Multipliers make_multipliers() {
  Multipliers table;
  for (int e = kMinBinaryExponent; e <= kMaxBinaryExponent; ++e) {
    const DecimalExponent &x = kDecimalExponents[e - kMinBinaryExponent];
    for (int above = 0; above <= 1; ++above) {
      // An exponent no m of this e has, and zero's e, need no multiplier.
      const bool used = e != kMinBinaryExponent &&
                        (above == 0 ? x.threshold > 1u << 23 : x.threshold < 1u << 24);
      if (!used) continue;
      const PowerOfTen &p = kPowersOfTen[kDigits - 1 - (x.below + above) - kMinScale];
      const int drop = -(e + p.exponent) - kPoint;  // the bits of p beyond kPoint places
      if (drop < 0 || drop > 31) throw "a multiplier out of range";
      const size_t i = 2 * static_cast<size_t>(e - kMinBinaryExponent) + above;
      table.value[i] = p.mantissa >> drop;
      table.exact[i] = p.exact && (p.mantissa & ((uint64_t{1} << drop) - 1)) == 0;
    }
  }
  return table;
}

template <int kDigits>
constexpr Multipliers kMultipliers = make_multipliers<kDigits>();

// n significant digits of a finite float, from its bits without the sign.
struct FloatDecimal {
  uint32_t digits;  // exactly n digits, or 0 for zero
  int exponent;     // of the first digit; 0 for zero
};

// False when the rounding is left undecided (see the file's head).
template <int kDigits>
[[gnu::always_inline]] inline bool float_decimal(uint32_t magnitude, FloatDecimal &out) {
  static_assert(kDigits >= 1 && kDigits <= 9, "the digits must fit 32 bits");
  const uint32_t biased = magnitude >> 23;
  const uint32_t fraction = magnitude & 0x7fffff;
  uint32_t m = biased != 0 ? fraction | 1u << 23 : fraction;
  int e = biased != 0 ? static_cast<int>(biased) - 150 : -149;
  const int normalize = std::countl_zero(m) - 8;  // 24 for zero, which stays zero
  m <<= normalize;
  e -= normalize;

  const DecimalExponent &x = kDecimalExponents[e - kMinBinaryExponent];
  const int above = m >= x.threshold;
  const size_t i = 2 * static_cast<size_t>(e - kMinBinaryExponent) + above;
  // m x the multiplier falls short of the scaled value by less than m units.
  const uint128 product = uint128{m} * kMultipliers<kDigits>.value[i];
  constexpr uint64_t kHalf = uint64_t{1} << (kPoint - 1);
  const uint64_t rest = static_cast<uint64_t>(product) & (2 * kHalf - 1);
  uint32_t d = static_cast<uint32_t>(product >> kPoint);
  if (rest + m > kHalf && rest <= kHalf) [[unlikely]] {
    if (!kMultipliers<kDigits>.exact[i]) return false;
    if (rest == kHalf) d += d & 1;
  } else {
    d += rest > kHalf;
  }
  // Rounded up to 10^n: one digit less, the exponent one up.
  constexpr uint32_t kTop = static_cast<uint32_t>(kPowersOfTenInt[kDigits]);
  const bool carry = d == kTop;
  d = carry ? kTop / 10 : d;
  out = {d, m != 0 ? x.below + above + carry : 0};
  return true;
}

// The body of the field, d.ddddE+xx, as one little-endian number: the digits of x (n of them,
// the first before the point), then the exponent.
template <int kPrecision>
[[gnu::always_inline]] inline uint128 exponential_body(const FloatDecimal &x, bool point,
                                                       bool lower) {
  constexpr int kDigits = kPrecision + 1;
  uint128 body;
  if constexpr (kDigits <= 8) {
    // The n digits end the eight of eight_digits: moved to its start, a point after the first.
    const uint64_t digits = eight_digits(x.digits) >> 8 * (8 - kDigits);
    body = (digits & 0xff) | uint128{digits >> 8} << (8 + 8 * point);
  } else {
    const uint32_t first = x.digits / 100000000;
    body = ('0' + first) | uint128{eight_digits(x.digits - first * 100000000)} << 16;
  }
  if (point) body |= uint128{'.'} << 8;
  const uint32_t exponent = kExponentWords[x.exponent + kMaxDecimalExponent] | (lower ? 0x20 : 0);
  return body | uint128{exponent} << 8 * (1 + point + kPrecision);
}

}  // namespace

template <int kPrecision>
void format_float_exponential(Sink &sink, Conversion spec, float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t magnitude = bits & 0x7fffffff;
  FloatDecimal x;
  if (magnitude >= 0x7f800000u || !float_decimal<kPrecision + 1>(magnitude, x)) [[unlikely]] {
    format_real(sink, spec, value);
    return;
  }
  // The sign without a branch on it: the sign bit picks '-' or the positive sign.
  const char positive = sign_of(false, spec);
  const char sign = static_cast<char>(positive ^ ((positive ^ '-') & -static_cast<int>(bits >> 31)));
  const size_t sign_length = sign != 0;
  const bool point = kPrecision > 0 || (spec.flags & kAlt);
  const size_t body_length = 1 + point + kPrecision + 4;  // d.ddddE+xx
  const size_t width = static_cast<size_t>(spec.width);
  const size_t total = width > sign_length + body_length ? width : sign_length + body_length;
  char *const p = sink.claim(total);
  if (p == nullptr) [[unlikely]] {
    format_real(sink, spec, value);
    return;
  }
  const uint128 body = exponential_body<kPrecision>(x, point, spec.conversion == 'e');

  // Blanks (or, with '0', zeros), the sign and the body, or with '-' the sign, the body and
  // blanks. The sign goes where the pad was; where there is no room for it, it has none, and the
  // body's first byte covers it.
  const bool left = spec.flags & kLeft;
  const bool zero_pad = (spec.flags & kZero) && !left;
  const char pad = zero_pad ? '0' : ' ';
  const size_t start = left ? sign_length : total - body_length;  // of the body
  if (!left) fill_bytes(pad, start, p);
  p[left || zero_pad || start == 0 ? 0 : start - 1] = sign != 0 ? sign : pad;
  std::memcpy(p + start, &body, body_length);
  if (left) fill_bytes(' ', total - start - body_length, p + start + body_length);
}

template void format_float_exponential<0>(Sink &, Conversion, float);
template void format_float_exponential<1>(Sink &, Conversion, float);
template void format_float_exponential<2>(Sink &, Conversion, float);
template void format_float_exponential<3>(Sink &, Conversion, float);
template void format_float_exponential<4>(Sink &, Conversion, float);
template void format_float_exponential<5>(Sink &, Conversion, float);
template void format_float_exponential<6>(Sink &, Conversion, float);
template void format_float_exponential<7>(Sink &, Conversion, float);
template void format_float_exponential<8>(Sink &, Conversion, float);

}  // namespace m2t::fmt_detail
