// convert.cpp -- the element conversion routines and the choice of routine for a read.
//
// Every routine is an instance of one of two loop templates, one for integers and one for
// reals: load an element from the stored bytes (reversing them for the other byte order),
// saturate it into the wanted type, store it in native order. Loads and stores go through
// memcpy, so the stored data need not be aligned, and the native-order loops vectorise.
// GetConversionFunction picks the routine from tables keyed by 256 x stored size + wanted size.
#include "mirb/format/convert.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace mirb {
namespace {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "byte order must be little- or big-endian");

constexpr bool is_native_width(int bytes) {
  return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8;
}

// The unsigned integer that holds a field of `Bytes` bytes.
template <int Bytes>
using Bits = std::conditional_t<
    Bytes == 1, uint8_t,
    std::conditional_t<Bytes == 2, uint16_t, std::conditional_t<Bytes == 4, uint32_t, uint64_t>>>;

// The type in which an integer field of `Bytes` bytes is handled.
template <bool Signed, int Bytes>
using Integer = std::conditional_t<Signed, std::make_signed_t<Bits<Bytes>>, Bits<Bytes>>;

template <typename U>
constexpr U reverse_bytes(U value) {
  if constexpr (sizeof(U) == 1) return value;
  if constexpr (sizeof(U) == 2) return __builtin_bswap16(value);
  if constexpr (sizeof(U) == 4) return __builtin_bswap32(value);
  if constexpr (sizeof(U) == 8) return __builtin_bswap64(value);
}

// The bit pattern of one stored field, in the file's byte order when Swap is false, else in
// the other one. Fields of 3, 5, 6 or 7 bytes (framing fields of unusual files) are assembled
// byte by byte.
template <int Bytes, bool Swap>
Bits<Bytes> load_bits(const unsigned char *field) {
  Bits<Bytes> bits = 0;
  if constexpr (is_native_width(Bytes)) {
    std::memcpy(&bits, field, Bytes);
    if constexpr (Swap) bits = reverse_bytes(bits);
  } else {
    constexpr bool least_significant_first = (std::endian::native == std::endian::little) != Swap;
    for (int i = 0; i < Bytes; ++i)
      bits |= Bits<Bytes>{field[least_significant_first ? i : Bytes - 1 - i]} << (8 * i);
  }
  return bits;
}

// One stored integer: sign-extended for a signed odd-width field.
template <bool Signed, int Bytes, bool Swap>
Integer<Signed, Bytes> load_integer(const unsigned char *field) {
  const Bits<Bytes> bits = load_bits<Bytes, Swap>(field);
  if constexpr (Signed && !is_native_width(Bytes)) {
    constexpr int unused = 64 - 8 * Bytes;
    return static_cast<int64_t>(bits << unused) >> unused;
  } else {
    return static_cast<Integer<Signed, Bytes>>(bits);
  }
}

// The value clamped to the range of To, which has the same signedness as From. Signed values
// saturate to the minimum or maximum; unsigned values above the maximum (a dropped high-order
// byte not zero) become all ones. Branch-free, so that narrowing loops vectorise too.
template <typename To, typename From>
To saturate(From value) {
  static_assert(std::is_signed_v<To> == std::is_signed_v<From>);
  if constexpr (sizeof(To) >= sizeof(From)) {
    return value;
  } else {
    constexpr From lowest = std::numeric_limits<To>::min();
    constexpr From highest = std::numeric_limits<To>::max();
    return static_cast<To>(std::clamp(value, lowest, highest));
  }
}

// Converts `count` elements with `one`, which turns the FromBytes bytes of a stored element
// into its native value. Source and destination never overlap.
template <int FromBytes, typename Convert>
inline void convert_run(const unsigned char *__restrict in, unsigned char *__restrict out,
                        int64_t count, Convert one) {
  using To = decltype(one(in));
  for (int64_t i = 0; i < count; ++i) {
    const To value = one(in + i * FromBytes);
    std::memcpy(out + i * sizeof(To), &value, sizeof(To));
  }
}

