// mirbdiff_values.cpp -- chunked reads of two variables and the comparison of their elements.
#include "tools/mirbdiff_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "mirb/mirb.h"

namespace tools {
namespace {

constexpr int64_t kChunk = 4096;  // elements read from each side at a time
constexpr int kR4 = 9;
constexpr int kR8 = 10;

double real_at(int base, const unsigned char *element) {
  if (base == kR4) {
    float value;
    std::memcpy(&value, element, sizeof value);
    return value;
  }
  double value;
  std::memcpy(&value, element, sizeof value);
  return value;
}

}  // namespace

bool reals_agree(double a, double b, const Tolerance &tolerance) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return true;
  // An infinity agrees only with itself, whatever the relative tolerance makes of |b|.
  if (std::isinf(a) || std::isinf(b)) return false;
  // Any comparison with a NaN is false.
  return std::fabs(a - b) <= tolerance.absolute + tolerance.relative * std::fabs(b);
}

ValueComparison compare_values(
    const VariableSide &a, const VariableSide &b, int base, int64_t count,
    const Tolerance &tolerance,
    const std::function<void(int64_t index, const unsigned char *, const unsigned char *)> &differ) {
  const size_t size = static_cast<size_t>(mirb_util_id2size(base));
  const bool real = base == kR4 || base == kR8;
  const size_t chunk = static_cast<size_t>(std::clamp<int64_t>(count, 1, kChunk));
  std::vector<unsigned char> first(chunk * size), second(chunk * size);
  ValueComparison result;
  while (result.read < count) {
    const int64_t want = std::min(static_cast<int64_t>(chunk), count - result.read);
    // Read as stored: no conversion, and a final link is read as a link.
    const int64_t got_a = mirb_lread(a.handle, base, a.path.c_str(), result.read, want, first.data());
    const int64_t got_b =
        mirb_lread(b.handle, base, b.path.c_str(), result.read, want, second.data());
    const int64_t both = std::max<int64_t>(0, std::min(got_a, got_b));
    for (int64_t i = 0; i < both; ++i) {
      const unsigned char *x = first.data() + i * size;
      const unsigned char *y = second.data() + i * size;
      const bool agree = real ? reals_agree(real_at(base, x), real_at(base, y), tolerance)
                              : std::memcmp(x, y, size) == 0;
      if (agree) continue;
      ++result.differing;
      differ(result.read + i, x, y);
    }
    result.read += both;
    if (got_a != want || got_b != want) {
      result.short_side = got_a != want ? 0 : 1;
      break;
    }
  }
  return result;
}

}  // namespace tools
