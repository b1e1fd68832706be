// outfmt_bench.cpp -- cost per value of the output engine against snprintf, for the conversions
// that fill most result files: %12.4E, %13.5E, %14.5E and %15.8E of float values passed as float
// and as double, and %10d of entity ids (and, as a worst case, of integers of random length); and
// a whole line of them.
//
// Each benchmark formats a fixed set of 4096 values into a small buffer; items/s is values (or,
// for the whole line, lines) per second, so the time per item of an engine benchmark divided into
// that of its snprintf twin is the speed-up. Run with --benchmark_repetitions=10
// --benchmark_report_aggregates_only=true and compare the "_min" lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "translate/outfmt.h"

namespace {

constexpr size_t kValues = 4096;

// Floats as result files hold them: mostly of moderate size, either sign, some exact zeros.
const std::vector<float> &float_values() {
  static const std::vector<float> values = [] {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::vector<float> v(kValues);
    for (float &x : v) {
      const float f = mantissa(rng) * std::pow(10.0f, static_cast<float>(exponent(rng)));
      x = rng() % 16 == 0 ? 0.0f : rng() % 2 ? f : -f;
    }
    return v;
  }();
  return values;
}

// The same values widened, as the translators pass the reals they read as double.
const std::vector<double> &widened_values() {
  static const std::vector<double> values(float_values().begin(), float_values().end());
  return values;
}

// Entity ids as result files list them: ascending, so that neighbours have the same length.
const std::vector<int> &id_values() {
  static const std::vector<int> values = [] {
    std::vector<int> v(kValues);
    for (size_t i = 0; i < kValues; ++i) v[i] = 100001 + 7 * static_cast<int>(i);
    return v;
  }();
  return values;
}

// Integers of any length and sign in random order: the worst case for branch prediction.
const std::vector<int> &mixed_int_values() {
  static const std::vector<int> values = [] {
    std::mt19937 rng(2);
    std::vector<int> v(kValues);
    for (int &x : v) x = static_cast<int>(rng() >> (rng() % 31)) * (rng() % 2 ? 1 : -1);
    return v;
  }();
  return values;
}

// The machine is shared: with --benchmark_repetitions, the fastest run is the one least disturbed.
double fastest(const std::vector<double> &runs) {
  return *std::min_element(runs.begin(), runs.end());
}

// The value sets by the names the benchmarks' arguments use.
const std::vector<float> &floats = float_values();
const std::vector<double> &reals = widened_values();
const std::vector<int> &ids = id_values();
const std::vector<int> &mixed = mixed_int_values();

constexpr size_t kBuffer = 128;

// Calls format_one(buffer, i) for every value index i, kValues items per iteration.
template <class FormatOne>
void format_every_value(benchmark::State &state, FormatOne format_one) {
  char buf[kBuffer];
  for (auto _ : state)
    for (size_t i = 0; i < kValues; ++i) {
      benchmark::DoNotOptimize(format_one(buf, i));
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * kValues);
}

// One benchmark pair per format; the format is a literal in both, as at a translator's call, and
// the arguments are expressions of the value index i over the sets above.
#define OUTFMT_BENCH_PAIR(name, format, ...)                                                  \
  void BM_Engine_##name(benchmark::State &state) {                                           \
    format_every_value(state, [](char *buf, size_t i) {                                       \
      return m2t::format_to(buf, kBuffer, format, __VA_ARGS__);                               \
    });                                                                                       \
  }                                                                                           \
  BENCHMARK(BM_Engine_##name)->ComputeStatistics("min", fastest);                            \
  void BM_Snprintf_##name(benchmark::State &state) {                                         \
    format_every_value(state, [](char *buf, size_t i) {                                       \
      return std::snprintf(buf, kBuffer, format, __VA_ARGS__);                                \
    });                                                                                       \
  }                                                                                           \
  BENCHMARK(BM_Snprintf_##name)->ComputeStatistics("min", fastest);

// snprintf takes a float widened to double in either case; the engine has a path of its own for
// the %E of a float.
OUTFMT_BENCH_PAIR(E12_4_float, "%12.4E", floats[i])
OUTFMT_BENCH_PAIR(E13_5_float, "%13.5E", floats[i])
OUTFMT_BENCH_PAIR(E14_5_float, "%14.5E", floats[i])
OUTFMT_BENCH_PAIR(E15_8_float, "%15.8E", floats[i])
OUTFMT_BENCH_PAIR(E12_4_double, "%12.4E", reals[i])
OUTFMT_BENCH_PAIR(E13_5_double, "%13.5E", reals[i])
OUTFMT_BENCH_PAIR(E14_5_double, "%14.5E", reals[i])
OUTFMT_BENCH_PAIR(E15_8_double, "%15.8E", reals[i])
OUTFMT_BENCH_PAIR(d10_ids, "%10d", ids[i])
OUTFMT_BENCH_PAIR(d10_mixed, "%10d", mixed[i])
// A whole result line as nodal and element files write them: an id and three reals (items/s
// counts lines here).
OUTFMT_BENCH_PAIR(line, " %8d%15.8E%12.4E%12.4E\n", ids[i], floats[i], floats[kValues - 1 - i],
                  floats[(i + 7) % kValues])

}  // namespace
