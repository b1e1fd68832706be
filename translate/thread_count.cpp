// thread_count.cpp -- the thread count: its parsing, M2T_THREADS, the affinity mask and the
// cgroup CPU quotas.
#include "translate/thread_count.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace m2t {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool has_item(std::string_view list, std::string_view item) {
  const std::vector<std::string_view> items = split(list, ',');
  return std::find(items.begin(), items.end(), item) != items.end();
}

std::string read_text_file(const std::string &path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// CPUs that quota microseconds in each period of period microseconds allow, rounded up; 0 for
// no limit.
int cpus_of(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<int>(std::min<long long>((quota + period - 1) / period, kMaxFormatThreads));
}

// The quota of the cgroup in directory dir: cgroup v2's cpu.max ("max 100000", "150000 100000")
// or v1's two files.
int quota_in(const std::string &dir, bool v2) {
  long long quota = 0, period = 0;
  if (v2) {
    std::istringstream max(read_text_file(dir + "/cpu.max"));
    std::string first;
    if (!(max >> first >> period) || first == "max") return 0;
    quota = std::atoll(first.c_str());
  } else {
    std::istringstream(read_text_file(dir + "/cpu.cfs_quota_us")) >> quota;
    std::istringstream(read_text_file(dir + "/cpu.cfs_period_us")) >> period;
  }
  return cpus_of(quota, period);
}

// The strictest quota from the cgroup at path (as /proc/self/cgroup names it) up to the root of
// the file system mounted at point, whose own root is the cgroup mount_root.
int strictest_quota(std::string_view path, std::string_view mount_root, std::string_view point,
                    bool v2) {
  if (mount_root != "/") {
    if (!path.starts_with(mount_root)) return 0;  // not below this mount
    path.remove_prefix(mount_root.size());
  }
  std::string dir = std::string(point) + std::string(path);
  while (dir.size() > point.size() && dir.back() == '/') dir.pop_back();
  int limit = 0;
  for (;;) {
    const int here = quota_in(dir, v2);
    if (here > 0 && (limit == 0 || here < limit)) limit = here;
    if (dir.size() <= point.size()) return limit;
    dir.erase(dir.rfind('/'));
  }
}

}  // namespace

bool parse_thread_count(const char *text, int &count) {
  int n = 0;
  if (!*text) return false;
  for (const char *p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = 10 * n + (*p - '0');
    if (n > kMaxFormatThreads) return false;
  }
  if (n < 1) return false;
  count = n;
  return true;
}

int threads_from_environment() {
  const char *text = std::getenv("M2T_THREADS");
  int count;
  if (!text || !*text) return 0;
  return parse_thread_count(text, count) ? count : -1;
}

int usable_cpus() {
  int cpus = 1;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = std::max(CPU_COUNT(&set), 1);
  const int quota = cgroup_cpu_limit(read_text_file("/proc/self/mountinfo"),
                                     read_text_file("/proc/self/cgroup"));
  if (quota > 0) cpus = std::min(cpus, quota);
  return std::min(cpus, kMaxFormatThreads);
}

int cgroup_cpu_limit(std::string_view mountinfo, std::string_view self_cgroup) {
  int limit = 0;
  for (std::string_view mount : split(mountinfo, '\n')) {
    // "id parent major:minor root point options [optional...] - fstype source super-options"
    const size_t dash = mount.find(" - ");
    if (dash == std::string_view::npos) continue;
    const std::vector<std::string_view> fields = split(mount.substr(0, dash), ' ');
    const std::vector<std::string_view> tail = split(mount.substr(dash + 3), ' ');
    if (fields.size() < 5 || tail.size() < 3) continue;
    const bool v2 = tail[0] == "cgroup2";
    if (!v2 && !(tail[0] == "cgroup" && has_item(tail[2], "cpu"))) continue;
    // "hierarchy:controllers:path"; v2's has no controllers.
    for (std::string_view line : split(self_cgroup, '\n')) {
      const std::vector<std::string_view> parts = split(line, ':');
      if (parts.size() < 3 || parts[0].empty()) continue;
      if (v2 ? !(parts[0] == "0" && parts[1].empty()) : !has_item(parts[1], "cpu")) continue;
      const std::string_view path = line.substr(parts[0].size() + parts[1].size() + 2);
      const int here = strictest_quota(path, fields[3], fields[4], v2);
      if (here > 0 && (limit == 0 || here < limit)) limit = here;
    }
  }
  return limit;
}

}  // namespace m2t
