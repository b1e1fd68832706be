// outfmt_test.cpp -- the output engine against glibc's snprintf.
//
// Every check formats the same format text and values with the engine and with snprintf and
// compares the bytes: the conversions the translators use over edge values and many random ones
// (compile-time formats), systematic flag/width/precision combinations (run-time formats), exact
// decimal ties, the run-time format's error handling, truncation, and OutputFile writing real
// files, including a full device.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <concepts>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "translate/outfile.h"
#include "translate/outfmt.h"

namespace {

__attribute__((format(printf, 1, 2))) std::string printf_text(const char *format, ...) {
  char buf[4096];
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  EXPECT_GE(n, 0);
  EXPECT_LT(static_cast<size_t>(n), sizeof buf);
  return std::string(buf, static_cast<size_t>(n));
}

template <class... Args>
std::string engine_text(m2t::FormatString<std::decay_t<Args>...> format, const Args &...args) {
  char buf[4096];
  const size_t n = m2t::format_to(buf, sizeof buf, format, args...);
  EXPECT_LT(n, sizeof buf);
  return std::string(buf, std::min(n, sizeof buf));
}

std::string describe(double v) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%a (%.17g)", v, v);
  return buf;
}
template <std::integral I>
std::string describe(I v) {
  return std::to_string(v);
}
std::string describe(const std::string &s) { return '"' + s + '"'; }

// Reports a mismatch; after the first twenty in a test only counts them, so that a systematic
// fault does not bury the output.
template <class V>
void check_same(const std::string &expected, const std::string &actual, const char *call,
                const V &value) {
  static const testing::TestInfo *test = nullptr;
  static int reported = 0;
  if (expected == actual) return;
  const testing::TestInfo *now = testing::UnitTest::GetInstance()->current_test_info();
  if (now != test) test = now, reported = 0;
  if (++reported <= 20)
    ADD_FAILURE() << call << " with " << describe(value) << "\n  printf: \"" << expected
                  << "\"\n  engine: \"" << actual << "\"";
}

// A format built while the test runs, through the engine's run-time parser, against snprintf.
template <class V>
void check_runtime_format(const char *format, V v) {
  char expected[4096];
  const int n = std::snprintf(expected, sizeof expected, format, v);
  char actual[4096];
  const size_t m = m2t::format_to(actual, sizeof actual, m2t::runtime_format(format), v);
  check_same(std::string(expected, n), std::string(actual, m), format, v);
}

// The format must be a literal: the engine parses it at compile time and the compiler checks it
// for snprintf.
#define CHECK_LIKE_PRINTF(value, ...) \
  check_same(printf_text(__VA_ARGS__), engine_text(__VA_ARGS__), #__VA_ARGS__, value)

// ---- Values -------------------------------------------------------------------------------------

double parse_double(const char *text) { return std::strtod(text, nullptr); }

std::vector<double> edge_values() {
  std::vector<double> v = {
      0.0, 1.0, 0.5, 0.125, 2.5, 12345.5, 0.375, 1.5, 9.5, 99.5, 999999.5, 0.05, 0.25,
      9.99995, 0.99999999, 9.9999999e10, 99999.5, 0.000099995, 9.999999, 99999.99, 0.1, 1.0 / 3,
      2.0 / 3, 123456789.0, 1e15, 1e16, 1e17, 123456789012345678.0, 4.35, 0.15,
      FLT_MIN, FLT_MAX, FLT_TRUE_MIN, FLT_MIN / 2, FLT_EPSILON, DBL_MIN, DBL_MAX, DBL_TRUE_MIN,
      DBL_MIN / 2, std::nextafter(DBL_MIN, 0.0), DBL_EPSILON,
      std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
      static_cast<double>(9.99995f), static_cast<double>(0.99999999f), static_cast<double>(0.1f),
      static_cast<double>(3.4e38f), static_cast<double>(1.17549e-38f)};
  for (int k = -300; k <= 300; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", k);
    const double p = parse_double(text);
    v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)});
    if (k >= -45 && k <= 38) {
      const float f = static_cast<float>(p);
      v.insert(v.end(), {f, std::nextafter(f, 0.0f), std::nextafter(f, INFINITY)});
    }
  }
  const size_t positives = v.size();
  for (size_t i = 0; i < positives; ++i) v.push_back(-v[i]);
  return v;
}

