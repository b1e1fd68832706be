// outfmt_float.cpp -- %e and %E of a float argument out of line: the tables of the float path
// (outfmt_float.h), derived while the program is compiled, and the fields that outfmt.h does not
// inline: those with flags, those of formats built while the program runs, and, through the
// conversions for doubles, infinities, NaNs, the roundings the float path leaves undecided and
// fields that do not fit the window.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "translate/outfmt.h"
#include "translate/outfmt_float.h"
#include "translate/outfmt_powers.h"

namespace m2t::fmt_detail {
namespace {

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

constexpr std::array<DecimalExponent, kBinaryExponents> make_decimal_exponents() {
  std::array<DecimalExponent, kBinaryExponents> table{};
  for (int e = kMinBinaryExponent; e <= kMaxBinaryExponent; ++e) {
    // 2^(23+e) is a power of ten only for e = -23, where the formula is exact too.
    const int below = floor_log10_pow2(23 + e);
    table[e - kMinBinaryExponent] = {below, least_reaching(e, below + 1)};
  }
  table[0] = {0, 1u << 24};  // zero's: printed with the exponent 0
  return table;
}

constexpr std::array<DecimalExponent, kBinaryExponents> kDecimalExponents =
    make_decimal_exponents();
// [1, 2) lies below 10; [8, 16) reaches 10 at m = 10 x 2^20.
static_assert(kDecimalExponents[-23 - kMinBinaryExponent].below == 0 &&
              kDecimalExponents[-23 - kMinBinaryExponent].threshold == 1u << 24);
static_assert(kDecimalExponents[-20 - kMinBinaryExponent].below == 0 &&
              kDecimalExponents[-20 - kMinBinaryExponent].threshold == 10u << 20);

constexpr FloatMultipliers make_multipliers(int digits) {
  FloatMultipliers table;
  for (int e = kMinBinaryExponent; e <= kMaxBinaryExponent; ++e) {
    const DecimalExponent &x = kDecimalExponents[e - kMinBinaryExponent];
    for (int above = 0; above <= 1; ++above) {
      // An exponent no m of this e has, and zero's e, need no multiplier.
      const bool used = e != kMinBinaryExponent &&
                        (above == 0 ? x.threshold > 1u << 23 : x.threshold < 1u << 24);
      if (!used) continue;
      const PowerOfTen &p = kPowersOfTen[digits - 1 - (x.below + above) - kMinScale];
      // The bits of p beyond kFloatPoint binary places: the product m x p, in [2^86, 2^88) with
      // up to 9 integer digits, has 57 to 88 binary places.
      const int drop = -(e + p.exponent) - kFloatPoint;
      if (drop < 0 || drop > 31) throw "a multiplier out of range";
      const size_t i = 2 * static_cast<size_t>(e - kMinBinaryExponent) + above;
      table.value[i] = p.mantissa >> drop;
      table.exact[i] = p.exact && (p.mantissa & ((uint64_t{1} << drop) - 1)) == 0;
    }
  }
  return table;
}

constexpr std::array<uint32_t, 2 * kMaxFloatExponent + 1> make_exponent_words() {
  std::array<uint32_t, 2 * kMaxFloatExponent + 1> table{};
  for (int k = -kMaxFloatExponent; k <= kMaxFloatExponent; ++k) {
    const unsigned a = static_cast<unsigned>(k < 0 ? -k : k);
    table[k + kMaxFloatExponent] = 'E' | (k < 0 ? '-' : '+') << 8 |
                                   static_cast<uint32_t>('0' + a / 10) << 16 |
                                   static_cast<uint32_t>('0' + a % 10) << 24;
  }
  return table;
}

// A field with flags: blanks (or, with '0', zeros), the sign and the body, or with '-' the sign,
// the body and blanks. The sign goes where the pad was; where there is no room for it, it has
// none, and the body's first byte covers it. False as put_plain_float_exponential.
template <int kPrecision>
bool put_flagged_float_exponential(Sink &sink, const Conversion &spec, float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t magnitude = bits & 0x7fffffff;
  FloatDecimal x;
  if (magnitude >= 0x7f800000u || !float_decimal<kPrecision + 1>(magnitude, x)) return false;
  const char sign = sign_of(bits >> 31 != 0, spec);
  const size_t sign_length = sign != 0;
  const bool point = kPrecision > 0 || (spec.flags & kAlt);
  const size_t body_length = 1 + point + kPrecision + 4;
  const size_t total = std::max(static_cast<size_t>(spec.width), sign_length + body_length);
  char *const p = sink.claim(total);
  if (p == nullptr) return false;
  const bool left = spec.flags & kLeft;
  const bool zero_pad = (spec.flags & kZero) && !left;
  const char pad = zero_pad ? '0' : ' ';
  const size_t start = left ? sign_length : total - body_length;  // of the body
  if (!left) fill_bytes(pad, start, p);
  p[left || zero_pad || start == 0 ? 0 : start - 1] = sign != 0 ? sign : pad;
  const uint32_t lower = spec.conversion == 'e' ? 0x20 : 0;
  put_exponential_body<kPrecision>(p + start, x, point,
                                   kFloatExponentWords[x.exponent + kMaxFloatExponent] | lower);
  if (left) fill_bytes(' ', total - start - body_length, p + start + body_length);
  return true;
}

}  // namespace

constexpr std::array<DecimalExponent, kBinaryExponents> kFloatDecimalExponents = kDecimalExponents;
constexpr std::array<FloatMultipliers, 10> kFloatMultipliers = {
    FloatMultipliers{},   make_multipliers(1), make_multipliers(2), make_multipliers(3),
    make_multipliers(4),  make_multipliers(5), make_multipliers(6), make_multipliers(7),
    make_multipliers(8),  make_multipliers(9)};
constexpr std::array<uint32_t, 2 * kMaxFloatExponent + 1> kFloatExponentWords =
    make_exponent_words();

template <int kPrecision>
void format_float_exponential(Sink &sink, Conversion spec, float value) {
  const bool done = spec.flags == 0 ? put_plain_float_exponential<kPrecision>(sink, spec, value)
                                    : put_flagged_float_exponential<kPrecision>(sink, spec, value);
  if (!done) format_real(sink, spec, value);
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
