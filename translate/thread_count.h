// thread_count.h -- how many threads format the lines of a result file (ordered_print.h).
//
// The count is, in this order of precedence: m2t's -t N, the environment variable M2T_THREADS (an
// empty value counts as unset), and the CPUs the process may use: those of its affinity mask
// (sched_getaffinity), fewer where the CPU quota of its cgroup, or of one above it (cgroup v2
// cpu.max, v1 cpu.cfs_quota_us over cpu.cfs_period_us), allows fewer, rounded up. A count is a
// whole number from 1 to kMaxFormatThreads; 1 formats on the converting thread alone. The driver
// keeps the count in the Run (run.h).
#ifndef M2T_TRANSLATE_THREAD_COUNT_H
#define M2T_TRANSLATE_THREAD_COUNT_H

#include <string_view>

namespace m2t {

inline constexpr int kMaxFormatThreads = 1024;

// Reads text as a thread count: decimal digits only, from 1 to kMaxFormatThreads. False when it
// is not one.
bool parse_thread_count(const char *text, int &count);

// The count M2T_THREADS gives: 0 when it is unset or empty, -1 when it is not a count.
int threads_from_environment();

// The CPUs this process may use (see above), at least 1.
int usable_cpus();

// The CPU limit that cgroup quotas put on a process whose /proc/self/mountinfo and
// /proc/self/cgroup read as given: the strictest quota of its cgroup and those above it, in CPUs
// rounded up, under every cgroup file system with the cpu controller; 0 when none limits it.
int cgroup_cpu_limit(std::string_view mountinfo, std::string_view self_cgroup);

}  // namespace m2t

#endif  // M2T_TRANSLATE_THREAD_COUNT_H
