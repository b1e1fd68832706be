// children.cpp -- the directories' arrays of entries: their table, lookups, insertion, merging.
#include "mirb/index/children.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mirb/index/tree.h"

namespace mirb {
namespace {

// count sorted numbers, then pending sorted numbers. Removed entries leave a 0 among the sorted
// ones until the next operation other than a removal closes the gaps: a directory emptied entry
// by entry in name order costs O(1) per entry.
struct ChildArray {
  uint32_t *slots;
  uint32_t count;
  uint32_t capacity;
  uint32_t removed;       // zeros among the sorted entries
  uint32_t last_removed;  // the place of the last removal
  uint16_t pending;
  uint16_t generation;
};

// Process-wide: the arrays by number, in chunks of kChunk that never move (number 0 is none),
// and the numbers given back.
constexpr uint32_t kChunk = 1024;
ChildArray *const *chunks = nullptr;  // the table's chunks, for lookups without the table

struct ChildTable {
  ChildTable() = default;
  ~ChildTable() { release(); }
  ChildTable(const ChildTable &) = delete;
  ChildTable &operator=(const ChildTable &) = delete;
  void release() {
    for (uint32_t number = 1; number < used; ++number)
      std::free(all_chunks[number / kChunk][number % kChunk].slots);
    for (ChildArray *chunk : all_chunks) delete[] chunk;
    all_chunks = {};
    used = 1;
    unused = {};
    chunks = nullptr;
  }