// Random bit patterns of doubles, of floats widened, and uniform values in magnitudes 1e-12..1e12.
std::vector<double> random_values(size_t per_kind) {
  std::mt19937_64 rng(20240611);
  std::vector<double> v;
  for (size_t i = 0; i < per_kind; ++i) v.push_back(std::bit_cast<double>(rng()));
  for (size_t i = 0; i < 2 * per_kind; ++i)
    v.push_back(std::bit_cast<float>(static_cast<uint32_t>(rng())));
  for (int e = -12; e <= 12; ++e) {
    std::uniform_real_distribution<double> in_decade(std::pow(10.0, e), std::pow(10.0, e + 1));
    for (size_t i = 0; i < per_kind / 20; ++i) {
      const double d = rng() & 1 ? -in_decade(rng) : in_decade(rng);
      v.push_back(d);
      v.push_back(static_cast<float>(d));
    }
  }
  return v;
}

// ---- Reals through compile-time formats ---------------------------------------------------------

void check_translator_reals(double v) {
  CHECK_LIKE_PRINTF(v, "%12.4E", v);
  CHECK_LIKE_PRINTF(v, "%14.5E", v);
  CHECK_LIKE_PRINTF(v, "%15.8E", v);
  CHECK_LIKE_PRINTF(v, "%13.5E", v);
  CHECK_LIKE_PRINTF(v, "%11.3E", v);
  CHECK_LIKE_PRINTF(v, "%10.3E", v);
  CHECK_LIKE_PRINTF(v, "%e", v);
  CHECK_LIKE_PRINTF(v, "%16.8e", v);
  CHECK_LIKE_PRINTF(v, "%g", v);
  CHECK_LIKE_PRINTF(v, "%12.4g", v);
  CHECK_LIKE_PRINTF(v, "%8.2g", v);
  CHECK_LIKE_PRINTF(v, "%f", v);
  CHECK_LIKE_PRINTF(v, "%10.4f", v);
  CHECK_LIKE_PRINTF(v, "%#f", v);
  CHECK_LIKE_PRINTF(v, "%9.2f", v);
  CHECK_LIKE_PRINTF(v, "%8.4f", v);
  CHECK_LIKE_PRINTF(v, "%+12.4E", v);
  CHECK_LIKE_PRINTF(v, "% 12.4E", v);
  CHECK_LIKE_PRINTF(v, "%-12.4E", v);
  CHECK_LIKE_PRINTF(v, "%012.4E", v);
  CHECK_LIKE_PRINTF(v, "%14.4e", v);
  CHECK_LIKE_PRINTF(v, "%15.6E", v);
  CHECK_LIKE_PRINTF(v, "%16.7E", v);
  CHECK_LIKE_PRINTF(v, "%.17E", v);
  CHECK_LIKE_PRINTF(v, "%.20e", v);
  CHECK_LIKE_PRINTF(v, "%.17g", v);
  CHECK_LIKE_PRINTF(v, "%#.3G", v);
  CHECK_LIKE_PRINTF(v, "%F", v);
}

TEST(OutfmtReal, EdgeValuesMatchPrintf) {
  for (double v : edge_values()) check_translator_reals(v);
  const double negative_nan = -std::numeric_limits<double>::quiet_NaN();
  check_translator_reals(negative_nan);
}

TEST(OutfmtReal, RandomValuesMatchPrintf) {
  for (double v : random_values(4000)) check_translator_reals(v);
}

TEST(OutfmtReal, FloatArgumentIsWidenedAsPrintfDoes) {
  for (float f : {1.1f, -3.3e-20f, 7.0e30f, FLT_TRUE_MIN}) CHECK_LIKE_PRINTF(f, "%15.8E|%g", f, f);
}

// ---- Reals through run-time formats: every flag set, widths, precisions -------------------------