// The elements go in runs of fixed length: at -O2 the compiler vectorises only loops whose
// trip count is a known multiple of the vector width.
template <int FromBytes, typename Convert>
void convert_all(const void *src, void *dst, int64_t count, Convert one) {
  using To = decltype(one(static_cast<const unsigned char *>(src)));
  constexpr int64_t kRun = 16;
  const auto *in = static_cast<const unsigned char *>(src);
  auto *out = static_cast<unsigned char *>(dst);
  const int64_t whole_runs = count - count % kRun;
  for (int64_t i = 0; i < whole_runs; i += kRun)
    convert_run<FromBytes>(in + i * FromBytes, out + i * sizeof(To), kRun, one);
  convert_run<FromBytes>(in + whole_runs * FromBytes, out + whole_runs * sizeof(To),
                         count - whole_runs, one);
}

// Integers of FromBytes bytes into native integers of ToBytes bytes: sign or zero extension
// when widening, saturation when narrowing, the byte order reversed when Swap.
template <bool Signed, int FromBytes, int ToBytes, bool Swap>
void integers(const void *src, void *dst, int64_t count) {
  convert_all<FromBytes>(src, dst, count, [](const unsigned char *field) {
    return saturate<Integer<Signed, ToBytes>>(load_integer<Signed, FromBytes, Swap>(field));
  });
}

// IEEE reals of one size into the other: exact when widening, rounded to nearest when
// narrowing, with values beyond the single range becoming infinities.
template <typename From, typename To, bool Swap>
void reals(const void *src, void *dst, int64_t count) {
  convert_all<sizeof(From)>(src, dst, count, [](const unsigned char *field) {
    return static_cast<To>(std::bit_cast<From>(load_bits<sizeof(From), Swap>(field)));
  });
}

}  // namespace

// Signed integers, native order.
constexpr ConvFn _i1_i2 = &integers<true, 1, 2, false>;
constexpr ConvFn _i1_i4 = &integers<true, 1, 4, false>;
constexpr ConvFn _i1_i8 = &integers<true, 1, 8, false>;
constexpr ConvFn _i2_i4 = &integers<true, 2, 4, false>;
constexpr ConvFn _i2_i8 = &integers<true, 2, 8, false>;
constexpr ConvFn _i4_i8 = &integers<true, 4, 8, false>;
constexpr ConvFn _i2_i1 = &integers<true, 2, 1, false>;
constexpr ConvFn _i4_i1 = &integers<true, 4, 1, false>;
constexpr ConvFn _i8_i1 = &integers<true, 8, 1, false>;
constexpr ConvFn _i4_i2 = &integers<true, 4, 2, false>;
constexpr ConvFn _i8_i2 = &integers<true, 8, 2, false>;
constexpr ConvFn _i8_i4 = &integers<true, 8, 4, false>;
// Signed integers, other order.
constexpr ConvFn _i2_i4_swap = &integers<true, 2, 4, true>;
constexpr ConvFn _i2_i8_swap = &integers<true, 2, 8, true>;
constexpr ConvFn _i4_i8_swap = &integers<true, 4, 8, true>;
constexpr ConvFn _i2_i1_swap = &integers<true, 2, 1, true>;
constexpr ConvFn _i4_i1_swap = &integers<true, 4, 1, true>;
constexpr ConvFn _i8_i1_swap = &integers<true, 8, 1, true>;
constexpr ConvFn _i4_i2_swap = &integers<true, 4, 2, true>;
constexpr ConvFn _i8_i2_swap = &integers<true, 8, 2, true>;
constexpr ConvFn _i8_i4_swap = &integers<true, 8, 4, true>;
// Same-size byte reversal, for every kind.
constexpr ConvFn _i2_i2_swap = &integers<false, 2, 2, true>;
constexpr ConvFn _i4_i4_swap = &integers<false, 4, 4, true>;
constexpr ConvFn _i8_i8_swap = &integers<false, 8, 8, true>;
// Unsigned integers, native order.
constexpr ConvFn _u1_u2 = &integers<false, 1, 2, false>;
constexpr ConvFn _u1_u4 = &integers<false, 1, 4, false>;
constexpr ConvFn _u1_u8 = &integers<false, 1, 8, false>;
constexpr ConvFn _u2_u4 = &integers<false, 2, 4, false>;
constexpr ConvFn _u2_u8 = &integers<false, 2, 8, false>;
constexpr ConvFn _u4_u8 = &integers<false, 4, 8, false>;
constexpr ConvFn _u2_u1 = &integers<false, 2, 1, false>;
constexpr ConvFn _u4_u1 = &integers<false, 4, 1, false>;
constexpr ConvFn _u8_u1 = &integers<false, 8, 1, false>;
constexpr ConvFn _u4_u2 = &integers<false, 4, 2, false>;
constexpr ConvFn _u8_u2 = &integers<false, 8, 2, false>;
constexpr ConvFn _u8_u4 = &integers<false, 8, 4, false>;
// Unsigned integers, other order.
constexpr ConvFn _u2_u4_swap = &integers<false, 2, 4, true>;
constexpr ConvFn _u2_u8_swap = &integers<false, 2, 8, true>;
constexpr ConvFn _u4_u8_swap = &integers<false, 4, 8, true>;
constexpr ConvFn _u2_u1_swap = &integers<false, 2, 1, true>;
constexpr ConvFn _u4_u1_swap = &integers<false, 4, 1, true>;
constexpr ConvFn _u8_u1_swap = &integers<false, 8, 1, true>;
constexpr ConvFn _u4_u2_swap = &integers<false, 4, 2, true>;
constexpr ConvFn _u8_u2_swap = &integers<false, 8, 2, true>;
constexpr ConvFn _u8_u4_swap = &integers<false, 8, 4, true>;
// Reals.
constexpr ConvFn _r4_r8 = &reals<float, double, false>;
constexpr ConvFn _r8_r4 = &reals<double, float, false>;
constexpr ConvFn _r4_r8_swap = &reals<float, double, true>;
constexpr ConvFn _r8_r4_swap = &reals<double, float, true>;

