// outfmt_exhaustive.cpp -- every float against glibc: each of the 2^32 bit patterns of a float,
// in each %e/%E conversion the translators print floats with, formatted by the output engine and
// compared with snprintf of the same value passed as double. Too long for the normal suite (some
// minutes on all cores); registered with CTest as disabled, under the label "exhaustive", and run
// by hand from a Release build:
//
//     build-rel/tests/outfmt_exhaustive                 every pattern, every conversion
//     build-rel/tests/outfmt_exhaustive --sample 1000   one pattern in 1000 (spread at random)
//     build-rel/tests/outfmt_exhaustive %12.4E %15.8E   only these conversions
//
// snprintf runs once per magnitude for each precision and case ("%.4E"), on the positive float;
// a conversion's expected field is that text right-justified in its width with blanks, as printf
// pads, and for the negative float the same text after a '-'. (Widths, flags and signs are
// checked against snprintf directly by outfmt_test.) It uses
// every CPU the process may run on, prints the mismatches it finds (the first few of each
// conversion) and the time taken, and exits with status 1 when any was found.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "translate/outfmt.h"

namespace {

constexpr size_t kBuffer = 64;

// One conversion: its text, the plain conversion of its precision and case that snprintf gives
// the digits by, and the engine's call with the format as a literal, as at a translator's call.
struct Conversion {
  const char *format;
  const char *plain;
  int width;
  size_t (*engine)(char *, float);
};

#define ENGINE_CALL(format) \
  [](char *buf, float v) { return m2t::format_to(buf, kBuffer, format, v); }
#define CONVERSION(width, precision, letter)                                              \
  Conversion {                                                                            \
    "%" #width "." #precision #letter, "%." #precision #letter, width,                  \
        ENGINE_CALL("%" #width "." #precision #letter)                                   \
  }

// The %e/%E conversions of floats in the translators.
const Conversion kConversions[] = {
    CONVERSION(12, 4, E), CONVERSION(14, 5, E), CONVERSION(13, 5, E), CONVERSION(13, 4, E),
    CONVERSION(14, 4, E), CONVERSION(12, 5, E), CONVERSION(11, 3, E), CONVERSION(16, 4, E),
    CONVERSION(15, 4, E), CONVERSION(15, 6, E), CONVERSION(14, 4, e), CONVERSION(15, 8, E),
    CONVERSION(14, 7, E), CONVERSION(16, 7, E), CONVERSION(16, 5, E), CONVERSION(9, 3, E),
    CONVERSION(15, 5, E), CONVERSION(14, 6, E), CONVERSION(11, 5, E), CONVERSION(11, 4, E),
};

// The conversions chosen, grouped by their plain conversion.
struct Group {
  const char *plain;
  std::vector<const Conversion *> members;
};

struct Tally {
  std::mutex lock;
  std::vector<uint64_t> mismatches;  // by conversion index
  std::vector<int> reported;
};

constexpr int kReportedPerConversion = 5;

// One conversion of one value against its expected field: `plain` (n bytes) right-justified.
void check_field(const Conversion &c, uint32_t bits, const char *plain, int n, Tally &tally) {
  char expected[kBuffer];
  const int pad = std::max(0, c.width - n);
  std::memset(expected, ' ', static_cast<size_t>(pad));
  std::memcpy(expected + pad, plain, static_cast<size_t>(n));
  char actual[kBuffer];
  const size_t m = c.engine(actual, std::bit_cast<float>(bits));
  if (m == static_cast<size_t>(pad + n) && std::memcmp(actual, expected, m) == 0) return;
  const size_t index = static_cast<size_t>(&c - kConversions);
  std::lock_guard<std::mutex> guard(tally.lock);
  ++tally.mismatches[index];
  if (tally.reported[index]++ < kReportedPerConversion)
    std::printf("%s of 0x%08x: printf \"%.*s\", engine \"%.*s\"\n", c.format, bits, pad + n,
                expected, static_cast<int>(std::min(m, kBuffer)), actual);
}

// The two floats of a magnitude (the bits without the sign): snprintf gives the positive one's
// text; the negative one's is the same after a '-', as printf writes the sign before the digits.
void check_magnitude(uint32_t magnitude, const std::vector<Group> &groups, Tally &tally) {
  const float f = std::bit_cast<float>(magnitude);
  for (const Group &group : groups) {
    char plain[kBuffer];
    plain[0] = '-';
    const int n = std::snprintf(plain + 1, sizeof plain - 1, group.plain, static_cast<double>(f));
    for (const Conversion *c : group.members) {
      check_field(*c, magnitude, plain + 1, n, tally);
      check_field(*c, magnitude | 0x80000000u, plain, n + 1, tally);
    }
  }
}

int cpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

int main(int argc, char **argv) {
  uint64_t sample = 1;
  std::vector<const Conversion *> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--sample" && i + 1 < argc) {
      sample = std::strtoull(argv[++i], nullptr, 10);
      if (sample == 0) sample = 1;
      continue;
    }
    const auto it = std::find_if(std::begin(kConversions), std::end(kConversions),
                                 [&](const Conversion &c) { return arg == c.format; });
    if (it == std::end(kConversions)) {
      std::fprintf(stderr, "unknown conversion or option: %s\n", argv[i]);
      return 2;
    }
    chosen.push_back(it);
  }
  if (chosen.empty())
    for (const Conversion &c : kConversions) chosen.push_back(&c);
  std::vector<Group> groups;
  for (const Conversion *c : chosen) {
    auto g = std::find_if(groups.begin(), groups.end(),
                          [&](const Group &x) { return std::strcmp(x.plain, c->plain) == 0; });
    if (g == groups.end()) g = groups.insert(groups.end(), Group{c->plain, {}});
    g->members.push_back(c);
  }

  Tally tally;
  tally.mismatches.assign(std::size(kConversions), 0);
  tally.reported.assign(std::size(kConversions), 0);
  // Blocks of 2^16 magnitudes handed out in turn; with --sample, one magnitude of each run of
  // `sample`, at an offset that changes from run to run.
  constexpr uint64_t kBlock = uint64_t{1} << 16;
  const uint64_t magnitudes = (uint64_t{1} << 31) / sample;
  const uint64_t patterns = 2 * magnitudes;
  std::atomic<uint64_t> next{0};
  const int threads = cpus();
  const auto begin = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (uint64_t first; (first = next.fetch_add(kBlock)) < magnitudes;)
        for (uint64_t i = first; i < std::min(first + kBlock, magnitudes); ++i) {
          const uint64_t offset = sample == 1 ? 0 : (i * 0x9E3779B97F4A7C15u >> 32) % sample;
          check_magnitude(static_cast<uint32_t>(i * sample + offset), groups, tally);
        }
    });
  for (std::thread &w : workers) w.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  uint64_t total = 0;
  for (const Conversion *c : chosen) {
    const uint64_t bad = tally.mismatches[static_cast<size_t>(c - kConversions)];
    total += bad;
    std::printf("%-7s %llu patterns, %llu mismatches\n", c->format,
                static_cast<unsigned long long>(patterns), static_cast<unsigned long long>(bad));
  }
  std::printf("%s: %zu conversions, %llu patterns each, %d threads, %.1f s\n",
              total == 0 ? "PASSED" : "FAILED", chosen.size(),
              static_cast<unsigned long long>(patterns), threads, seconds);
  return total == 0 ? 0 : 1;
}
