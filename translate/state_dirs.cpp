// state_dirs.cpp -- next_dir: listing, ordering and entering a kind's state directories.
#include "translate/state_dirs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "mirb/mirb.h"

namespace m2t {
namespace {

bool is_state_name(const char *name) { return name[0] == 'd' && name[1] >= '0' && name[1] <= '9'; }

// The number after the leading d: its decimal digits as far as they go (saturating).
long long state_number(const char *name) { return std::strtoll(name + 1, nullptr, 10); }

bool by_number(const std::pair<long long, char *> &a, const std::pair<long long, char *> &b) {
  return a.first < b.first;
}

// Lists kind_dir once and keeps the names of its state directories; null when there are none.
state_dir_iter *build_iter(int handle, const char *kind_dir) {
  MIRBDir *listing = mirb_opendir(handle, kind_dir);
  if (!listing) return nullptr;
  auto *iter = new state_dir_iter;
  std::vector<size_t> starts;
  char name[64];
  int type_id;
  int64_t length;
  int file_number;
  for (;;) {
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (name[0] == '\0') break;
    if (type_id != 0 || !is_state_name(name)) continue;  // a variable named like a state is none
    starts.push_back(iter->names.size());
    iter->names.insert(iter->names.end(), name, name + std::strlen(name) + 1);
  }
  mirb_closedir(listing);
  if (starts.empty()) {
    delete iter;
    return nullptr;
  }
  // Each name's number is read once, not once per comparison: a kind can have 10^5 states and
  // more. The listing comes in strcmp order, which is already numeric for names of equal width.
  std::vector<std::pair<long long, char *>> numbered;
  numbered.reserve(starts.size());
  for (size_t start : starts) {
    char *name = iter->names.data() + start;
    numbered.emplace_back(state_number(name), name);
  }
  if (!std::is_sorted(numbered.begin(), numbered.end(), by_number))
    std::sort(numbered.begin(), numbered.end(), by_number);
  iter->entries.reserve(numbered.size() + 1);
  for (const auto &entry : numbered) iter->entries.push_back(entry.second);
  iter->entries.push_back(nullptr);
  return iter;
}

}  // namespace

int sorted_dir_comp(const void *a, const void *b) {
  const long long x = state_number(*static_cast<const char *const *>(a));
  const long long y = state_number(*static_cast<const char *const *>(b));
  return (x > y) - (x < y);
}

void release_state_dir_iter(state_dir_iter *iter) { delete iter; }

int64_t count_state_dirs(int handle, const char *kind_dir) {
  state_dir_iter *iter = build_iter(handle, kind_dir);
  const int64_t count = iter ? static_cast<int64_t>(iter->entries.size()) - 1 : 0;
  release_state_dir_iter(iter);
  return count;
}

state_dir_iter *next_dir(int handle, const char *kind_dir, state_dir_iter *iter) {
  if (!iter) {
    iter = build_iter(handle, kind_dir);
    if (!iter) return nullptr;
  }
  // A state that cannot be entered is passed over: staying in the previous directory would
  // write that state's lines again.
  for (;;) {
    const char *entry = iter->entries[static_cast<size_t>(iter->position)];
    if (!entry) {
      release_state_dir_iter(iter);
      return nullptr;
    }
    ++iter->position;
    iter->path.assign(kind_dir).append(1, '/').append(entry);
    if (mirb_cd(handle, iter->path.c_str()) != -1) return iter;
  }
}

}  // namespace m2t