// Every subset of the flag characters, in their order: "", "-", "+", "-+", ...
std::vector<std::string> flag_sets(std::string_view flag_chars) {
  std::vector<std::string> sets;
  for (unsigned set = 0; set < 1u << flag_chars.size(); ++set) {
    std::string flags;
    for (size_t i = 0; i < flag_chars.size(); ++i)
      if (set >> i & 1) flags += flag_chars[i];
    sets.push_back(flags);
  }
  return sets;
}

std::vector<std::string> real_format_combinations() {
  std::vector<std::string> formats;
  for (const std::string &flags : flag_sets("-+ #0"))
    for (const char *width : {"", "1", "9", "16", "30"})
      for (const char *precision : {"", ".", ".0", ".1", ".3", ".8", ".16", ".17", ".25"})
        for (char conversion : std::string_view("eEfFgG"))
          formats.push_back("%" + flags + width + precision + conversion);
  return formats;
}

TEST(OutfmtReal, FlagWidthPrecisionCombinationsMatchPrintf) {
  std::vector<double> values = {0.0, -0.0, 1.0, -2.5, 0.125, 9.99995, 0.000123456, 123456.789,
                                1e-5, 1e21, -1e-300, DBL_MAX, FLT_TRUE_MIN,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::quiet_NaN()};
  for (double v : random_values(20)) values.push_back(v);
  for (const std::string &format : real_format_combinations()) {
    for (double v : values) check_runtime_format(format.c_str(), v);
  }
}

// Values with a short exact decimal expansion: rounding at their last digit is an exact tie,
// which glibc resolves to the even digit.
TEST(OutfmtReal, ExactTiesRoundToEven) {
  std::mt19937_64 rng(7);
  std::vector<double> ties = {0.125, 2.5, 12345.5, 0.5, 1.5, 0.375, 125.0, 1e23, 5e-324};
  for (int i = 0; i < 3000; ++i)
    ties.push_back(std::ldexp(static_cast<double>(rng() >> (11 + rng() % 30)),
                              -static_cast<int>(rng() % 40)));
  for (double v : ties) {
    for (int p = 0; p <= 24; ++p) {
      for (const char *pattern : {"%%.%de", "%%.%df", "%%.%dg"}) {
        char format[16];
        std::snprintf(format, sizeof format, pattern, p);
        check_runtime_format(format, v);
      }
    }
  }
}

// %#g of values just below and at powers of ten, where rounding may carry into a new exponent
// and glibc keeps fewer digits than the C standard asks for.
TEST(OutfmtReal, AlternateGeneralAtPowersOfTenMatchesGlibc) {
  std::vector<double> values;
  for (int k = -7; k <= 25; ++k) {
    const double p = std::pow(10.0, k);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY),
                                 p * (1 - 1e-9), p * (1 - 4e-4),
                                 static_cast<float>(p * (1 - 1e-7))});
  }
  for (int precision = 0; precision <= 20; ++precision) {
    for (const char *pattern : {"%%#.%dg", "%%#12.%dG", "%%.%dg"}) {
      char format[16];
      std::snprintf(format, sizeof format, pattern, precision);
      for (double v : values) check_runtime_format(format, v);
    }
  }
}

// ---- Floats: the %e/%E path of their own -------------------------------------------------------

// Floats where that path can go wrong: zero and -0, subnormals, the ends of the range, infinities
// and NaNs of both signs, values next to powers of ten (the decimal exponent, and roundings that
// carry into the next one), exact ties (rounded to even; 123455 and 0.0123455 are ties the path
// hands on to the conversions for doubles), and a sample of all bit patterns.
std::vector<float> float_edge_values() {
  std::vector<float> v = {0.0f, 1.0f, 0.1f, 9.99996f, 9.9999999e7f, 1.03125f, 12345.5f,
                          123455.0f, 1.5f, 2.5f, 0.0123455f, 3.0517578125e-5f, 0.5f, 1e-10f,
                          FLT_MIN, FLT_MAX, FLT_TRUE_MIN, FLT_MIN / 2, 3 * FLT_TRUE_MIN,
                          std::nextafter(FLT_MIN, 0.0f), std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::bit_cast<float>(0x7f800001u)};
  for (int k = -45; k <= 38; ++k) {
    const float p = std::pow(10.0f, static_cast<float>(k));
    v.insert(v.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY)});
  }
  std::mt19937 rng(28);
  for (int i = 0; i < 20000; ++i) v.push_back(std::bit_cast<float>(static_cast<uint32_t>(rng())));
  const size_t positives = v.size();
  for (size_t i = 0; i < positives; ++i) v.push_back(-v[i]);
  return v;
}

