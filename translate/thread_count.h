// thread_count.h -- how many threads format the lines of a result file (ordered_print.h).
//
// The count is, in this order of precedence: the one set with set_format_threads (m2t's -t N),
// the environment variable M2T_THREADS (an empty value counts as unset), and the CPUs the process
// may use: those of its affinity mask (sched_getaffinity), fewer where the CPU quota of its
// cgroup, or of one above it (cgroup v2 cpu.max, v1 cpu.cfs_quota_us over cpu.cfs_period_us),
// allows fewer, rounded up. A count is a whole number from 1 to kMaxFormatThreads; 1 formats on
// the converting thread alone.
#ifndef M2T_TRANSLATE_THREAD_COUNT_H
#define M2T_TRANSLATE_THREAD_COUNT_H

#include <string_view>

namespace m2t {

inline constexpr int kMaxFormatThreads = 1024;

// Reads text as a thread count: decimal digits only, from 1 to kMaxFormatThreads. False when it
// is not one.
bool parse_thread_count(const char *text, int &count);

// Sets the count; 0 goes back to M2T_THREADS or the CPUs.
void set_format_threads(int count);

// The count in force. A value of M2T_THREADS that is not a count is ignored here: m2t refuses it
// when it starts (format_threads_from_environment).
int format_threads();

// Checks M2T_THREADS: false, with the offending text in bad, when it is set and not a count.
bool format_threads_from_environment(const char *&bad);

// The CPUs this process may use (see above), at least 1.
int usable_cpus();

// The CPU limit that cgroup quotas put on a process whose /proc/self/mountinfo and
// /proc/self/cgroup read as given: the strictest quota of its cgroup and those above it, in CPUs
// rounded up, under every cgroup file system with the cpu controller; 0 when none limits it.
int cgroup_cpu_limit(std::string_view mountinfo, std::string_view self_cgroup);

}  // namespace m2t

#endif  // M2T_TRANSLATE_THREAD_COUNT_H
