// write_bench.cpp -- speed and memory of the writer.
//
// SmallVariables writes the shape of a long solver run: state directories d000001, d000002, ...,
// each with 20 R*4 variables of 10 elements, and a symbol table after every state (mode 1, so
// the index is pruned as it goes). SmallVariablesPeakMemory writes the same in a child process
// and reports the child's peak resident set: with pruning it must not grow with the number of
// states. LargeArray writes one 100 MB R*4 variable (in one call, or appended in 1 MiB pieces)
// against FwriteBaseline, a plain fwrite of the same bytes.
//
// ContinuedStates writes the same states into a file continued with mode 2 (READWRITE), where
// the index is kept whole: each symbol table must cost what it lists, not the size of the
// index, so the time per state of the last 5,000 of 50,000 states equals that of the first 5,000.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kVariablesPerState = 20;
constexpr int kElements = 10;
constexpr size_t kLargeBytes = 100'000'000;

// Writes states first .. last of small variables into `handle`, flushing after each. False on
// failure.
bool write_state_range(int handle, int first, int last) {
  float values[kElements] = {};
  char dir[32], name[16];
  bool ok = true;
  for (int s = first; s <= last && ok; ++s) {
    std::snprintf(dir, sizeof dir, "/glstat/d%6.6d", s);
    ok = mirb_cd(handle, dir) == 1;
    for (int v = 0; v < kVariablesPerState && ok; ++v) {
      values[0] = static_cast<float>(s);
      std::snprintf(name, sizeof name, "var%02d", v);
      ok = mirb_write(handle, 18, name, kElements, values) == kElements;
    }
    ok = ok && mirb_flush(handle) == 0;
  }
  return ok;
}

// Writes `states` state directories of small variables, flushing after each. False on failure.
bool write_states(const std::string &path, int states) {
  const int handle = mirb_open(path.c_str(), WRITEONLY);
  if (handle < 0) return false;
  const bool ok = write_state_range(handle, 1, states);
  return mirb_close(handle) == 1 && ok;
}

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void SmallVariables(benchmark::State &state) {
  const int states = static_cast<int>(state.range(0));
  testdb::TempDir dir;
  for (auto _ : state)
    if (!write_states(dir / "small", states)) state.SkipWithError("writing failed");
  state.counters["variables/s"] = benchmark::Counter(
      static_cast<double>(states) * kVariablesPerState, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(SmallVariables)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Peak resident set (MiB) of a child process that runs `work`.
template <typename Work>
double child_peak_mib(Work work) {
  const pid_t child = fork();
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void SmallVariablesPeakMemory(benchmark::State &state) {
  const int states = static_cast<int>(state.range(0));
  testdb::TempDir dir;
  double peak = 0, baseline = 0;
  for (auto _ : state) {
    baseline = child_peak_mib([] { return true; });
    peak = child_peak_mib([&] { return write_states(dir / "small", states); });
    if (peak < 0) state.SkipWithError("writing failed");
  }
  state.counters["peak_MiB"] = peak;
  state.counters["baseline_MiB"] = baseline;
}
BENCHMARK(SmallVariablesPeakMemory)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A file made with one state, then continued in mode 2 with state.range(0) more, flushed after
// each; the time per state of the first and of the last 5,000 of them (microseconds).
void ContinuedStates(benchmark::State &state) {
  const int states = static_cast<int>(state.range(0));
  constexpr int kWindow = 5'000;
  if (states < 2 * kWindow) return state.SkipWithError("needs at least two windows of states");
  testdb::TempDir dir;
  const std::string path = dir / "continued";
  double first = 0, last = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool ok = write_states(path, 1);
    state.ResumeTiming();
    const int handle = mirb_open(path.c_str(), READWRITE);
    ok = ok && handle >= 0;
    const double t0 = now_seconds();
    ok = ok && write_state_range(handle, 2, 1 + kWindow);
    const double t1 = now_seconds();
    ok = ok && write_state_range(handle, 2 + kWindow, 1 + states - kWindow);
    const double t2 = now_seconds();
    ok = ok && write_state_range(handle, 2 + states - kWindow, 1 + states);
    const double t3 = now_seconds();
    ok = mirb_close(handle) == 1 && ok;
    if (!ok) state.SkipWithError("writing failed");
    first = (t1 - t0) * 1e6 / kWindow;
    last = (t3 - t2) * 1e6 / kWindow;
  }
  state.counters["first5000_us/state"] = first;
  state.counters["last5000_us/state"] = last;
  state.counters["last/first"] = first > 0 ? last / first : 0;
}
BENCHMARK(ContinuedStates)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(1);

const std::vector<float> &large_array() {
  static const std::vector<float> values(kLargeBytes / sizeof(float), 1.5f);
  return values;
}

// state.range(0): the number of mirb_write calls the array is written in.
void LargeArray(benchmark::State &state) {
  const std::vector<float> &values = large_array();
  const int64_t pieces = state.range(0);
  const int64_t per_piece = static_cast<int64_t>(values.size()) / pieces;
  testdb::TempDir dir;
  const std::string path = dir / "large";
  for (auto _ : state) {
    const int handle = mirb_open(path.c_str(), WRITEONLY);
    bool ok = handle >= 0;
    for (int64_t p = 0; p < pieces && ok; ++p)
      ok = mirb_write(handle, 18, p == 0 ? "array" : "", per_piece,
                      values.data() + p * per_piece) == per_piece;
    if (mirb_close(handle) != 1 || !ok) state.SkipWithError("writing failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * per_piece * pieces * 4);
}
BENCHMARK(LargeArray)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void FwriteBaseline(benchmark::State &state) {
  const std::vector<float> &values = large_array();
  testdb::TempDir dir;
  const std::string path = dir / "plain";
  for (auto _ : state) {
    std::remove(path.c_str());  // as the writer removes an old family before creating it
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(values.data(), sizeof(float), values.size(), file) != values.size() ||
        std::fclose(file) != 0)
      state.SkipWithError("fwrite failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * values.size() * sizeof(float)));
}
BENCHMARK(FwriteBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