// Every %e/%E conversion the translators print floats with.
TEST(OutfmtFloat, TranslatorConversionsMatchPrintf) {
  for (float f : float_edge_values()) {
    CHECK_LIKE_PRINTF(f, "%12.4E|%14.5E|%13.5E|%13.4E|%14.4E", f, f, f, f, f);
    CHECK_LIKE_PRINTF(f, "%12.5E|%11.3E|%16.4E|%15.4E|%15.6E", f, f, f, f, f);
    CHECK_LIKE_PRINTF(f, "%14.4e|%15.8E|%14.7E|%16.7E|%16.5E", f, f, f, f, f);
    CHECK_LIKE_PRINTF(f, "%9.3E|%15.5E|%14.6E|%11.5E|%11.4E", f, f, f, f, f);
  }
}

// The other precisions and flags of the path (compile-time formats and, for every flag set, run-
// time ones, which take it out of line), narrow fields, and the conversions a float takes
// widened (a precision above 8, %f, %g).
TEST(OutfmtFloat, FlagsPrecisionsAndOtherConversionsMatchPrintf) {
  const std::vector<float> values = float_edge_values();
  for (size_t i = 0; i < values.size(); i += 7) {
    const float f = values[i];
    CHECK_LIKE_PRINTF(f, "%E|%e|%.0E|%#.0E|%.1E|%.2e|%.3E|%.6E|%.7e|%.8E|%.9E|%.12E", f, f, f, f,
                      f, f, f, f, f, f, f, f);
    CHECK_LIKE_PRINTF(f, "%-12.4E|%+12.4E|% 12.4E|%012.4E|%+-14.5E|%#12.4E|%3.1E|%1.0E", f, f, f,
                      f, f, f, f, f);
    CHECK_LIKE_PRINTF(f, "%8.2g|%8.4f|%12.4G|%f", f, f, f, f);
  }
  for (const std::string &flags : flag_sets("-+ #0"))
    for (const char *width : {"", "5", "12", "16"})
      for (const char *precision : {"", ".0", ".4", ".8"})
        for (const char *conversion : {"e", "E"}) {
          const std::string format = "%" + flags + width + precision + conversion;
          for (size_t i = 0; i < values.size(); i += 97)
            check_runtime_format(format.c_str(), values[i]);
        }
}

// A field that does not fit the window goes to the conversions for doubles, which store what
// fits and count the rest, as snprintf does.
TEST(OutfmtFloat, TruncatedLikeSnprintf) {
  const float v = -1.234567e-8f;
  const std::string expected = printf_text("%12.4E|%15.8E", v, v);
  for (size_t cap = 0; cap <= expected.size(); ++cap) {
    char actual[64];
    std::memset(actual, '#', sizeof actual);
    EXPECT_EQ(m2t::format_to(cap == 0 ? nullptr : actual, cap, "%12.4E|%15.8E", v, v),
              expected.size());
    EXPECT_EQ(std::string(actual, cap), expected.substr(0, cap));
    EXPECT_EQ(actual[cap], '#') << "wrote past " << cap;
  }
}

// ---- Integers, characters, texts ----------------------------------------------------------------

