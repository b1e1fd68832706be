// outfmt.h -- the output engine's formatting core: printf conversions, typed and fast.
//
// format_to(dst, cap, " %8d%15.8E\n", id, v) writes exactly the bytes that glibc's printf writes
// for the same format and values. The format text of a call is parsed while the program is
// compiled, and the types of the arguments are checked against its conversions there: a
// conversion that does not fit its argument, or a wrong number of arguments, is a compile error.
// A format built while the program runs goes through runtime_format(text) instead and is parsed
// on each call; there a faulty conversion and everything after it are written as they stand.
//
// Conversions: %d %i %u (with l or ll), %c, %s, %e %E %f %F %g %G (an l is accepted and has no
// effect) and %%, with the flags '-' '+' ' ' '#' '0', a width and a precision. Combinations that
// printf leaves undefined ('#' on an integer, '0' on %s, a precision on %c, ...) are refused, and
// so are other conversions and '*'. A real conversion takes a precision of at most 400.
// Arguments: integers of any type whose values all fit the conversion's type (an int64_t needs
// %ld), float and double, and for %s const char*, std::string and std::string_view. %s stops at a
// NUL byte, at the precision and at the end of a string_view. A float prints as printf prints it
// widened to double; its %e and %E (up to kMaxFloatPrecision digits after the point) take a
// shorter path of their own (outfmt_float.h).
//
// This file owns the parsed format (Spec, FormatString), the byte destination (Sink) and the walk
// over a call's format, which is inlined at the call so that its parsed format folds into
// straight-line code, together with the usual integer and float fields; outfmt.cpp and
// outfmt_float.cpp own the longer conversions, compiled once.
#ifndef M2T_TRANSLATE_OUTFMT_H
#define M2T_TRANSLATE_OUTFMT_H

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

#include "translate/outfmt_digits.h"
#include "translate/outfmt_float.h"