namespace {

// One line of a selection table; nullptr means that the bytes are copied as they are.
struct Route {
  int key;  // 256 x stored size + wanted size
  ConvFn same_order;
  ConvFn other_order;
};

constexpr int key_of(int stored_size, int wanted_size) { return 256 * stored_size + wanted_size; }

constexpr Route kSignedRoutes[] = {
    {key_of(1, 1), nullptr, nullptr},     {key_of(1, 2), _i1_i2, _i1_i2},
    {key_of(1, 4), _i1_i4, _i1_i4},       {key_of(1, 8), _i1_i8, _i1_i8},
    {key_of(2, 1), _i2_i1, _i2_i1_swap},  {key_of(2, 2), nullptr, _i2_i2_swap},
    {key_of(2, 4), _i2_i4, _i2_i4_swap},  {key_of(2, 8), _i2_i8, _i2_i8_swap},
    {key_of(4, 1), _i4_i1, _i4_i1_swap},  {key_of(4, 2), _i4_i2, _i4_i2_swap},
    {key_of(4, 4), nullptr, _i4_i4_swap}, {key_of(4, 8), _i4_i8, _i4_i8_swap},
    {key_of(8, 1), _i8_i1, _i8_i1_swap},  {key_of(8, 2), _i8_i2, _i8_i2_swap},
    {key_of(8, 4), _i8_i4, _i8_i4_swap},  {key_of(8, 8), nullptr, _i8_i8_swap},
};

constexpr Route kUnsignedRoutes[] = {
    {key_of(1, 1), nullptr, nullptr},     {key_of(1, 2), _u1_u2, _u1_u2},
    {key_of(1, 4), _u1_u4, _u1_u4},       {key_of(1, 8), _u1_u8, _u1_u8},
    {key_of(2, 1), _u2_u1, _u2_u1_swap},  {key_of(2, 2), nullptr, _i2_i2_swap},
    {key_of(2, 4), _u2_u4, _u2_u4_swap},  {key_of(2, 8), _u2_u8, _u2_u8_swap},
    {key_of(4, 1), _u4_u1, _u4_u1_swap},  {key_of(4, 2), _u4_u2, _u4_u2_swap},
    {key_of(4, 4), nullptr, _i4_i4_swap}, {key_of(4, 8), _u4_u8, _u4_u8_swap},
    {key_of(8, 1), _u8_u1, _u8_u1_swap},  {key_of(8, 2), _u8_u2, _u8_u2_swap},
    {key_of(8, 4), _u8_u4, _u8_u4_swap},  {key_of(8, 8), nullptr, _i8_i8_swap},
};

// Reals and links; any size pair not listed is copied.
constexpr Route kRealRoutes[] = {
    {key_of(4, 4), nullptr, _i4_i4_swap},
    {key_of(4, 8), _r4_r8, _r4_r8_swap},
    {key_of(8, 4), _r8_r4, _r8_r4_swap},
    {key_of(8, 8), nullptr, _i8_i8_swap},
};

template <size_t N>
const Route *find_route(const Route (&routes)[N], int key) {
  for (const Route &route : routes)
    if (route.key == key) return &route;
  return nullptr;
}

// Integer fields of 3, 5, 6 or 7 bytes, which only the framing of files with such declared
// widths holds, into native integers of 1, 2, 4 or 8 bytes: routes indexed by
// [stored bytes][log2 of the wanted bytes].
template <bool Signed, int FromBytes>
constexpr Route kOddWidthRoutes[4] = {
    {key_of(FromBytes, 1), &integers<Signed, FromBytes, 1, false>, &integers<Signed, FromBytes, 1, true>},
    {key_of(FromBytes, 2), &integers<Signed, FromBytes, 2, false>, &integers<Signed, FromBytes, 2, true>},
    {key_of(FromBytes, 4), &integers<Signed, FromBytes, 4, false>, &integers<Signed, FromBytes, 4, true>},
    {key_of(FromBytes, 8), &integers<Signed, FromBytes, 8, false>, &integers<Signed, FromBytes, 8, true>},
};

template <bool Signed>
const Route *find_odd_width_route(int stored_size, int wanted_size) {
  if (!is_native_width(wanted_size)) return nullptr;
  const int wanted = std::countr_zero(static_cast<unsigned>(wanted_size));
  switch (stored_size) {
    case 3: return &kOddWidthRoutes<Signed, 3>[wanted];
    case 5: return &kOddWidthRoutes<Signed, 5>[wanted];
    case 6: return &kOddWidthRoutes<Signed, 6>[wanted];
    case 7: return &kOddWidthRoutes<Signed, 7>[wanted];
    default: return nullptr;
  }
}

}  // namespace

int machine_byte_order() { return std::endian::native == std::endian::little ? 1 : 0; }

ConvFn GetConversionFunction(int stored_order, char stored_kind, int stored_size,
                             char wanted_kind, int wanted_size, int *error) {
  *error = 0;
  if ((stored_kind == 'R') != (wanted_kind == 'R')) {
    std::printf("VIRAR Error: cannot convert between real and integer types\n");
    *error = 1;
    return nullptr;
  }
  const int key = key_of(stored_size, wanted_size);
  const Route *route;
  if (stored_kind == 'U' || wanted_kind == 'U') {
    route = find_route(kUnsignedRoutes, key);
    if (!route) route = find_odd_width_route<false>(stored_size, wanted_size);
  } else if (wanted_kind != 'I') {
    route = find_route(kRealRoutes, key);
    if (!route) return nullptr;
  } else {
    route = find_route(kSignedRoutes, key);
    if (!route) route = find_odd_width_route<true>(stored_size, wanted_size);
  }
  if (!route) {
    // Integer sizes no element type or declared field width has: nothing to convert with.
    *error = 1;
    return nullptr;
  }
  return stored_order == machine_byte_order() ? route->same_order : route->other_order;
}

}  // namespace mirb