TEST(OutfmtInteger, MatchesPrintf) {
  std::vector<long long> values = {0, 1, -1, 7, -7, 42, 99999, 100000, 999999, 1000000, INT_MAX,
                                   INT_MIN, INT_MAX - 1, INT_MIN + 1};
  std::mt19937 rng(3);
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<int32_t>(rng()) >> (rng() % 32));
  for (long long value : values) {
    const int v = static_cast<int>(value);
    CHECK_LIKE_PRINTF(value, "%10d", v);
    CHECK_LIKE_PRINTF(value, "%8d", v);
    CHECK_LIKE_PRINTF(value, "%d", v);
    CHECK_LIKE_PRINTF(value, "%5d", v);
    CHECK_LIKE_PRINTF(value, "%6.6d", v);
    CHECK_LIKE_PRINTF(value, "%8.8d", v);
    CHECK_LIKE_PRINTF(value, "%3.3d", v);
    CHECK_LIKE_PRINTF(value, "%-10d|", v);
    CHECK_LIKE_PRINTF(value, "%+d", v);
    CHECK_LIKE_PRINTF(value, "% d", v);
    CHECK_LIKE_PRINTF(value, "%05d", v);
    CHECK_LIKE_PRINTF(value, "%+08d", v);
    CHECK_LIKE_PRINTF(value, "%-+8d|", v);
    CHECK_LIKE_PRINTF(value, "%.0d|%5.0d", v, v);
    CHECK_LIKE_PRINTF(value, "%i", v);
    CHECK_LIKE_PRINTF(value, "%8d-%7d", v, -v / 3);
    const unsigned u = static_cast<unsigned>(v);
    CHECK_LIKE_PRINTF(value, "%u|%012u|%.12u", u, u, u);
  }
}

// Run-time formats, so that combinations the compiler warns about for printf ('0' with a
// precision, '+' on %u) are covered too.
TEST(OutfmtInteger, FlagWidthPrecisionCombinationsMatchPrintf) {
  const long long values[] = {0, 1, -1, 42, -42, 123456, INT_MAX, INT_MIN, LLONG_MIN, LLONG_MAX};
  for (const std::string &flags : flag_sets("-+ 0"))
    for (const char *width : {"", "1", "6", "12", "25"})
      for (const char *precision : {"", ".", ".0", ".1", ".5", ".12"})
        for (const std::string conversion : {"d", "i", "u", "ld", "lu"}) {
          const std::string format = "%" + flags + width + precision + conversion + "|";
          for (long long value : values) {
            if (conversion == "ld")
              check_runtime_format(format.c_str(), static_cast<long>(value));
            else if (conversion == "lu")
              check_runtime_format(format.c_str(), static_cast<unsigned long>(value));
            else if (conversion == "u")
              check_runtime_format(format.c_str(), static_cast<unsigned>(value));
            else
              check_runtime_format(format.c_str(), static_cast<int>(value));
          }
        }
}

TEST(OutfmtInteger, SixtyFourBitMatchesPrintf) {
  const long long values[] = {0, -1, LONG_MIN, LONG_MAX, INT_MIN - 1LL, 12345678901234LL};
  for (long long value : values) {
    const long l = static_cast<long>(value);
    const int64_t i64 = value;
    const unsigned long ul = static_cast<unsigned long>(value);
    CHECK_LIKE_PRINTF(value, "%ld|%9ld|%-22ld|%+025ld|%.20ld", l, l, l, l, l);
    const unsigned long long ull = ul;
    CHECK_LIKE_PRINTF(value, "%lld|%li|%lu|%llu|%30lu", value, i64, ul, ull, ul);
  }
  // A narrower type is widened for a wider conversion, as printf would take the promoted value.
  const short s = -300;
  const unsigned char uc = 200;
  CHECK_LIKE_PRINTF(static_cast<long long>(s), "%d|%ld|%u", s, static_cast<long>(s), uc);
}

