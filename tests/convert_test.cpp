// convert_test.cpp -- tests of the choice of conversion routine and of every routine's results.
//
// One table of cases: stored kind, size and byte order, wanted kind and size, the stored values
// and the values expected back. The stored bytes are made from native values, reversed per
// element for the other byte order, and placed at odd addresses; the results are decoded from
// native bytes of the wanted type.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "mirb/format/convert.h"

namespace mirb {
namespace {

// A value as written in the table: an integer of any sign and width, or a real.
struct Num {
  // Tells which of the next two fields holds the value. The constructor fills exactly one of them
  // and leaves the other at zero.
  bool real = false;
  // 128 bits hold the whole signed and unsigned 64-bit ranges at once, so -1 and 2^64 - 1 stay
  // different values here although their 64-bit patterns are the same.
  __int128 integer = 0;
  double value = 0;

  // The sign follows the argument's own type: an int -1 is stored as -1, a uint64_t with all bits
  // set as 2^64 - 1. A float widens to double exactly, and a character such as '/' counts as an
  // integer.
  template <typename T>
  Num(T v) {  // NOLINT: implicit, so the table can list plain literals
    if constexpr (std::is_floating_point_v<T>) {
      real = true;
      value = v;
    } else {
      integer = v;
    }
  }

  // An integer never equals a real, so Num(1) and Num(1.0) differ. Reals are compared by bit
  // pattern because == on doubles would accept 0.0 where the table expects -0.0, and would reject
  // a NaN equal in every bit.
  bool operator==(const Num &other) const {
    if (real != other.real) return false;
    if (!real) return integer == other.integer;
    return std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(other.value);
  }
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison. Streams
// have no standard output for __int128, so the magnitude goes out as uint64_t. The negation is
// done in 128 bits first, so even kI64Min gives 2^63 without overflow.
void PrintTo(const Num &num, std::ostream *os) {
  // Hexadecimal shows every bit of a real, so two neighbouring values that decimal output would
  // round to the same text can be told apart. The stream is then set back for whatever is printed
  // next.
  if (num.real) {
    *os << std::hexfloat << num.value << std::defaultfloat;
  } else if (num.integer < 0) {
    *os << '-' << static_cast<uint64_t>(-num.integer);
  } else {
    *os << static_cast<uint64_t>(num.integer);
  }
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The native bytes of an element of the given kind and size.
std::vector<unsigned char> encode(const Num &num, char kind, int size) {
  std::vector<unsigned char> bytes(size);
  if (kind == 'R' && size == 4) {
    // No precision is lost for table values that began as floats: 0.1f widened to double in Num
    // comes back here as the same float. A double literal would be rounded at this point, before
    // the routine under test sees it.
    const float f = static_cast<float>(num.value);
    std::memcpy(bytes.data(), &f, 4);
  } else if (kind == 'R') {
    // A real that is not 4 bytes is taken to be 8, so size must be 8 here.
    std::memcpy(bytes.data(), &num.value, 8);
  } else {
    // The cast is modulo 2^64 and gives the two's complement pattern, so negative numbers need no
    // case of their own.
    const auto bits = static_cast<uint64_t>(num.integer);
    // Byte i of the value, counted from the least significant, goes to the front on a
    // little-endian machine and to the back otherwise. With size 2, 0x1234 becomes 34 12 or 12 34.
    // Bits above the size fall away, which is how I*3 and the other odd widths are made; size may
    // not exceed 8, or the shift would reach 64.
    for (int i = 0; i < size; ++i) bytes[kLittleEndian ? i : size - 1 - i] = bits >> (8 * i);
  }
  return bytes;
}

// The inverse of encode, for bytes already in the machine's order. The kind decides how the top
// bit is read: only 'I' is signed, other integer kinds come back as zero or above.
Num decode(const unsigned char *bytes, char kind, int size) {
  if (kind == 'R' && size == 4) {
    float f;
    std::memcpy(&f, bytes, 4);
    // Widening is exact, so an R*4 result is compared with the table's static_cast<double>(0.1f),
    // not with the double 0.1.
    return static_cast<double>(f);
  }
  if (kind == 'R') {
    double d;
    std::memcpy(&d, bytes, 8);
    return d;
  }
  uint64_t bits = 0;
  // Each byte is widened before the shift; as a promoted int, a shift of 32 or more would be
  // undefined.
  for (int i = 0; i < size; ++i) bits |= uint64_t{bytes[kLittleEndian ? i : size - 1 - i]} << (8 * i);
  // Sign extension for narrow integers: for I*2 the bytes of 0xFFFE have bit 15 set, so bits 16 to
  // 63 are filled with ones and the value reads as -2. At size 8 nothing is left to fill and the
  // shift by 64 would be undefined, hence the size test.
  if (kind == 'I' && size < 8 && (bits >> (8 * size - 1)) & 1) bits |= ~uint64_t{0} << (8 * size);
  // Both arms are made Num separately. A bare conditional would convert the signed arm to uint64_t
  // and turn -1 into 2^64 - 1.
  return kind == 'I' ? Num(static_cast<int64_t>(bits)) : Num(bits);
}

// Order is relative to the machine running the test, so the same rows serve little-endian and
// big-endian hosts.
enum Order { kSame, kOther };
// Three of the four outcomes return a null pointer. The error value separates kCopy from the other
// two, and the printed text separates kRefuse from kUnsupported.
enum Outcome {
  kConvert,      // a routine
  kCopy,         // nullptr, error 0: the bytes are the result
  kRefuse,       // nullptr, error 1, the refusal message on standard output
  kUnsupported,  // nullptr, error 1, nothing printed: sizes no type or field has
};

// The rows of the table are positional initialisers, so a field added or moved here changes the
// meaning of every row.
struct Case {
  const char *routine;  // the routine the choice should fall on, for messages
  char stored_kind;
  int stored_size;
  Order order;
  char wanted_kind;
  int wanted_size;
  Outcome outcome;
  // Values are paired with expected by index, and each must be representable in the stored type.
  // Both lists stay empty where no conversion takes place.
  std::vector<Num> stored;
  // Written as the wanted kind reads them: the bytes of an I*4 -1 taken as U*4 are expected as
  // 4294967295.
  std::vector<Num> expected;
};

// Consecutive values from first upwards: ramp(-18, 37) runs from -18 to 18. The lengths in use, 37
// and 41, are odd, so a routine that works in blocks of 2, 4, 8 or 16 also has a remainder to
// convert.
std::vector<Num> ramp(int64_t first, int count) {
  std::vector<Num> values;
  for (int i = 0; i < count; ++i) values.push_back(first + i);
  return values;
}

// The 32-bit limits are held in 64 bits so that the table can step just outside them; kI32Min - 1
// or kI32Max + 1 would overflow in int32_t.
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
// Held in 64 bits so that kU32Max + 1 is 4294967296 and does not wrap to 0.
constexpr uint64_t kU32Max = 4294967295u;
constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();
// Its low 32 bits are all zero, so a narrowing that merely dropped the high bytes would give 0,
// where the I*4 rows expect kI32Max, or kI32Min for the negative.
constexpr int64_t k2e40 = int64_t{1} << 40;
constexpr double kInf = std::numeric_limits<double>::infinity();

const std::vector<Case> &cases() {
  // Two groups of rows need working out. A U*8 of 2^32 wanted as I*4 follows the unsigned rule: a
  // dropped byte is not zero, the result is all ones, and I*4 reads that as -1. Among the reals,
  // 0x1.fffffefp+127 lies below the midpoint between FLT_MAX and 2^128 and rounds down to FLT_MAX,
  // while 0x1.ffffffp+127 is that midpoint and, ties going to even, becomes infinity.
  static const std::vector<Case> table = {
      // Signed widening: sign extension; one byte has no order.
      {"_i1_i2", 'I', 1, kSame, 'I', 2, kConvert, {-128, -1, 0, 127}, {-128, -1, 0, 127}},
      {"_i1_i4", 'I', 1, kSame, 'I', 4, kConvert, {-128, -1, 127}, {-128, -1, 127}},
      {"_i1_i8", 'I', 1, kSame, 'I', 8, kConvert, {-128, -1, 127}, {-128, -1, 127}},
      {"_i1_i4", 'I', 1, kOther, 'I', 4, kConvert, {-7, 100}, {-7, 100}},
      {"_i2_i4", 'I', 2, kSame, 'I', 4, kConvert, {-32768, -2, 32767}, {-32768, -2, 32767}},
      {"_i2_i8", 'I', 2, kSame, 'I', 8, kConvert, {-32768, -2, 32767}, {-32768, -2, 32767}},
      {"_i4_i8", 'I', 4, kSame, 'I', 8, kConvert, {kI32Min, -5, kI32Max}, {kI32Min, -5, kI32Max}},
      {"_i2_i4_swap", 'I', 2, kOther, 'I', 4, kConvert, {-2, 0x1234, -32768}, {-2, 0x1234, -32768}},
      {"_i2_i8_swap", 'I', 2, kOther, 'I', 8, kConvert, {-2, 32767}, {-2, 32767}},
      {"_i4_i8_swap", 'I', 4, kOther, 'I', 8, kConvert, {kI32Min, 0x01020304}, {kI32Min, 0x01020304}},
      {"_i4_i8_swap", 'I', 4, kOther, 'I', 8, kConvert, ramp(-18, 37), ramp(-18, 37)},
      // Signed narrowing: saturation at the target's minimum and maximum.
      {"_i2_i1", 'I', 2, kSame, 'I', 1, kConvert, {-32768, -129, -128, -5, 127, 128, 32767},
       {-128, -128, -128, -5, 127, 127, 127}},
      {"_i4_i1", 'I', 4, kSame, 'I', 1, kConvert, {-100000, -129, -128, 127, 128}, {-128, -128, -128, 127, 127}},
      {"_i8_i1", 'I', 8, kSame, 'I', 1, kConvert, {kI64Min, -129, -128, 127, 128, kI64Max},
       {-128, -128, -128, 127, 127, 127}},
      {"_i4_i2", 'I', 4, kSame, 'I', 2, kConvert, {-32769, -32768, -1, 32767, 32768},
       {-32768, -32768, -1, 32767, 32767}},
      {"_i8_i2", 'I', 8, kSame, 'I', 2, kConvert, {kI64Min, -32769, -32768, 32767, 32768, kI64Max},
       {-32768, -32768, -32768, 32767, 32767, 32767}},
      {"_i8_i4", 'I', 8, kSame, 'I', 4, kConvert,
       {k2e40, -k2e40, -5, kI32Min - 1, kI32Min, kI32Max, kI32Max + 1},
       {kI32Max, kI32Min, -5, kI32Min, kI32Min, kI32Max, kI32Max}},
      {"_i8_i4", 'I', 8, kSame, 'I', 4, kConvert, ramp(kI32Max - 20, 41),
       [] { auto v = ramp(kI32Max - 20, 21); v.resize(41, kI32Max); return v; }()},
      {"_i2_i1_swap", 'I', 2, kOther, 'I', 1, kConvert, {-129, -3, 128}, {-128, -3, 127}},
      {"_i4_i1_swap", 'I', 4, kOther, 'I', 1, kConvert, {-129, 0x7F, 0x180}, {-128, 127, 127}},
      {"_i8_i1_swap", 'I', 8, kOther, 'I', 1, kConvert, {kI64Min, 9, 0x100}, {-128, 9, 127}},
      {"_i4_i2_swap", 'I', 4, kOther, 'I', 2, kConvert, {-32769, 0x1234, 32768}, {-32768, 0x1234, 32767}},
      {"_i8_i2_swap", 'I', 8, kOther, 'I', 2, kConvert, {-k2e40, -2, k2e40}, {-32768, -2, 32767}},
      {"_i8_i4_swap", 'I', 8, kOther, 'I', 4, kConvert, {k2e40, -k2e40, -5}, {kI32Max, kI32Min, -5}},
      // Same sizes: copied in the machine's order, reversed in the other (in every family).
      {"copy", 'I', 1, kSame, 'I', 1, kCopy, {-5}, {-5}},
      {"copy", 'I', 1, kOther, 'I', 1, kCopy, {-5}, {-5}},
      {"copy", 'I', 4, kSame, 'I', 4, kCopy, {kI32Min, -5}, {kI32Min, -5}},
      {"copy", 'U', 8, kSame, 'U', 8, kCopy, {kU64Max}, {kU64Max}},
      {"copy", 'I', 4, kSame, 'U', 4, kCopy, {-1}, {kU32Max}},
      {"_i2_i2_swap", 'I', 2, kOther, 'I', 2, kConvert, {0x1234, -2}, {0x1234, -2}},
      {"_i4_i4_swap", 'I', 4, kOther, 'I', 4, kConvert, {0x01020304, -2}, {0x01020304, -2}},
      {"_i8_i8_swap", 'I', 8, kOther, 'I', 8, kConvert, {0x0102030405060708, -2}, {0x0102030405060708, -2}},
      {"_i2_i2_swap", 'U', 2, kOther, 'U', 2, kConvert, {0xFEDC}, {0xFEDC}},
      {"_i4_i4_swap", 'U', 4, kOther, 'I', 4, kConvert, {kU32Max}, {-1}},
      {"_i8_i8_swap", 'U', 8, kOther, 'U', 8, kConvert, {kU64Max - 1}, {kU64Max - 1}},
      // Unsigned widening: zero extension.
      {"_u1_u2", 'U', 1, kSame, 'U', 2, kConvert, {0, 255}, {0, 255}},
      {"_u1_u4", 'U', 1, kSame, 'U', 4, kConvert, {0, 255}, {0, 255}},
      {"_u1_u8", 'U', 1, kSame, 'U', 8, kConvert, {0, 255}, {0, 255}},
      {"_u1_u8", 'U', 1, kOther, 'U', 8, kConvert, {200}, {200}},
      {"_u2_u4", 'U', 2, kSame, 'U', 4, kConvert, {1, 65535}, {1, 65535}},
      {"_u2_u4", 'U', 2, kSame, 'U', 4, kConvert, ramp(65535 - 36, 37), ramp(65535 - 36, 37)},
      {"_u2_u8", 'U', 2, kSame, 'U', 8, kConvert, {1, 65535}, {1, 65535}},
      {"_u4_u8", 'U', 4, kSame, 'U', 8, kConvert, {7, kU32Max}, {7, kU32Max}},
      {"_u2_u4_swap", 'U', 2, kOther, 'U', 4, kConvert, {0x1234, 65535}, {0x1234, 65535}},
      {"_u2_u8_swap", 'U', 2, kOther, 'U', 8, kConvert, {0x1234, 65535}, {0x1234, 65535}},
      {"_u4_u8_swap", 'U', 4, kOther, 'U', 8, kConvert, {0x01020304, kU32Max}, {0x01020304, kU32Max}},
      // Unsigned narrowing: all ones when a dropped high-order byte is not zero.
      {"_u2_u1", 'U', 2, kSame, 'U', 1, kConvert, {3, 255, 256, 65535}, {3, 255, 255, 255}},
      {"_u4_u1", 'U', 4, kSame, 'U', 1, kConvert, {300, 255, 0x100000}, {255, 255, 255}},
      {"_u8_u1", 'U', 8, kSame, 'U', 1, kConvert, {kU64Max, 255, 256}, {255, 255, 255}},
      {"_u4_u2", 'U', 4, kSame, 'U', 2, kConvert, {65535, 65536, kU32Max}, {65535, 65535, 65535}},
      {"_u8_u2", 'U', 8, kSame, 'U', 2, kConvert, {65535, 65536, kU64Max}, {65535, 65535, 65535}},
      {"_u8_u4", 'U', 8, kSame, 'U', 4, kConvert, {12, kU32Max, kU32Max + 1, kU64Max}, {12, kU32Max, kU32Max, kU32Max}},
      {"_u2_u1_swap", 'U', 2, kOther, 'U', 1, kConvert, {0x00FF, 0x0100}, {255, 255}},
      {"_u4_u1_swap", 'U', 4, kOther, 'U', 1, kConvert, {0x7F, 0x01000000}, {0x7F, 255}},
      {"_u8_u1_swap", 'U', 8, kOther, 'U', 1, kConvert, {0x7F, uint64_t{1} << 56}, {0x7F, 255}},
      {"_u4_u2_swap", 'U', 4, kOther, 'U', 2, kConvert, {0xABCD, 0x10000}, {0xABCD, 65535}},
      {"_u8_u2_swap", 'U', 8, kOther, 'U', 2, kConvert, {0xABCD, 0x10000}, {0xABCD, 65535}},
      {"_u8_u4_swap", 'U', 8, kOther, 'U', 4, kConvert, {0x89ABCDEF, kU32Max + 1}, {0x89ABCDEF, kU32Max}},
      // Mixed signedness follows the unsigned rules.
      {"_u4_u8", 'I', 4, kSame, 'U', 8, kConvert, {-1}, {kU32Max}},
      {"_u8_u4", 'I', 8, kSame, 'U', 4, kConvert, {-1}, {kU32Max}},
      {"_u8_u4", 'U', 8, kSame, 'I', 4, kConvert, {kU32Max + 1, 5}, {-1, 5}},
      {"_u4_u1", 'U', 4, kSame, 'I', 1, kConvert, {300}, {-1}},
      {"_u1_u2", 'I', 1, kSame, 'U', 2, kConvert, {-1}, {255}},
      {"_u2_u4_swap", 'I', 2, kOther, 'U', 4, kConvert, {-2}, {65534}},
      // Reals: exact widening; narrowing to nearest, beyond the single range to infinity.
      {"_r4_r8", 'R', 4, kSame, 'R', 8, kConvert, {0.1f, -3.5f, FLT_MAX, 0x1p-149f},
       {static_cast<double>(0.1f), -3.5, static_cast<double>(FLT_MAX), 0x1p-149}},
      {"_r8_r4", 'R', 8, kSame, 'R', 4, kConvert,
       {0.1, 1e300, -1e300, 0x1.fffffefp+127, 0x1.ffffffp+127, 1e-50, -0.0},
       {static_cast<double>(0.1f), kInf, -kInf, static_cast<double>(FLT_MAX), kInf, 0.0, -0.0}},
      {"_r4_r8_swap", 'R', 4, kOther, 'R', 8, kConvert, {0.1f, -2.0f}, {static_cast<double>(0.1f), -2.0}},
      {"_r8_r4_swap", 'R', 8, kOther, 'R', 4, kConvert, {0.1, 1e300}, {static_cast<double>(0.1f), kInf}},
      {"_i4_i4_swap", 'R', 4, kOther, 'R', 4, kConvert, {1.5f, -0.1f}, {1.5, static_cast<double>(-0.1f)}},
      {"_i8_i8_swap", 'R', 8, kOther, 'R', 8, kConvert, {1e300, -0.1}, {1e300, -0.1}},
      {"copy", 'R', 4, kSame, 'R', 4, kCopy, {-0.1f}, {static_cast<double>(-0.1f)}},
      {"copy", 'R', 8, kSame, 'R', 8, kCopy, {-0.1}, {-0.1}},
      {"copy", 'L', 1, kOther, 'L', 1, kCopy, {'/'}, {'/'}},
      // Real and integer do not mix.
      {"refused", 'R', 4, kSame, 'I', 4, kRefuse, {}, {}},
      {"refused", 'I', 4, kSame, 'R', 8, kRefuse, {}, {}},
      {"refused", 'U', 2, kOther, 'R', 4, kRefuse, {}, {}},
      {"refused", 'R', 8, kSame, 'L', 1, kRefuse, {}, {}},
      // Framing fields of files declaring 3, 5, 6 or 7 byte widths.
      {"I*3 -> I*8", 'I', 3, kSame, 'I', 8, kConvert, {-1, 8388607, -8388608}, {-1, 8388607, -8388608}},
      {"I*3 -> I*8 swap", 'I', 3, kOther, 'I', 8, kConvert, {-1, 0x123456, -8388608}, {-1, 0x123456, -8388608}},
      {"I*5 -> I*1 swap", 'I', 5, kOther, 'I', 1, kConvert, {200, -200, 5}, {127, -128, 5}},
      {"I*6 -> I*1", 'I', 6, kSame, 'I', 1, kConvert, {3, -(int64_t{1} << 47)}, {3, -128}},
      {"I*7 -> I*8 swap", 'I', 7, kOther, 'I', 8, kConvert, {(int64_t{1} << 55) - 1, -3}, {(int64_t{1} << 55) - 1, -3}},
      {"U*5 -> U*4", 'U', 5, kSame, 'U', 4, kConvert, {kU32Max, kU32Max + 1}, {kU32Max, kU32Max}},
      {"no such sizes", 'I', 8, kSame, 'I', 3, kUnsupported, {}, {}},
      {"no such sizes", 'I', 16, kSame, 'I', 8, kUnsupported, {}, {}},
  };
  return table;
}

TEST(Conversion, ChoiceAndResultOfEveryRoutine) {
  // The opposite order is formed below as 1 - same_order, which relies on the two orders being
  // coded 0 and 1.
  const int same_order = machine_byte_order();
  for (const Case &c : cases()) {
    SCOPED_TRACE(testing::Message() << c.routine << ": " << c.stored_kind << '*' << c.stored_size
                                    << (c.order == kSame ? " same order" : " other order") << " -> "
                                    << c.wanted_kind << '*' << c.wanted_size);
    // Neither expected value, so a choice that returns without setting the error fails the check
    // below.
    int error = -1;
    // GoogleTest allows one capture of standard output at a time, so it is ended right after the
    // call, before any check can leave the loop.
    testing::internal::CaptureStdout();
    const ConvFn routine = GetConversionFunction(c.order == kSame ? same_order : 1 - same_order,
                                                 c.stored_kind, c.stored_size, c.wanted_kind,
                                                 c.wanted_size, &error);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (c.outcome == kRefuse) {
      // The whole output must match, so the message has to appear exactly once, with its newline.
      EXPECT_EQ(printed, "VIRAR Error: cannot convert between real and integer types\n");
    } else {
      EXPECT_EQ(printed, "");
    }
    EXPECT_EQ(error, c.outcome == kRefuse || c.outcome == kUnsupported ? 1 : 0);
    EXPECT_EQ(routine != nullptr, c.outcome == kConvert);
    // Rows without a conversion end here. They carry no values, and their sizes, such as I*16, are
    // beyond what encode can build.
    if (c.outcome != kConvert && c.outcome != kCopy) continue;
    ASSERT_EQ(c.stored.size(), c.expected.size());

    // Odd offsets: the routines must not depend on the alignment of either array.
    const int64_t count = static_cast<int64_t>(c.stored.size());
    // One spare byte in front shifts the elements off the allocation's alignment; three I*4 values
    // take 13 bytes, with nothing after the last.
    std::vector<unsigned char> in(1 + count * c.stored_size);
    for (int64_t i = 0; i < count; ++i) {
      std::vector<unsigned char> element = encode(c.stored[i], c.stored_kind, c.stored_size);
      // Reversal is per element, so the array order stays: the I*2 value 0x1234, native 34 12, is
      // stored as 12 34. One-byte elements do not change.
      if (c.order == kOther) std::reverse(element.begin(), element.end());
      std::copy(element.begin(), element.end(), in.begin() + 1 + i * c.stored_size);
    }
    // The fill makes an element that was never written visible: 0xA5 reads as -91 in I*1, whereas
    // a zero fill would pass for the rows expecting 0.
    std::vector<unsigned char> out(3 + count * c.wanted_size, 0xA5);
    if (routine) {
      // The last argument counts elements, not bytes.
      routine(in.data() + 1, out.data() + 3, count);
    } else {
      // A plain copy gives the right result only between equal sizes; otherwise the memcpy would
      // not fit the output laid out above. The copy rows in the other byte order all have one-byte
      // elements, so they need no reversal.
      ASSERT_EQ(c.stored_size, c.wanted_size);
      std::memcpy(out.data() + 3, in.data() + 1, count * c.stored_size);
    }
    std::vector<Num> results;
    for (int64_t i = 0; i < count; ++i)
      results.push_back(decode(out.data() + 3 + i * c.wanted_size, c.wanted_kind, c.wanted_size));
    // Compares lengths and then elements through Num's equality, so a wrong sign of zero or a
    // wrong signedness also fails.
    EXPECT_EQ(results, c.expected);
  }
}

}  // namespace
}  // namespace mirb