  std::vector<ChildArray *> all_chunks;  // each new[]-allocated
  uint32_t used = 1;
  std::vector<uint32_t> unused;
};

ChildTable &table() {
  static ChildTable instance;
  return instance;
}

inline ChildArray &array_of(uint32_t number) { return chunks[number / kChunk][number % kChunk]; }

[[noreturn]] void out_of_memory() {
  std::fputs("NewMIRBTable: malloc failed\n", stderr);
  std::exit(1);
}

// strcmp order of `length` (> 0) characters of `key` against a node's name. Names mostly differ
// in their first byte, compared here without calling into the C library.
int compare(const char *key, size_t length, uint32_t node) {
  const MIRBTable *entry = node_at(node);
  const unsigned char *name = reinterpret_cast<const unsigned char *>(entry->name());
  const unsigned char first = static_cast<unsigned char>(key[0]);
  if (first != name[0]) return first - name[0];
  const size_t other = entry->name_length;
  const int order = std::memcmp(key + 1, name + 1, std::min(length, other) - 1);
  if (order != 0) return order;
  return length < other ? -1 : length > other ? 1 : 0;
}

// The first place in [from, to) whose name is not below the key.
uint32_t lower_bound(const uint32_t *slots, uint32_t from, uint32_t to, const char *key,
                     size_t length) {
  while (from < to) {
    const uint32_t middle = from + (to - from) / 2;
    if (compare(key, length, slots[middle]) > 0)
      from = middle + 1;
    else
      to = middle;
  }
  return from;
}

// A reader asks for the same names, from the same texts, in every state directory, whose entries
// have the same names in the same places; and it visits the state directories one after another,
// their names made in turn in one buffer ("d000001", "d000002", ...). So the place where the same
// text at the same address (told apart by its length and its first and middle bytes, not its last,
// so that the next state directory takes the hint of the last one) belonged last time (found
// there, or missing between two entries), and the place after it, are checked before a search.
// A hint is only a guess, checked by comparisons: hints need no care when directories change, and
// one that fails (another layout, another text at that address) costs a comparison or two. Two
// texts that share a slot miss in every state, so the slots are many more than the few dozen
// names a state's reads and a table's entries ask for (with 256, about three pairs of glstat's
// 39 names shared one, and 2.6 of the 14.8 million lookups of a 200,000-state conversion missed
// their hint; with 4,096, 0.2 million).
constexpr int kHintBits = 12;
constexpr size_t kHints = size_t{1} << kHintBits;
thread_local uint32_t hints[kHints];

size_t hint_of(const char *key, size_t length) {
  const uint64_t text = reinterpret_cast<uintptr_t>(key) ^ (length << 48) ^
                        (uint64_t{static_cast<unsigned char>(key[0])} << 40) ^
                        (uint64_t{static_cast<unsigned char>(key[length / 2])} << 24);
  return static_cast<size_t>((text * 0x9E3779B97F4A7C15ull) >> (64 - kHintBits));
}

// Whether the key belongs at `place` of the sorted entries: *found is set when the entry there
// has its name.
bool belongs_at(const ChildArray &a, uint32_t place, const char *key, size_t length,
                bool *found) {
  if (place > a.count) return false;
  const int order = place < a.count ? compare(key, length, a.slots[place]) : -1;
  *found = order == 0;
  return order == 0 || (order < 0 && (place == 0 || compare(key, length, a.slots[place - 1]) > 0));
}

// Closes the gaps of removed entries.
ChildArray &compact(ChildArray &a) {
  if (a.removed == 0) return a;
  uint32_t *end = std::remove(a.slots, a.slots + a.count, 0u);
  std::memmove(end, a.slots + a.count, sizeof(uint32_t) * a.pending);
  a.count = static_cast<uint32_t>(end - a.slots);
  a.removed = 0;
  return a;
}

// Moves the entries kept out of order into their places, from the end of the array towards its
// start: each is placed by a binary search, and the entries above it move up once, as one block.
void merge_pending(ChildArray &a) {
  if (a.pending == 0) return;
  uint32_t *slots = a.slots;
  thread_local std::vector<uint32_t> pending;
  pending.assign(slots + a.count, slots + a.count + a.pending);
  uint32_t write = a.count + a.pending, below = a.count;
  for (size_t j = pending.size(); j-- > 0;) {
    const MIRBTable *entry = node_at(pending[j]);
    const uint32_t at = lower_bound(slots, 0, below, entry->name(), entry->name_length);
    write -= below - at;
    std::memmove(slots + write, slots + at, sizeof(uint32_t) * (below - at));
    below = at;
    slots[--write] = pending[j];
  }
  a.count += a.pending;
  a.pending = 0;
}

// Entries kept out of order before they are merged: about the square root of twice the entries,
// which balances the moves of inserting into the run against those of merging it. A small
// directory (a state's variables, which a writer enters in its own order) takes each entry into
// its place at once: that moves a few words, and its lookups, which come again in every state,
// then find every entry where the hints look.
constexpr uint32_t kSmallDirectory = 64;
uint32_t pending_limit(uint32_t count) {
  if (count < kSmallDirectory) return 0;
  return std::clamp(static_cast<uint32_t>(std::sqrt(2.0 * count)), 32u, 60000u);
}

// The array of the directory numbered `number` (given a number when it has none), compacted and
// with room for `room` more entries.
ChildArray &array_with_room(uint32_t &number, uint32_t room) {
  ChildTable &all = table();
  if (!number) {
    if (!all.unused.empty()) {
      number = all.unused.back();
      all.unused.pop_back();
    } else {
      if (all.used % kChunk == 0 || all.all_chunks.empty()) {
        all.all_chunks.reserve(all.all_chunks.size() + 1);
        all.all_chunks.push_back(new ChildArray[kChunk]());
        chunks = all.all_chunks.data();
      }
      number = all.used++;
    }
    array_of(number) = ChildArray{};
  }
  ChildArray &a = compact(array_of(number));
  const uint32_t total = a.count + a.pending;
  if (room > a.capacity - total) {
    const uint32_t capacity = std::max(total + room, a.capacity ? 2 * a.capacity : 4);
    void *grown = std::realloc(a.slots, sizeof(uint32_t) * capacity);
    if (!grown) out_of_memory();
    a.slots = static_cast<uint32_t *>(grown);
    a.capacity = capacity;
  }
  return a;
}

}  // namespace

uint32_t ChildRef::find(const char *key, size_t length, uint32_t *place) const {
  if (place) *place = 0;
  if (!number_ || length == 0) return 0;
  const ChildArray &a = compact(array_of(number_));
  const uint32_t total = a.count + a.pending;
  uint32_t &hint = hints[hint_of(key, length)];
  bool found = false;
  uint32_t at = hint;
  if (!belongs_at(a, at, key, length, &found) && !belongs_at(a, ++at, key, length, &found)) {
    at = lower_bound(a.slots, 0, a.count, key, length);
    found = at < a.count && compare(key, length, a.slots[at]) == 0;
  }
  hint = at;
  if (found) return a.slots[at];
  if (place) *place = a.pending == 0 ? at : kUnknownPlace;
  // Not among the sorted entries: perhaps among those that came out of order.
  const uint32_t late = lower_bound(a.slots, a.count, total, key, length);
  return late < total && compare(key, length, a.slots[late]) == 0 ? a.slots[late] : 0;
}

void ChildRef::reserve(uint32_t count) {
  const uint32_t entries = size();
  if (count > entries) array_with_room(number_, count - entries);
}

void ChildRef::append(uint32_t node) {
  if (number_) {
    ChildArray &a = array_of(number_);
    if (a.pending == 0 && a.removed == 0 && a.count < a.capacity) {
      ++a.generation;
      a.slots[a.count++] = node;
      return;
    }
  }
  ChildArray &a = array_with_room(number_, 1);
  if (a.pending != 0) return insert(node);
  ++a.generation;
  a.slots[a.count++] = node;
}

void ChildRef::insert(uint32_t node, uint32_t place) {
  ChildArray &a = array_with_room(number_, 1);
  const uint32_t total = a.count + a.pending;
  ++a.generation;
  const MIRBTable *entry = node_at(node);
  const char *name = entry->name();
  const size_t length = entry->name_length;
  // A place that find gave is taken when it keeps the cost of a growing directory: at the end,
  // or anywhere in a small one.
  if (place != kUnknownPlace && a.pending == 0 && place <= a.count &&
      (place == a.count || a.count < kSmallDirectory)) {
    std::memmove(a.slots + place + 1, a.slots + place, sizeof(uint32_t) * (a.count - place));
    a.slots[place] = node;
    ++a.count;
    return;
  }
  if (a.pending == 0 && (a.count == 0 || compare(name, length, a.slots[a.count - 1]) > 0)) {
    a.slots[a.count++] = node;
    return;
  }
  const uint32_t at = lower_bound(a.slots, a.count, total, name, length);
  std::memmove(a.slots + at + 1, a.slots + at, sizeof(uint32_t) * (total - at));
  a.slots[at] = node;
  if (++a.pending > pending_limit(a.count)) merge_pending(a);
}

void ChildRef::remove(uint32_t node) {
  if (!number_) return;
  ChildArray &a = array_of(number_);
  uint32_t at = a.last_removed + 1;
  if (a.removed > 0) {
    // The removals of a walk over the entries come in name order: look on from the last one.
    while (at < a.count && a.slots[at] != node) ++at;
  }
  if (a.removed == 0 || at >= a.count) {
    merge_pending(compact(a));
    const MIRBTable *entry = node_at(node);
    at = lower_bound(a.slots, 0, a.count, entry->name(), entry->name_length);
    if (at == a.count || a.slots[at] != node) return;
  }
  a.slots[at] = 0;
  a.last_removed = at;
  ++a.removed;
  ++a.generation;
}

const uint32_t *ChildRef::sorted(uint32_t *count) const {
  *count = 0;
  if (!number_) return nullptr;
  ChildArray &a = compact(array_of(number_));
  merge_pending(a);
  *count = a.count;
  return a.slots;
}

uint32_t ChildRef::size() const {
  if (!number_) return 0;
  const ChildArray &a = array_of(number_);
  return a.count + a.pending - a.removed;
}

uint16_t ChildRef::generation() const { return number_ ? array_of(number_).generation : 0; }

void ChildRef::release() {
  if (!number_) return;
  ChildArray &a = array_of(number_);
  std::free(a.slots);
  a = ChildArray{};
  table().unused.push_back(number_);
  number_ = 0;
}

void release_child_arrays() { table().release(); }

}  // namespace mirb
