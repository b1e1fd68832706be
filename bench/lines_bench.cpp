// lines_bench.cpp -- the cost per line of printing into a result file (OutputFile, written to
// /dev/null) and into a block of lines formatted apart (LineBlock, cleared now and then): a
// nodout line, an id and twelve %12.4E values of floats. items/s is lines per second. Run with
// --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and compare the "_min" lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "translate/line_block.h"
#include "translate/outfile.h"

namespace {

constexpr size_t kLines = 4096;

const std::vector<float> &values() {
  static const std::vector<float> v = [] {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-1e4f, 1e4f);
    std::vector<float> x(kLines + 12);
    for (float &f : x) f = value(rng);
    return x;
  }();
  return v;
}

template <class Out>
void print_lines(Out &out) {
  const std::vector<float> &v = values();
  for (size_t i = 0; i < kLines; ++i) {
    out.print("%9ld%13.4E", static_cast<int64_t>(100000 + i), v[i]);
    for (size_t c = 1; c < 12; ++c) out.print("%12.4E", v[i + c]);
    out.print("\n");
  }
}

double fastest(const std::vector<double> &runs) { return *std::min_element(runs.begin(), runs.end()); }

void BM_OutputFile_nodout_line(benchmark::State &state) {
  m2t::OutputFile out;
  if (!out.open("/dev/null")) return state.SkipWithError("/dev/null cannot be opened");
  for (auto _ : state) print_lines(out);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_OutputFile_nodout_line)->ComputeStatistics("min", fastest);

void BM_LineBlock_nodout_line(benchmark::State &state) {
  m2t::LineBlock block;
  for (auto _ : state) {
    block.clear();
    print_lines(block);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LineBlock_nodout_line)->ComputeStatistics("min", fastest);

}  // namespace
