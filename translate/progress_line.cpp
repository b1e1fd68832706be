// progress_line.cpp -- the progress line on a terminal: throttled redraws and the erase.
#include "translate/progress_line.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "translate/state_dirs.h"

namespace m2t {
namespace {

constexpr int64_t kRedrawNanoseconds = 100'000'000;  // at most ten lines a second

struct ProgressLine {
  bool terminal = isatty(STDERR_FILENO) == 1;
  int handle = -1;
  bool shown = false;        // a line is on the terminal
  int64_t last_drawn = -1;   // monotonic time of the last redraw, -1 when none in this kind
  std::vector<std::pair<std::string, int64_t>> totals;  // kind directory, its state count
};

ProgressLine &line() {
  static ProgressLine progress;
  return progress;
}

int64_t now_nanoseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t total_of(ProgressLine &p, const char *kind_dir) {
  for (const auto &[dir, total] : p.totals)
    if (dir == kind_dir) return total;
  p.totals.emplace_back(kind_dir, count_state_dirs(p.handle, kind_dir));
  return p.totals.back().second;
}

}  // namespace

void progress_kind_begins(int handle) {
  ProgressLine &p = line();
  if (!p.terminal) return;
  p.handle = handle;
  p.last_drawn = -1;
  p.totals.clear();
}

void progress_state(const char *kind_dir, int64_t number, int64_t total) {
  ProgressLine &p = line();
  if (!p.terminal) return;
  const int64_t now = now_nanoseconds();
  if (p.last_drawn >= 0 && now - p.last_drawn < kRedrawNanoseconds) return;
  p.last_drawn = now;
  if (total < 0) total = total_of(p, kind_dir);
  const int64_t done = number - 1 < total ? number - 1 : total;
  if (kind_dir[0] == '/') ++kind_dir;
  std::fprintf(stderr, "\r%s: %lld of %lld states done\033[K", kind_dir,
               static_cast<long long>(done), static_cast<long long>(total));
  p.shown = true;
}

void progress_kind_ends() {
  ProgressLine &p = line();
  if (!p.shown) return;
  std::fputs("\r\033[K", stderr);
  p.shown = false;
}

}  // namespace m2t
