// outfmt.cpp -- the conversions of the output engine: integers, texts and reals laid out byte for
// byte as glibc's printf lays them out.
//
// Reals are exact: the digits are those of the binary value rounded to nearest, ties to even,
// as glibc rounds in the default rounding mode. The common case (up to 17 significant digits of a
// value between about 1e-45 and 1e45, which holds every float) is computed here from the 53-bit
// significand and a 64-bit approximation of a power of ten, and kept only when the error bound of
// that approximation cannot change the rounding; anything else goes to std::to_chars, which is
// exact for every value and precision. Both give a digit string, which one layout per style
// (exponential, positional) turns into the printed text.
//
// Speed: the usual fields (a right-justified %d, an %E by the fast path) are written straight
// into the output window; the others are composed in a local buffer with fixed-size moves and
// copied once. Little here branches on the value itself, since a mispredicted branch costs more
// than the few instructions it saves.
#include "translate/outfmt.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace m2t::fmt_detail {

// ---- Byte moves ------------------------------------------------------------------------------

// The pieces of a field are a few bytes long, where a call to memcpy or memset costs more than
// the move itself: up to 32 bytes are moved by two fixed-size, possibly overlapping moves that the
// compiler turns into plain loads and stores.
namespace {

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

}  // namespace

// ---- Sink ----------------------------------------------------------------------------------

void Sink::put(const char *s, size_t n) {
  for (;;) {
    const size_t k = std::min(n, static_cast<size_t>(end_ - cur_));
    cur_ = copy_bytes(s, k, cur_);
    s += k;
    n -= k;
    if (n == 0) return;
    if (!make_room()) {
      dropped_ += n;
      return;
    }
  }
}

void Sink::fill(char c, size_t n) {
  for (;;) {
    const size_t k = std::min(n, static_cast<size_t>(end_ - cur_));
    cur_ = fill_bytes(c, k, cur_);
    n -= k;
    if (n == 0) return;
    if (!make_room()) {
      dropped_ += n;
      return;
    }
  }
}