TEST(OutfmtText, StringsAndCharactersMatchPrintf) {
  const std::string long_text(100, 'x');
  const char *texts[] = {"", "a", "stress", "plastic", "abcdefgh", long_text.c_str()};
  for (const char *t : texts) {
    const std::string s = t;
    CHECK_LIKE_PRINTF(s, "%-7s|", t);
    CHECK_LIKE_PRINTF(s, "%s|", t);
    CHECK_LIKE_PRINTF(s, "%.80s|", t);
    CHECK_LIKE_PRINTF(s, "%7s|%-8s|", t, t);
    CHECK_LIKE_PRINTF(s, "%.3s|%10.3s|%-10.3s|%.0s|", t, t, t, t);
  }
  for (int c : std::initializer_list<int>{'a', 'Z', ' ', '%', 0, -1, 200}) {
    CHECK_LIKE_PRINTF(static_cast<long long>(c), "%c|%3c|%-3c|", c, c, c);
    const char ch = static_cast<char>(c);
    CHECK_LIKE_PRINTF(static_cast<long long>(c), "%c%c", ch, 'x');
  }
}

TEST(OutfmtText, NullStringPrintsAsGlibcDoes) {
  const char *volatile null_text = nullptr;
  const char *t = null_text;
  for (const char *format : {"%s", "%10s", "%-8s|", "%.3s", "%.5s", "%.6s", "%.7s"}) {
    char expected[64];
    const int n = std::snprintf(expected, sizeof expected, format, t);
    char actual[64];
    const size_t m = m2t::format_to(actual, sizeof actual, m2t::runtime_format(format), t);
    EXPECT_EQ(std::string(expected, n), std::string(actual, m)) << format;
  }
}

TEST(OutfmtText, StringViewStopsAtItsEndAndAtNul) {
  const char block[] = {'a', 'b', 'c', 'd', '\0', 'e', 'f'};  // a fixed-width field, no NUL at end
  char buf[64];
  size_t n = m2t::format_to(buf, sizeof buf, "[%s][%.2s][%-6s]", std::string_view(block, 3),
                            std::string_view(block, 3), std::string_view(block + 5, 2));
  EXPECT_EQ(std::string(buf, n), "[abc][ab][ef    ]");
  n = m2t::format_to(buf, sizeof buf, "[%s][%.2s]", std::string_view(block, 7), block + 5);
  EXPECT_EQ(std::string(buf, n), "[abcd][ef]");
  const std::string owned = "owned";
  n = m2t::format_to(buf, sizeof buf, "%8s|", owned);
  EXPECT_EQ(std::string(buf, n), "   owned|");
}

// ---- Literals, truncation, run-time formats -----------------------------------------------------

TEST(OutfmtFormat, LiteralTextAndPercent) {
  CHECK_LIKE_PRINTF(0LL, "no conversions\n");
  CHECK_LIKE_PRINTF(0LL, "%%");
  CHECK_LIKE_PRINTF(5LL, "100%% of %d%%%%, %%d%c%%", 5, 'x');
  CHECK_LIKE_PRINTF(0LL, "\n\n dt of cycle%8d is controlled by %s%10d of part%10d\n", 123456,
                    "shell", 42, 7);
  CHECK_LIKE_PRINTF(0LL, "%s.%d.%3.3d %s", "abc", 12, 3, "def");
}

TEST(OutfmtFormat, TruncatesLikeSnprintfAndReturnsFullLength) {
  const double v = -1.234567e-8;
  char expected[64];
  const int full = std::snprintf(expected, sizeof expected, "%15.8E|%8d|%s", v, 42, "tail");
  for (size_t cap : std::initializer_list<size_t>{0, 1, 5, 15, 16, 20, 30, size_t(full), 64}) {
    char actual[64];
    std::memset(actual, '#', sizeof actual);
    const size_t n =
        m2t::format_to(cap == 0 ? nullptr : actual, cap, "%15.8E|%8d|%s", v, 42, "tail");
    EXPECT_EQ(n, static_cast<size_t>(full));
    const size_t stored = std::min(cap, n);
    EXPECT_EQ(std::string(actual, stored), std::string(expected, stored)) << cap;
    if (stored < sizeof actual) {
      EXPECT_EQ(actual[stored], '#') << "wrote past " << cap;
    }
  }
}

TEST(OutfmtFormat, RuntimeFormatBuiltByTheProgram) {
  char row_format[32];
  std::snprintf(row_format, sizeof row_format, "%%9d     %%.%ds\n", 70);
  const std::string title = std::string(75, 'T');
  char buf[128];
  const size_t n = m2t::format_to(buf, sizeof buf, m2t::runtime_format(row_format), 17, title);
  EXPECT_EQ(std::string(buf, n), "       17     " + std::string(70, 'T') + "\n");
}

