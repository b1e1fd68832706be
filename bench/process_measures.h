// process_measures.h -- what the benchmarks measure of their own process: wall time since a point
// and the resident set.
#ifndef BENCH_PROCESS_MEASURES_H
#define BENCH_PROCESS_MEASURES_H

#include <chrono>
#include <fstream>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The resident set of this process in KiB (VmRSS of /proc/self/status; 0 when unknown).
inline long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

}  // namespace bench

#endif