namespace m2t {

namespace fmt_detail {

// The kinds of value a conversion takes; the bits of an argument type say which it can feed.
enum ArgClass : uint8_t {
  kInt = 1 << 0,        // %d %i %c
  kLong = 1 << 1,       // %ld %li
  kLongLong = 1 << 2,   // %lld %lli
  kUInt = 1 << 3,       // %u
  kULong = 1 << 4,      // %lu
  kULongLong = 1 << 5,  // %llu
  kReal = 1 << 6,       // %e %E %f %F %g %G
  kText = 1 << 7,       // %s
};

enum Flag : uint8_t { kLeft = 1, kPlus = 2, kSpace = 4, kAlt = 8, kZero = 16 };

inline constexpr int32_t kMaxRealPrecision = 400;

// One conversion of a format: what the conversion routines need. Small enough to travel in
// registers, so that a call's format never has to be stored for them.
struct Conversion {
  char conversion = 0;  // d u c s e E f F g G (%i is stored as d)
  uint8_t flags = 0;    // Flag bits
  int32_t width = 0;
  int32_t precision = -1;  // -1: none given
};

// One conversion of a parsed format, with the literal text that precedes it. The last Spec of a
// format has conversion 0 and holds only the literal text after the last conversion; in a faulty
// run-time format, it also says that the text from its literal's end on is written as it stands.
struct Spec : Conversion {
  uint32_t literal_begin = 0;  // offsets into the format text
  uint32_t literal_end = 0;
  bool literal_has_percent = false;  // the literal holds "%%" pairs, each printing one '%'
  bool raw_tail = false;             // last Spec only: the rest of the text follows unparsed
};

enum class FormatError : uint8_t {
  kNone,
  kUnknownConversion,
  kFlagNotAllowed,
  kLengthNotAllowed,
  kPrecisionNotAllowed,
  kNumberTooLarge,
  kTooFewArguments,
  kArgumentDoesNotFit,
  kTooManyArguments,
  kFormatTooLong,  // a run-time format of 4 GiB or more
};

// Outcome of parse_format: the first error and the number of good conversions.
struct ParseResult {
  FormatError error = FormatError::kNone;
  size_t conversions = 0;
};

constexpr uint8_t flag_bit(char c) {
  switch (c) {
    case '-': return kLeft;
    case '+': return kPlus;
    case ' ': return kSpace;
    case '#': return kAlt;
    case '0': return kZero;
    default: return 0;
  }
}

// Reads the decimal number at text[pos], if any, into value; false when it exceeds INT32_MAX.
constexpr bool parse_number(const char *text, size_t &pos, int32_t &value) {
  int64_t v = 0;
  while (text[pos] >= '0' && text[pos] <= '9') {
    v = v * 10 + (text[pos++] - '0');
    if (v > INT32_MAX) return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

// Parses one conversion from text[pos], just past its '%', into spec (all but the literal) and
// the class of argument it takes. pos ends just past the conversion letter.
constexpr FormatError parse_conversion(const char *text, size_t &pos, Spec &spec, uint8_t &cls) {
  for (uint8_t f; (f = flag_bit(text[pos])) != 0; ++pos) spec.flags |= f;
  if (!parse_number(text, pos, spec.width)) return FormatError::kNumberTooLarge;
  if (text[pos] == '.') {
    ++pos;
    spec.precision = 0;
    if (!parse_number(text, pos, spec.precision)) return FormatError::kNumberTooLarge;
  }
  int longs = 0;
  while (text[pos] == 'l' && longs < 2) ++longs, ++pos;
  const char c = text[pos];
  if (c == '\0') return FormatError::kUnknownConversion;
  ++pos;

  uint8_t allowed_flags = kLeft | kPlus | kSpace | kZero;
  int allowed_longs = 0;
  bool precision_allowed = true;
  switch (c) {
    case 'd':
    case 'i':
      spec.conversion = 'd';
      cls = longs == 0 ? kInt : longs == 1 ? kLong : kLongLong;
      allowed_longs = 2;
      break;
    case 'u':
      spec.conversion = 'u';
      cls = longs == 0 ? kUInt : longs == 1 ? kULong : kULongLong;
      allowed_longs = 2;
      break;
    case 'c':
    case 's':
      spec.conversion = c;
      cls = c == 'c' ? kInt : kText;
      allowed_flags = kLeft;
      precision_allowed = c == 's';
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      spec.conversion = c;
      cls = kReal;
      allowed_flags |= kAlt;
      allowed_longs = 1;
      if (spec.precision > kMaxRealPrecision) return FormatError::kNumberTooLarge;
      break;
    default:
      return FormatError::kUnknownConversion;
  }
  if (spec.flags & ~allowed_flags) return FormatError::kFlagNotAllowed;
  if (longs > allowed_longs) return FormatError::kLengthNotAllowed;
  if (!precision_allowed && spec.precision >= 0) return FormatError::kPrecisionNotAllowed;
  return FormatError::kNone;
}

// Parses the format text into specs (room for nargs + 1), checking the conversions against the
// classes of the arguments (fits[i] for argument i). The specs always end with a closing Spec; on
// an error they stop before the faulty conversion, and the closing Spec hands on the rest of the
// text unparsed.
constexpr ParseResult parse_format(const char *text, const uint8_t *fits, size_t nargs,
                                   Spec *specs) {
  ParseResult result;
  size_t pos = 0;
  size_t literal_begin = 0;
  bool percent = false;
  size_t used = 0;
  auto fail = [&](FormatError error, size_t raw_begin) {
    result.error = error;
    pos = raw_begin;
  };
  while (text[pos] != '\0') {
    if (pos >= UINT32_MAX) {  // offsets are kept in 32 bits
      fail(FormatError::kFormatTooLong, literal_begin);
      break;
    }
    if (text[pos] != '%') {
      ++pos;
      continue;
    }
    if (text[pos + 1] == '%') {
      percent = true;
      pos += 2;
      continue;
    }
    const size_t start = pos++;
    Spec spec;
    uint8_t cls = 0;
    FormatError error = parse_conversion(text, pos, spec, cls);
    if (error == FormatError::kNone && used == nargs) error = FormatError::kTooFewArguments;
    if (error == FormatError::kNone && (fits[used] & cls) == 0)
      error = FormatError::kArgumentDoesNotFit;
    if (error != FormatError::kNone) {
      fail(error, start);
      break;
    }
    spec.literal_begin = static_cast<uint32_t>(literal_begin);
    spec.literal_end = static_cast<uint32_t>(start);
    spec.literal_has_percent = percent;
    specs[used++] = spec;
    literal_begin = pos;
    percent = false;
  }
  result.conversions = used;
  Spec &last = specs[used];
  last = Spec{};
  last.literal_begin = static_cast<uint32_t>(literal_begin);
  last.literal_end = static_cast<uint32_t>(pos);
  last.literal_has_percent = percent;
  last.raw_tail = result.error != FormatError::kNone;
  if (result.error == FormatError::kNone && used < nargs)
    result.error = FormatError::kTooManyArguments;
  return result;
}

// Never defined: a call to one of these in a format checked at compile time is the compile error,
// and its name says what is wrong.
void format_error_unknown_or_unsupported_conversion();
void format_error_flag_not_allowed_with_this_conversion();
void format_error_length_modifier_not_allowed_with_this_conversion();
void format_error_precision_not_allowed_with_this_conversion();
void format_error_width_or_precision_too_large();
void format_error_too_few_arguments();
void format_error_argument_type_does_not_fit_conversion();
void format_error_too_many_arguments();
void format_error_format_too_long();

consteval void reject_at_compile_time(FormatError error) {
  switch (error) {
    case FormatError::kNone: return;
    case FormatError::kUnknownConversion: format_error_unknown_or_unsupported_conversion(); return;
    case FormatError::kFlagNotAllowed: format_error_flag_not_allowed_with_this_conversion(); return;
    case FormatError::kLengthNotAllowed:
      format_error_length_modifier_not_allowed_with_this_conversion();
      return;
    case FormatError::kPrecisionNotAllowed:
      format_error_precision_not_allowed_with_this_conversion();
      return;
    case FormatError::kNumberTooLarge: format_error_width_or_precision_too_large(); return;
    case FormatError::kTooFewArguments: format_error_too_few_arguments(); return;
    case FormatError::kArgumentDoesNotFit:
      format_error_argument_type_does_not_fit_conversion();
      return;
    case FormatError::kTooManyArguments: format_error_too_many_arguments(); return;
    case FormatError::kFormatTooLong: format_error_format_too_long(); return;
  }
}

// True when every value of T is a value of R.
template <class R, class T>
constexpr bool holds_all() {
  using LT = std::numeric_limits<T>;
  using LR = std::numeric_limits<R>;
  const bool min_ok = !LT::is_signed ||
                      (LR::is_signed && static_cast<long long>(LT::min()) >=
                                            static_cast<long long>(LR::min()));
  const bool max_ok =
      static_cast<unsigned long long>(LT::max()) <= static_cast<unsigned long long>(LR::max());
  return min_ok && max_ok;
}

template <class T>
constexpr uint8_t classes_of() {
  if constexpr (std::is_same_v<T, bool>) {
    return 0;
  } else if constexpr (std::is_integral_v<T>) {
    return (holds_all<int, T>() ? kInt : 0) | (holds_all<long, T>() ? kLong : 0) |
           (holds_all<long long, T>() ? kLongLong : 0) | (holds_all<unsigned, T>() ? kUInt : 0) |
           (holds_all<unsigned long, T>() ? kULong : 0) |
           (holds_all<unsigned long long, T>() ? kULongLong : 0);
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    return kReal;
  } else if constexpr (std::is_convertible_v<const T &, std::string_view>) {
    return kText;
  } else {
    return 0;
  }
}

// An argument as the conversions read it.
struct IntegerValue {
  uint64_t magnitude;
  bool negative;
};
struct TextValue {
  const char *data;
  size_t bound;  // length of a string_view; SIZE_MAX for a NUL-terminated string
};

template <std::integral T>
constexpr IntegerValue integer_value(T v) {
  if constexpr (std::is_signed_v<T>) {
    if (v < 0) return {uint64_t{0} - static_cast<uint64_t>(v), true};
  }
  return {static_cast<uint64_t>(v), false};
}
constexpr TextValue text_value(const char *s) { return {s, SIZE_MAX}; }
constexpr TextValue text_value(std::string_view s) { return {s.data(), s.size()}; }

// Where formatted bytes go: a window [cur, end) of memory. When the window is full, make_room()
// may provide a fresh one (an output file writes its buffer out); otherwise the surplus bytes are
// only counted, as snprintf counts what it cannot store.
class Sink {
 public:
  Sink(char *begin, char *end) : cur_(begin), end_(end) {}
  Sink(const Sink &) = delete;
  Sink &operator=(const Sink &) = delete;
  virtual ~Sink() = default;

  void put(const char *s, size_t n);
  void fill(char c, size_t n);
  // The next n bytes of the window, to be written by the caller, or null when they do not fit.
  char *claim(size_t n) {
    if (n > static_cast<size_t>(end_ - cur_)) return nullptr;
    char *const p = cur_;
    cur_ += n;
    return p;
  }
  char *cur() const { return cur_; }
  size_t dropped() const { return dropped_; }

 protected:
  // Called when the window is full; returns true after moving the window to fresh room.
  virtual bool make_room() { return false; }
  void set_window(char *begin, char *end) { cur_ = begin, end_ = end; }

 private:
  char *cur_;
  char *end_;
  size_t dropped_ = 0;
};

// ---- The conversions ---------------------------------------------------------------------------
//
// A call's format is walked where the call is, one argument after the other, so that the compiler
// sees each conversion's spec as the constant it is: the literals become fixed-size stores, the
// usual integer field a few instructions with its width folded in, and the usual %E of a float
// some dozens. The longer conversions (reals, texts, integers with flags or precision, floats
// with flags) and every case where the window is full are compiled once, in outfmt.cpp and
// outfmt_float.cpp.

void format_integer(Sink &sink, Conversion spec, IntegerValue v);
void format_char(Sink &sink, Conversion spec, IntegerValue v);
void format_text(Sink &sink, Conversion spec, TextValue t);
void format_real(Sink &sink, Conversion spec, double v);
// %e and %E of a float with kPrecision digits after the point (instantiated for 0 to
// kMaxFloatPrecision).
inline constexpr int32_t kMaxFloatPrecision = 8;
template <int kPrecision>
void format_float_exponential(Sink &sink, Conversion spec, float v);
// A literal that holds "%%" pairs (each printing one '%') or does not fit the window.
void put_literal_slowly(Sink &sink, const char *literal, size_t n, bool has_percent);
// The unparsed rest of a faulty run-time format.
void put_raw_tail(Sink &sink, const char *rest);

// The sign character, or 0 for none.
[[gnu::always_inline]] inline char sign_of(bool negative, const Conversion &spec) {
  const char positive = spec.flags & kPlus ? '+' : spec.flags & kSpace ? ' ' : 0;
  return negative ? '-' : positive;
}

[[gnu::always_inline]] inline void put_literal(Sink &sink, const char *text, const Spec &spec) {
  const size_t n = spec.literal_end - spec.literal_begin;
  if (n == 0) return;
  if (!spec.literal_has_percent) {
    if (char *p = sink.claim(n)) {
      std::memcpy(p, text + spec.literal_begin, n);
      return;
    }
  }
  put_literal_slowly(sink, text + spec.literal_begin, n, spec.literal_has_percent);
}

// The usual integer field, right-justified without flags or precision, written in place: blanks,
// then the digits from its end (the last eight columns at once when they hold them), then the
// sign. Every byte goes straight to the output, and hardly a branch depends on the value. False,
// with nothing written, when the field does not fit the window.
[[gnu::always_inline]] inline bool put_plain_integer(Sink &sink, const Conversion &spec,
                                                     IntegerValue v) {
  // '+' and ' ' only mark signed conversions (an unsigned value is never negative).
  const char sign = spec.conversion == 'd' ? sign_of(v.negative, spec) : 0;
  const size_t digits = decimal_length(v.magnitude);
  const size_t length = (sign != 0) + digits;
  const size_t width = static_cast<size_t>(spec.width);
  const size_t total = width > length ? width : length;
  char *const p = sink.claim(total);
  if (p == nullptr) return false;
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
  return true;
}

template <std::integral T>
[[gnu::always_inline]] inline void put_argument(Sink &sink, const Spec &spec, T value) {
  const IntegerValue v = integer_value(value);
  if (spec.conversion == 'c') {
    format_char(sink, spec, v);
  } else if ((spec.flags & (kLeft | kZero)) != 0 || spec.precision >= 0 ||
             !put_plain_integer(sink, spec, v)) {
    format_integer(sink, spec, v);
  }
}
[[gnu::always_inline]] inline void put_argument(Sink &sink, const Spec &spec, double value) {
  format_real(sink, spec, value);
}
// The usual float field, %e or %E without flags, right-justified, written in place: blanks, the
// sign or one more blank, and the body; where the width leaves no room before the body, there is
// no sign either, and the body's first byte covers the blank. False, with nothing written, for
// an infinity or NaN, a rounding the float path leaves undecided, and a field that does not fit
// the window.
template <int kPrecision>
[[gnu::always_inline]] inline bool put_plain_float_exponential(Sink &sink, const Conversion &spec,
                                                               float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t magnitude = bits & 0x7fffffff;
  FloatDecimal x;
  if (magnitude >= 0x7f800000u || !float_decimal<kPrecision + 1>(magnitude, x)) return false;
  const uint32_t negative = bits >> 31;
  constexpr size_t kBodyLength = (kPrecision > 0) + kPrecision + 5;  // d.ddddE+xx
  const size_t width = static_cast<size_t>(spec.width);
  const size_t total = width > negative + kBodyLength ? width : negative + kBodyLength;
  char *const p = sink.claim(total);
  if (p == nullptr) return false;
  const size_t start = total - kBodyLength;
  if (kBodyLength >= 8 && start <= 8)  // the usual widths: eight blanks, the body over them
    std::memcpy(p, "        ", 8);
  else
    fill_bytes(' ', start, p);
  p[start - (start != 0)] = static_cast<char>(' ' + negative * ('-' - ' '));
  const uint32_t lower = spec.conversion == 'e' ? 0x20 : 0;  // 'E' | 0x20 is 'e'
  put_exponential_body<kPrecision>(p + start, x, kPrecision > 0,
                                   kFloatExponentWords[x.exponent + kMaxFloatExponent] | lower);
  return true;
}

// The usual float field of a format known at compile time, by its precision, inlined.
template <size_t... kPrecision>
[[gnu::always_inline]] inline bool put_plain_float_exponential(Sink &sink, const Conversion &spec,
                                                               int32_t precision, float value,
                                                               std::index_sequence<kPrecision...>) {
  bool done = false;
  (void)((precision == static_cast<int32_t>(kPrecision) &&
          (done = put_plain_float_exponential<kPrecision>(sink, spec, value), true)) ||
         ...);
  return done;
}

// A float's %e and %E: the usual field inlined where the format is known at compile time, and
// by precision out of line otherwise; the other conversions take the float widened.
using FloatFormatter = void (*)(Sink &, Conversion, float);
inline constexpr FloatFormatter kFloatExponential[kMaxFloatPrecision + 1] = {
    format_float_exponential<0>, format_float_exponential<1>, format_float_exponential<2>,
    format_float_exponential<3>, format_float_exponential<4>, format_float_exponential<5>,
    format_float_exponential<6>, format_float_exponential<7>, format_float_exponential<8>};
[[gnu::always_inline]] inline void put_argument(Sink &sink, const Spec &spec, float value) {
  const int32_t precision = spec.precision < 0 ? 6 : spec.precision;
  if ((spec.conversion != 'e' && spec.conversion != 'E') || precision > kMaxFloatPrecision) {
    format_real(sink, spec, value);
  } else if (__builtin_constant_p(precision) && __builtin_constant_p(spec.flags) &&
             spec.flags == 0) {
    if (!put_plain_float_exponential(sink, spec, precision, value,
                                     std::make_index_sequence<kMaxFloatPrecision + 1>{}))
      format_real(sink, spec, value);
  } else {
    kFloatExponential[precision](sink, spec, value);
  }
}
template <class T>
  requires std::is_convertible_v<const T &, std::string_view>
[[gnu::always_inline]] inline void put_argument(Sink &sink, const Spec &spec, const T &value) {
  if constexpr (std::is_convertible_v<const T &, const char *>)
    format_text(sink, spec, text_value(static_cast<const char *>(value)));
  else
    format_text(sink, spec, text_value(std::string_view(value)));
}

// Writes the parsed format and its arguments into the sink. A faulty run-time format has fewer
// conversions than arguments: the walk stops at the first argument without one.
template <class Format, size_t... I, class... Args>
[[gnu::always_inline]] inline void format_args(Sink &sink, const Format &format,
                                               std::index_sequence<I...>, const Args &...args) {
  const char *const text = format.text();
  const Spec *const specs = format.specs();
  const size_t conversions = format.conversions();
  (void)((I < conversions &&
          (put_literal(sink, text, specs[I]), put_argument(sink, specs[I], args), true)) &&
         ...);
  const Spec &closing = specs[conversions];
  put_literal(sink, text, closing);
  if (closing.raw_tail) put_raw_tail(sink, text + closing.literal_end);
}

}  // namespace fmt_detail

// A format text that is parsed when the program runs (see runtime_format).
struct RuntimeFormat {
  const char *text;
};
inline RuntimeFormat runtime_format(const char *text) { return RuntimeFormat{text}; }

// A format text parsed for arguments of the types Args. Made implicitly from a string literal
// (checked at compile time) or from runtime_format(text).
template <class... Args>
class FormatString {
 public:
  consteval FormatString(const char *text) : text_(text) {  // NOLINT: implicit by design
    const fmt_detail::ParseResult parsed =
        fmt_detail::parse_format(text, kClasses, sizeof...(Args), specs_);
    fmt_detail::reject_at_compile_time(parsed.error);
    conversions_ = parsed.conversions;
  }
  FormatString(RuntimeFormat format) : text_(format.text) {  // NOLINT: implicit by design
    conversions_ = fmt_detail::parse_format(format.text, kClasses, sizeof...(Args), specs_)
                       .conversions;
  }

  const char *text() const { return text_; }
  const fmt_detail::Spec *specs() const { return specs_; }
  size_t conversions() const { return conversions_; }

 private:
  static constexpr uint8_t kClasses[sizeof...(Args) + 1] = {fmt_detail::classes_of<Args>()..., 0};
  const char *text_;
  fmt_detail::Spec specs_[sizeof...(Args) + 1];
  size_t conversions_ = 0;
};

// Formats like snprintf(dst, cap, format, args...), but writes no terminating NUL: stores the
// first cap bytes of the output and returns the length of the whole output.
template <class... Args>
[[gnu::always_inline]] inline size_t format_to(char *dst, size_t cap,
                                              FormatString<std::decay_t<Args>...> format,
                                              const Args &...args) {
  char none;
  char *const begin = cap > 0 ? dst : &none;
  fmt_detail::Sink sink(begin, begin + cap);
  fmt_detail::format_args(sink, format, std::index_sequence_for<Args...>{}, args...);
  return static_cast<size_t>(sink.cur() - begin) + sink.dropped();
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_OUTFMT_H
