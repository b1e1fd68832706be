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
// Speed: the usual fields (a right-justified %d, inlined at each call in outfmt.h, and an %E by
// the fast path) are written straight into the output window; the others are composed in a local
// buffer with fixed-size moves and copied once. Little here branches on the value itself, since a
// mispredicted branch costs more than the few instructions it saves.
#include "translate/outfmt.h"
#include "translate/outfmt_powers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace m2t::fmt_detail {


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
[[gnu::always_inline]] inline void put_field(Sink &sink, const Conversion &spec, const char *body,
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

// ---- Integers and texts ----------------------------------------------------------------------

}  // namespace

// Integers with flags or a precision, and fields that do not fit the window.
void format_integer(Sink &sink, Conversion spec, IntegerValue v) {
  // '+' and ' ' only mark signed conversions (an unsigned value is never negative).
  const char sign = spec.conversion == 'd' ? sign_of(v.negative, spec) : 0;
  const size_t sign_length = sign != 0;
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

void format_char(Sink &sink, Conversion spec, IntegerValue v) {
  // As printf, the int is converted to unsigned char.
  const uint64_t bits = v.negative ? uint64_t{0} - v.magnitude : v.magnitude;
  const char c = static_cast<char>(static_cast<unsigned char>(bits));
  put_field<false>(sink, spec, &c, 1, 0, 0, false);
}

void format_text(Sink &sink, Conversion spec, TextValue t) {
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

namespace {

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

// v x 10^s rounded to an integer, to nearest with ties to even, for a finite v > 0 given as b, its
// decomposition. Returns false
// when s is outside the table, the result is 2^62 or more, or the approximation of 10^s leaves
// the rounding undecided.
//
// With T the table's mantissa, m x T is exact and falls short of m x 10^s (scaled) by less than
// m units: the true fraction lies in [f, f + m). So f above one half rounds up, f + m at or below
// one half rounds down, and only the narrow band between needs the exact value, which an exact T
// gives (f itself) and an inexact T does not.
bool round_scaled(const Binary &b, int s, uint64_t &out) {
  if (s < kMinScale || s > kMaxScale) return false;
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
  if (!round_scaled(b, n - 1 - k, d)) return false;
  if (d > high) {  // k one too small
    ++k;
    if (!round_scaled(b, n - 1 - k, d)) return false;
  } else if (d <= low) {  // k may be one too large: one more digit tells
    uint64_t finer;
    if (!round_scaled(b, n - k, finer)) return false;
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
  if (v == 0 || round_scaled(decompose(v), precision, d)) {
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

// The common %E field (up to kMaxFastDigits digits, no '0' flag) written straight into the
// output, the digits of a nonzero value by the fast path and those of zero as zeros with the
// exponent 0: nothing is staged in a buffer to be copied again. False, with nothing written, when the fast path or the window cannot take it.
bool put_exponential_field(Sink &sink, const Conversion &spec, char sign, double v, int n, bool alt,
                           bool upper) {
  uint64_t d = 0;
  int k = 0;
  if (v != 0 && !scientific_fast(v, n, d, k)) return false;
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
  // The digits one place on: the first moves in front of the point.
  if (v == 0)
    fill_bytes('0', static_cast<size_t>(n) + 1, o);
  else
    put_decimal(o + 1 + n, d);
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

}  // namespace

void format_real(Sink &sink, Conversion spec, double v) {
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
    if (precision < kMaxFastDigits && !(spec.flags & kZero) &&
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

// "%%" pairs print one '%' each.
void put_literal_slowly(Sink &sink, const char *literal, size_t n, bool has_percent) {
  const char *begin = literal;
  const char *const end = literal + n;
  if (!has_percent) {
    sink.put(begin, n);
    return;
  }
  while (begin != end) {
    const char *percent = std::find(begin, end, '%');
    const char *stop = percent == end ? end : percent + 1;
    put_bytes(sink, begin, static_cast<size_t>(stop - begin));
    begin = percent == end ? end : percent + 2;
  }
}

void put_raw_tail(Sink &sink, const char *rest) { sink.put(rest, std::strlen(rest)); }

}  // namespace m2t::fmt_detail