namespace {

// Bytes into the sink: straight into its window when they fit, which is nearly always.
[[gnu::always_inline]] inline void put_bytes(Sink &sink, const char *s, size_t n) {
  if (char *p = sink.claim(n))
    copy_bytes(s, n, p);
  else
    sink.put(s, n);
}

// ---- Shared layout ---------------------------------------------------------------------------

// [sign][zeros][rest of body] between the blanks of the field, piece by piece.
void write_field(Sink &sink, bool left, size_t pad, const char *body, size_t n, size_t sign_length,
                 size_t zeros) {
  if (!left) sink.fill(' ', pad);
  if (zeros != 0) {
    sink.put(body, sign_length);
    sink.fill('0', zeros);
    body += sign_length;
    n -= sign_length;
  }
  sink.put(body, n);
  if (left) sink.fill(' ', pad);
}

// Bodies that lie in a buffer with at least this many readable bytes from their start can be
// moved with fixed-size copies.
constexpr size_t kShortField = 32;

// Writes body, whose first sign_length bytes are its sign, in a field of `width` columns: blanks
// before it, blanks after it (flag '-'), with `zeros` zeros after the sign, and when zero_pad is
// set, padded with zeros there instead of blanks.
//
// A short field (nearly all of them) is composed with fixed-size moves in a local buffer and
// written with one copy of the field's length, which stays the same from call to call: its cost
// does not depend on the value, where branching on the lengths of the pieces would.
template <bool kBodyReadable>
[[gnu::always_inline]] inline void put_field(Sink &sink, const Spec &spec, const char *body,
                                             size_t n, size_t sign_length, size_t zeros,
                                             bool zero_pad) {
  const size_t length = n + zeros;
  const size_t width = static_cast<size_t>(spec.width);
  size_t pad = width > length ? width - length : 0;
  const bool left = spec.flags & kLeft;
  if (zero_pad && !left) zeros += pad, pad = 0;
  if (kBodyReadable && zeros == 0 && pad + n <= kShortField) {
    char field[2 * kShortField];
    if (left) {
      std::memcpy(field, body, kShortField);
      std::memset(field + n, ' ', kShortField);
    } else {
      std::memset(field, ' ', kShortField);
      std::memcpy(field + pad, body, kShortField);
    }
    put_bytes(sink, field, pad + n);
    return;
  }
  write_field(sink, left, pad, body, n, sign_length, zeros);
}

// The sign character, or 0 for none.
char sign_of(bool negative, const Spec &spec) {
  const char positive = spec.flags & kPlus ? '+' : spec.flags & kSpace ? ' ' : 0;
  return negative ? '-' : positive;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 to 10^19.
constexpr auto kPowersOfTenInt = [] {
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
size_t decimal_length(uint64_t v) {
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

// ---- Integers and texts ----------------------------------------------------------------------

[[gnu::always_inline]] inline void format_integer(Sink &sink, const Spec &spec, IntegerValue v) {
  // '+' and ' ' only mark signed conversions (an unsigned value is never negative).
  const char sign = spec.conversion == 'd' ? sign_of(v.negative, spec) : 0;
  const size_t sign_length = sign != 0;
  if ((spec.flags & (kLeft | kZero)) == 0 && spec.precision < 0) {
    // The usual field, right-justified, written in place: blanks, then the digits from its end
    // (the last eight columns at once when they hold them), then the sign. Every byte goes
    // straight to the output, and hardly a branch depends on the value.
    const size_t digits = decimal_length(v.magnitude);
    const size_t length = sign_length + digits;
    const size_t total = std::max(static_cast<size_t>(spec.width), length);
    if (char *p = sink.claim(total)) {
      if (v.magnitude < 100000000 && total >= 8) {
        // The leading zeros among the eight become blanks.
        const uint64_t blanks = (uint64_t{1} << 8 * (8 - digits)) - 1;  // low bytes come first
        const uint64_t word = (eight_digits(static_cast<uint32_t>(v.magnitude)) & ~blanks) |
                              (0x2020202020202020u & blanks);
        fill_bytes(' ', total - 8, p);
        std::memcpy(p + total - 8, &word, 8);
      } else {
        fill_bytes(' ', total, p);
        put_decimal(p + total, v.magnitude);
      }
      // Before the digits: the sign, or a blank again (left alone when the digits fill the field).
      if (total > digits) p[total - digits - 1] = sign != 0 ? sign : ' ';
      return;
    }
  }
  char buf[24 + kShortField];  // sign and digits end at buf + 24
  char *const end = buf + 24;
  char *first = spec.precision == 0 && v.magnitude == 0 ? end : put_decimal(end, v.magnitude);
  const size_t digits = static_cast<size_t>(end - first);
  const size_t precision = spec.precision > 0 ? static_cast<size_t>(spec.precision) : 0;
  const size_t zeros = precision > digits ? precision - digits : 0;
  first[-1] = sign;  // kept only with a sign: no branch on the value's sign
  first -= sign_length;
  // The '0' flag gives way to a precision.
  put_field<true>(sink, spec, first, static_cast<size_t>(end - first), sign_length, zeros,
                  (spec.flags & kZero) && spec.precision < 0);
}

void format_char(Sink &sink, const Spec &spec, IntegerValue v) {
  // As printf, the int is converted to unsigned char.
  const uint64_t bits = v.negative ? uint64_t{0} - v.magnitude : v.magnitude;
  const char c = static_cast<char>(static_cast<unsigned char>(bits));
  put_field<false>(sink, spec, &c, 1, 0, 0, false);
}

void format_text(Sink &sink, const Spec &spec, TextValue t) {
  const char *s = t.data;
  size_t n;
  if (s == nullptr && t.bound == SIZE_MAX) {
    // A null C string: glibc prints "(null)", or nothing when the precision is too small for it.
    s = "(null)";
    n = spec.precision < 0 || spec.precision >= 6 ? 6 : 0;
  } else {
    const size_t limit =
        spec.precision < 0 ? t.bound : std::min(t.bound, static_cast<size_t>(spec.precision));
    n = limit == 0 ? 0 : strnlen(s, limit);
  }
  put_field<false>(sink, spec, s, n, 0, 0, false);
}

// ---- Reals: exact decimal digits ---------------------------------------------------------------

// Enough for every digit and character of a real conversion with a precision up to
// kMaxRealPrecision: 309 integer digits of the largest double, a point and the fraction.
constexpr size_t kRealBuffer = 320 + kMaxRealPrecision;

// A decimal value d0.d1d2... x 10^exponent, its digits as characters.
struct Decimal {
  const char *digits;
  int count;
  int exponent;
};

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

constexpr BigNumber power_of_five(int n) {
  BigNumber x(1);
  for (int i = 0; i < n; ++i) x.multiply(5);
  return x;
}

constexpr PowerOfTen make_power_of_ten(int s) {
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
constexpr int kMinScale = -64;
constexpr int kMaxScale = 64;

constexpr auto kPowersOfTen = [] {
  std::array<PowerOfTen, kMaxScale - kMinScale + 1> table{};
  for (int s = kMinScale; s <= kMaxScale; ++s) table[s - kMinScale] = make_power_of_ten(s);
  return table;
}();
static_assert(kPowersOfTen[0 - kMinScale].mantissa == uint64_t{1} << 63 &&
              kPowersOfTen[0 - kMinScale].exponent == -63);
static_assert(kPowersOfTen[27 - kMinScale].exact && !kPowersOfTen[28 - kMinScale].exact);

// 10^s as doubles, a few units in the last place off at most: enough to sharpen the estimate
// of a decimal exponent.
constexpr auto kPowersOfTenDouble = [] {
  std::array<double, kMaxScale - kMinScale + 1> table{};
  table[-kMinScale] = 1;
  for (int s = 1; s <= kMaxScale; ++s) table[s - kMinScale] = table[s - 1 - kMinScale] * 10;
  for (int s = -1; s >= kMinScale; --s) table[s - kMinScale] = table[s + 1 - kMinScale] / 10;
  return table;
}();

// The fast path keeps at most this many significant digits, so that ten times the scaled value
// stays below 2^62.
constexpr int kMaxFastDigits = 17;

__extension__ using uint128 = unsigned __int128;

// A finite v > 0 as mantissa x 2^exponent with the mantissa in [2^52, 2^53).
struct Binary {
  uint64_t mantissa;
  int exponent;
};

Binary decompose(double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0) {  // subnormal
    const int shift = std::countl_zero(fraction) - 11;
    return {fraction << shift, -1074 - shift};
  }
  return {fraction | uint64_t{1} << 52, biased - 1075};
}

// v x 10^s rounded to an integer, to nearest with ties to even, for a finite v > 0. Returns false
// when s is outside the table, the result is 2^62 or more, or the approximation of 10^s leaves
// the rounding undecided.
//
// With T the table's mantissa, m x T is exact and falls short of m x 10^s (scaled) by less than
// m units: the true fraction lies in [f, f + m). So f above one half rounds up, f + m at or below
// one half rounds down, and only the narrow band between needs the exact value, which an exact T
// gives (f itself) and an inexact T does not.
bool round_scaled(double v, int s, uint64_t &out) {
  if (s < kMinScale || s > kMaxScale) return false;
  const Binary b = decompose(v);
  const PowerOfTen &p = kPowersOfTen[s - kMinScale];
  const int shift = -(b.exponent + p.exponent);  // binary places of the product's fraction
  if (shift < 55) return false;
  if (shift > 127) {  // v x 10^s < 2^-10
    out = 0;
    return true;
  }
  const uint128 product = uint128{b.mantissa} * p.mantissa;
  const uint128 half = uint128{1} << (shift - 1);
  const uint128 fraction = product & ((half << 1) - 1);
  uint64_t result = static_cast<uint64_t>(product >> shift);
  if (fraction > half) {
    ++result;
  } else if (fraction + b.mantissa > half) {
    if (!p.exact) return false;
    if (fraction == half) result += result & 1;
  }
  out = result;
  return true;
}

// floor(log10(2^e)) for |e| <= 2620.
constexpr int floor_log10_pow2(int e) { return (e * 315653) >> 20; }

// n significant digits (n <= kMaxFastDigits) of a finite v > 0 by the fast path: the digits as an
// integer of exactly n digits and the decimal exponent of the first. The exponent is estimated
// from the binary one and an inexact power of ten (so it may be one off either way near a power
// of ten) and put right by looking at the result.
bool scientific_fast(double v, int n, uint64_t &digits, int &exponent) {
  const uint64_t low = kPowersOfTenInt[n - 1];
  const uint64_t high = kPowersOfTenInt[n];
  const Binary b = decompose(v);
  int k = floor_log10_pow2(b.exponent + 52);
  if (k + 1 >= kMinScale && k + 1 <= kMaxScale && v >= kPowersOfTenDouble[k + 1 - kMinScale]) ++k;
  uint64_t d;
  if (!round_scaled(v, n - 1 - k, d)) return false;
  if (d > high) {  // k one too small
    ++k;
    if (!round_scaled(v, n - 1 - k, d)) return false;
  } else if (d <= low) {  // k may be one too large: one more digit tells
    uint64_t finer;
    if (!round_scaled(v, n - k, finer)) return false;
    if (finer < high) d = finer, --k;
  }
  if (d == high) d = low, ++k;  // rounded up to the next power of ten
  digits = d;
  exponent = k;
  return true;
}

// n significant digits of a finite v >= 0, correctly rounded, into buf.
Decimal scientific_digits(double v, int n, char *buf) {
  uint64_t d;
  int k = 0;
  if (v == 0) {
    fill_bytes('0', n, buf);
    return {buf, n, 0};
  }
  if (n <= kMaxFastDigits && scientific_fast(v, n, d, k)) {
    put_decimal(buf + n, d);
    return {buf, n, k};
  }
  // "d.ddde+x": drop the point, read the exponent.
  const auto r = std::to_chars(buf, buf + kRealBuffer, v, std::chars_format::scientific, n - 1);
  assert(r.ec == std::errc{});
  char *const e = std::find(buf, r.ptr, 'e');
  const char *exponent_text = e + 1 + (e[1] == '+');
  std::from_chars(exponent_text, r.ptr, k);
  if (n > 1) std::memmove(buf + 1, buf + 2, n - 1);
  return {buf, n, k};
}

// A finite v >= 0 rounded to `precision` decimals, into buf; at least one integer digit.
Decimal positional_digits(double v, int precision, char *buf) {
  uint64_t d = 0;
  if (v == 0 || round_scaled(v, precision, d)) {
    char tmp[20];
    char *const end = tmp + sizeof tmp;
    const char *first = put_decimal(end, d);
    const int count = std::max(static_cast<int>(end - first), precision + 1);
    const int zeros = count - static_cast<int>(end - first);
    copy_bytes(first, static_cast<size_t>(end - first), fill_bytes('0', zeros, buf));
    return {buf, count, count - precision - 1};
  }
  // "ddd.ddd": drop the point.
  const auto r = std::to_chars(buf, buf + kRealBuffer, v, std::chars_format::fixed, precision);
  assert(r.ec == std::errc{});
  const int length = static_cast<int>(r.ptr - buf);
  const int whole = precision > 0 ? length - precision - 1 : length;
  if (precision > 0) std::memmove(buf + whole, buf + whole + 1, precision);
  return {buf, whole + precision, whole - 1};
}

// ---- Reals: layout ------------------------------------------------------------------------------

// e+xx: at least two exponent digits.
constexpr size_t exponent_length(int exponent) {
  return exponent <= -100 || exponent >= 100 ? 5 : 4;
}

char *put_exponent(char *o, int exponent, bool upper) {
  *o++ = upper ? 'E' : 'e';
  *o++ = exponent < 0 ? '-' : '+';
  const unsigned e = static_cast<unsigned>(std::abs(exponent));
  if (e >= 100) *o++ = static_cast<char>('0' + e / 100);
  std::memcpy(o, kDigitPairs + 2 * (e % 100), 2);
  return o + 2;
}

// d.ddde+xx; the point only before digits or with '#'.
size_t put_exponential(char *out, const Decimal &d, bool alt, bool upper) {
  char *o = out;
  *o++ = d.digits[0];
  if (d.count > 1 || alt) *o++ = '.';
  o = copy_bytes(d.digits + 1, d.count - 1, o);
  return static_cast<size_t>(put_exponent(o, d.exponent, upper) - out);
}

// The common %E field (a nonzero value, up to kMaxFastDigits digits, no '0' flag) written
// straight into the output, the digits by the fast path: nothing is staged in a buffer to be
// copied again. False, with nothing written, when the fast path or the window cannot take it.
bool put_exponential_field(Sink &sink, const Spec &spec, char sign, double v, int n, bool alt,
                           bool upper) {
  uint64_t d;
  int k;
  if (!scientific_fast(v, n, d, k)) return false;
  const size_t sign_length = sign != 0;
  const bool point = n > 1 || alt;
  const size_t length = sign_length + static_cast<size_t>(n) + point + exponent_length(k);
  const size_t total = std::max(static_cast<size_t>(spec.width), length);
  char *const p = sink.claim(total);
  if (p == nullptr) return false;
  const bool left = spec.flags & kLeft;
  char *o = left ? p : p + (total - length);
  if (!left) fill_bytes(' ', total - length, p);
  *o = sign;
  o += sign_length;
  put_decimal(o + 1 + n, d);  // the digits one place on: the first moves in front of the point
  o[0] = o[1];
  if (point) o[1] = '.';
  o = put_exponent(o + n + point, k, upper);
  if (left) fill_bytes(' ', total - length, o);
  return true;
}

// ddd.ddd, or 0.000ddd for a value below one; the point only before digits or with '#'.
size_t put_positional(char *out, const Decimal &d, bool alt) {
  char *o = out;
  const int whole = d.exponent + 1;
  if (whole <= 0) {
    *o++ = '0';
    if (alt || d.count > 0) *o++ = '.';
    o = fill_bytes('0', -whole, o);
    o = copy_bytes(d.digits, d.count, o);
  } else {
    o = copy_bytes(d.digits, whole, o);
    if (alt || d.count > whole) *o++ = '.';
    o = copy_bytes(d.digits + whole, d.count - whole, o);
  }
  return static_cast<size_t>(o - out);
}

// %g: drops the trailing zeros of the fraction (not with '#'); keeps the digits before the point.
void trim_zeros(Decimal &d, int keep) {
  while (d.count > keep && d.digits[d.count - 1] == '0') --d.count;
}

// True when v < 10^exponent, read from the exact decimal expansion of v (no double has more than
// 767 significant digits, so nothing is rounded there).
bool below_power_of_ten(double v, int exponent) {
  char buf[800];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 780);
  assert(r.ec == std::errc{});
  const char *e = std::find(buf, r.ptr, 'e');
  int x = 0;
  std::from_chars(e + 1 + (e[1] == '+'), r.ptr, x);
  return x < exponent;
}

// glibc's %#g, for a value below 10^P that rounds up to 10^P (P the precision): having chosen
// the positional style with no fraction digits before rounding, it prints the exponential style
// with no fraction digits either ("%#.3g" of 999.99 is "1.e+03", where the C standard asks for
// "1.00e+03"). Without '#' the zeros go anyway, so only '#' shows it.
bool glibc_drops_digits(const Decimal &d, int p, double v) {
  return d.exponent == p && d.digits[0] == '1' &&
         std::all_of(d.digits + 1, d.digits + d.count, [](char c) { return c == '0'; }) &&
         below_power_of_ten(v, p);
}

void format_real(Sink &sink, const Spec &spec, double v) {
  const char conversion = spec.conversion;
  const bool upper = conversion == 'E' || conversion == 'F' || conversion == 'G';
  char body[kRealBuffer];
  const char sign = sign_of(std::signbit(v), spec);
  const size_t sign_length = sign != 0;
  body[0] = sign;
  if (!std::isfinite(v)) {
    const char *text = std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    std::memcpy(body + sign_length, text, 3);
    put_field<true>(sink, spec, body, sign_length + 3, sign_length, 0, false);
    return;
  }
  v = std::fabs(v);
  const bool alt = spec.flags & kAlt;
  const int precision = spec.precision < 0 ? 6 : spec.precision;
  char digits[kRealBuffer];
  char *const out = body + sign_length;
  size_t n;
  if (conversion == 'e' || conversion == 'E') {
    if (v != 0 && precision < kMaxFastDigits && !(spec.flags & kZero) &&
        put_exponential_field(sink, spec, sign, v, precision + 1, alt, upper))
      return;
    n = put_exponential(out, scientific_digits(v, precision + 1, digits), alt, upper);
  } else if (conversion == 'f' || conversion == 'F') {
    n = put_positional(out, positional_digits(v, precision, digits), alt);
  } else {
    // %g: P significant digits; positional when the exponent X satisfies P > X >= -4.
    const int p = precision == 0 ? 1 : precision;
    Decimal d = scientific_digits(v, p, digits);
    const bool positional = p > d.exponent && d.exponent >= -4;
    if (!alt) trim_zeros(d, positional ? std::max(d.exponent + 1, 1) : 1);
    else if (glibc_drops_digits(d, p, v)) d.count = 1;
    n = positional ? put_positional(out, d, alt) : put_exponential(out, d, alt, upper);
  }
  put_field<true>(sink, spec, body, sign_length + n, sign_length, 0, spec.flags & kZero);
}

// A literal run of the format; "%%" pairs print one '%' each.
[[gnu::always_inline]] inline void put_literal(Sink &sink, const char *begin, const char *end,
                                               bool has_percent) {
  if (!has_percent) {
    put_bytes(sink, begin, static_cast<size_t>(end - begin));
    return;
  }
  while (begin != end) {
    const char *percent = std::find(begin, end, '%');
    const char *stop = percent == end ? end : percent + 1;
    put_bytes(sink, begin, static_cast<size_t>(stop - begin));
    begin = percent == end ? end : percent + 2;
  }
}

[[gnu::always_inline]] inline void format_all(Sink &sink, const char *text, const Spec *spec,
                                              size_t conversions, const Arg *args) {
  for (const Spec *const end = spec + conversions; spec != end; ++spec, ++args) {
    if (spec->literal_end != spec->literal_begin)
      put_literal(sink, text + spec->literal_begin, text + spec->literal_end,
                  spec->literal_has_percent);
    switch (spec->conversion) {
      case 'd':
      case 'u': format_integer(sink, *spec, args->integer); break;
      case 'c': format_char(sink, *spec, args->integer); break;
      case 's': format_text(sink, *spec, args->text); break;
      default: format_real(sink, *spec, args->real); break;
    }
  }
  if (spec->literal_end != spec->literal_begin)
    put_literal(sink, text + spec->literal_begin, text + spec->literal_end,
                spec->literal_has_percent);
  if (spec->raw_tail) {
    const char *rest = text + spec->literal_end;
    put_bytes(sink, rest, std::strlen(rest));
  }
}

}  // namespace

void vformat(Sink &sink, const char *text, const Spec *specs, size_t conversions,
             const Arg *args) {
  format_all(sink, text, specs, conversions, args);
}

size_t vformat_to(char *dst, size_t cap, const char *text, const Spec *specs, size_t conversions,
                  const Arg *args) {
  char none;
  char *const begin = cap > 0 ? dst : &none;
  Sink sink(begin, begin + cap);
  format_all(sink, text, specs, conversions, args);
  return static_cast<size_t>(sink.cur() - begin) + sink.dropped();
}

}  // namespace m2t::fmt_detail