// A faulty run-time format prints what it could, then the rest of the format as it stands.
TEST(OutfmtFormat, FaultyRuntimeFormatIsWrittenAsItStands) {
  struct Case {
    const char *format;
    const char *expected;
  };
  const Case cases[] = {
      {"%d %y %d", "1 %y %d"},        // unknown conversion
      {"%d %x", "1 %x"},              // not supported
      {"%d|%s|", "1|%s|"},            // argument does not fit
      {"%d %d %d", "1 %d %d"},        // a real does not fit %d
      {"%d %f %d", "1 2.500000 %d"},  // too few arguments
      {"100%% %q and %%", "100% %q and %%"},
      {"%5.2c|", "%5.2c|"},           // precision not allowed
      {"%#d", "%#d"},                 // flag not allowed
      {"%lc", "%lc"},                 // length not allowed
      {"%.401f", "%.401f"},           // real precision above the limit
      {"%99999999999d", "%99999999999d"},
      {"end %", "end %"},
      {"%d only", "1 only"},          // more arguments than conversions: the rest is ignored
  };
  for (const Case &c : cases) {
    char buf[64];
    const size_t n = m2t::format_to(buf, sizeof buf, m2t::runtime_format(c.format), 1, 2.5);
    EXPECT_EQ(std::string(buf, n), c.expected) << c.format;
  }
}

// ---- OutputFile ---------------------------------------------------------------------------------

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/outfmt_test_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = name;
  }
  void TearDown() override { std::remove(path_.c_str()); }

  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string path_;
};

// Enough lines to cross the buffer several times, a field wider than the buffer, and raw writes
// of both sizes: the file holds exactly what snprintf gives for the same calls.
TEST_F(OutputFileTest, WritesExactlyWhatPrintfWould) {
  m2t::OutputFile out;
  ASSERT_TRUE(out.open(path_.c_str()));
  EXPECT_TRUE(out.is_open());
  std::string expected;
  std::mt19937 rng(11);
  for (int i = 0; i < 60000; ++i) {
    const float a = std::bit_cast<float>(static_cast<uint32_t>(rng()) & 0x7f7fffffu);
    const double b = -static_cast<double>(a) / 3;
    const int id = static_cast<int>(rng() % 100000);
    out.print(" %8d%15.8E%12.4E%-7s|%g\n", id, a, b, "solid", b);
    expected += printf_text(" %8d%15.8E%12.4E%-7s|%g\n", id, a, b, "solid", b);
    if (i % 1000 == 0) {
      out.write("raw\n", 4);
      expected += "raw\n";
    }
  }
  out.print("%3000000d|\n", 5);
  expected += std::string(2999999, ' ') + "5|\n";
  const std::string big(m2t::OutputFile::kBufferSize + 17, 'b');
  out.write(big.data(), big.size());
  expected += big;
  out.print("%s", "end\n");
  expected += "end\n";
  EXPECT_TRUE(out.close());
  EXPECT_EQ(out.error(), 0);
  EXPECT_FALSE(out.is_open());
  const std::string written = contents();
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

TEST_F(OutputFileTest, FailedWriteIsReportedByClose) {
  {
    m2t::OutputFile out;
    ASSERT_TRUE(out.open("/dev/full"));
    out.print("%12.4E\n", 1.0);
    EXPECT_FALSE(out.close());
    EXPECT_EQ(out.error(), ENOSPC);
  }
  {  // a failure while the buffer is written out in the middle of the output
    m2t::OutputFile out;
    ASSERT_TRUE(out.open("/dev/full"));
    for (int i = 0; i < 200000; ++i) out.print("%8d%15.8E\n", i, 0.5);
    EXPECT_FALSE(out.close());
    EXPECT_EQ(out.error(), ENOSPC);
  }
}

TEST_F(OutputFileTest, OpenFailureAndUseWithoutFile) {
  m2t::OutputFile out;
  EXPECT_TRUE(out.close());  // nothing opened, nothing lost
  EXPECT_FALSE(out.open("/nonexistent-dir/glstat"));
  EXPECT_FALSE(out.is_open());
  EXPECT_EQ(out.error(), ENOENT);

  m2t::OutputFile unused;
  unused.print("%d\n", 1);
  EXPECT_FALSE(unused.close());
  EXPECT_EQ(unused.error(), EBADF);
}

TEST_F(OutputFileTest, TruncatesAndDestructorFlushes) {
  {
    std::ofstream(path_) << "old contents that must go away";
  }
  {
    m2t::OutputFile out;
    ASSERT_TRUE(out.open(path_.c_str()));
    out.print("%5d\n", 12);
  }
  EXPECT_EQ(contents(), "   12\n");
}

TEST_F(OutputFileTest, MovesOwnership) {
  m2t::OutputFile first;
  ASSERT_TRUE(first.open(path_.c_str()));
  first.print("a%d", 1);
  m2t::OutputFile second(std::move(first));
  EXPECT_FALSE(first.is_open());  // NOLINT(bugprone-use-after-move): moved-from state is defined
  EXPECT_TRUE(second.is_open());
  second.print("b%d", 2);

  const std::string other = path_ + ".other";
  m2t::OutputFile third;
  ASSERT_TRUE(third.open(other.c_str()));
  third.print("c");
  third = std::move(second);  // closes other, takes over path_
  third.print("d\n");
  EXPECT_TRUE(third.close());
  EXPECT_EQ(contents(), "a1b2d\n");
  std::ifstream in(other);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "c");
  std::remove(other.c_str());
}

// Full buffers are written by a thread of the file's own while formatting goes on: moving the
// file with a block in flight loses nothing, and a failed file leaves no error behind for the
// next one opened on the same object.
TEST_F(OutputFileTest, BlocksInFlightSurviveMovesAndFailuresDoNotCarryOver) {
  const std::string line(99, 'x');
  m2t::OutputFile first;
  ASSERT_TRUE(first.open("/dev/full"));
  for (int i = 0; i < 30000; ++i) first.print("%s\n", line.c_str());  // about 3 buffers
  EXPECT_FALSE(first.close());
  EXPECT_EQ(first.error(), ENOSPC);

  ASSERT_TRUE(first.open(path_.c_str()));
  EXPECT_EQ(first.error(), 0);
  std::string expected;
  for (int i = 0; i < 25000; ++i) {
    first.print("%5d%s\n", i, line.c_str());
    expected += printf_text("%5d%s\n", i, line.c_str());
  }
  m2t::OutputFile second(std::move(first));
  for (int i = 25000; i < 50000; ++i) {
    second.print("%5d%s\n", i, line.c_str());
    expected += printf_text("%5d%s\n", i, line.c_str());
  }
  m2t::OutputFile third;
  third = std::move(second);
  third.print("end\n");
  expected += "end\n";
  EXPECT_TRUE(third.close());
  EXPECT_EQ(third.error(), 0);
  EXPECT_TRUE(contents() == expected);
}

// ---- Long-running check, run by hand: --gtest_also_run_disabled_tests ---------------------------

// 65536 floats of every binary exponent (evenly spread plus random) in the conversions with the
// most digits; about a minute.
TEST(OutfmtReal, DISABLED_FloatsOfEveryExponentMatchPrintf) {
  std::mt19937 rng(5);
  for (uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (uint32_t i = 0; i < 65536; ++i) {
      const uint32_t mantissa = i % 2 == 0 ? i << 7 : static_cast<uint32_t>(rng()) & 0x7fffff;
      const double v = std::bit_cast<float>(exponent << 23 | mantissa);
      CHECK_LIKE_PRINTF(v, "%12.4E", v);
      CHECK_LIKE_PRINTF(v, "%14.5E", v);
      CHECK_LIKE_PRINTF(v, "%15.8E", v);
      CHECK_LIKE_PRINTF(v, "%10.3E", v);
    }
  }
}

}  // namespace
