// names.cpp -- the name store: blocks of texts and an open-addressing table of their numbers.
#include "mirb/index/names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace mirb {
namespace {

constexpr size_t kBlockBytes = kNameBlock;
constexpr uint32_t kEmpty = UINT32_MAX;

class NameStore {
 public:
  NameStore() { std::fill(std::begin(recent_), std::end(recent_), kEmpty); }
  ~NameStore() { release_table(); }
  NameStore(const NameStore &) = delete;
  NameStore &operator=(const NameStore &) = delete;

  uint32_t intern(const char *text, size_t length) {
    // The names of a state directory come again in the next one: a name is first looked for
    // among the recent ones, by its length and its first, middle and last bytes.
    const auto byte = [text](size_t i) { return size_t{static_cast<unsigned char>(text[i])}; };
    const size_t place = length * 7 + byte(0) * 3 + byte(length / 2) * 5 + byte(length - 1);
    uint32_t &recent = recent_[place % kRecent];
    if (recent != kEmpty && is(recent, text, length)) return recent;
    recent = find_or_store(text, length);
    return recent;
  }

  void release() {
    std::fill(std::begin(recent_), std::end(recent_), kEmpty);
    release_table();
  }

 private:
  static constexpr size_t kRecent = 64;

  static bool is(uint32_t name, const char *text, size_t length) {
    const char *stored = name_text(name);
    return std::memcmp(stored, text, length) == 0 && stored[length] == '\0';
  }

  uint32_t find_or_store(const char *text, size_t length) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(text, length) & mask;; i = (i + 1) & mask) {
      const uint32_t name = slots_[i];
      if (name == kEmpty) {
        slots_[i] = store(text, length);
        ++count_;
        return slots_[i];
      }
      if (is(name, text, length)) return name;
    }
  }

  void release_table() {
    for (char *block : blocks_) std::free(block);
    blocks_.clear();
    blocks_.shrink_to_fit();
    name_blocks = nullptr;
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
    used_ = kBlockBytes;
  }

  // Eight bytes at a time, each word mixed by a multiplication.
  static size_t hash(const char *text, size_t length) {
    uint64_t h = length * 0x9E3779B97F4A7C15ull;
    for (;; text += 8, length -= 8) {
      uint64_t word = 0;
      std::memcpy(&word, text, std::min<size_t>(length, 8));
      h = (h ^ word) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
      if (length <= 8) break;
    }
    return static_cast<size_t>(h);
  }

  uint32_t store(const char *text, size_t length) {
    if (used_ + length + 1 > kBlockBytes) {
      // Numbers are 32-bit: at most 65535 blocks (4 GiB of distinct names).
      char *block =
          blocks_.size() < 65535 ? static_cast<char *>(std::malloc(kBlockBytes)) : nullptr;
      if (!block) {
        std::fputs("NewMIRBTable: malloc failed\n", stderr);
        std::exit(1);
      }
      try {
        blocks_.push_back(block);
      } catch (const std::bad_alloc &) {
        std::fputs("NewMIRBTable: TO_FREE malloc failed\n", stderr);
        std::exit(1);
      }
      name_blocks = blocks_.data();
      used_ = 0;
    }
    char *to = blocks_.back() + used_;
    std::memcpy(to, text, length);
    to[length] = '\0';
    const uint32_t name = static_cast<uint32_t>((blocks_.size() - 1) * kBlockBytes + used_);
    used_ += length + 1;
    return name;
  }

  void grow() {
    std::vector<uint32_t> old(std::max<size_t>(64, slots_.size() * 2), kEmpty);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (uint32_t name : old) {
      if (name == kEmpty) continue;
      const char *text = name_text(name);
      size_t i = hash(text, std::strlen(text)) & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = name;
    }
  }

  uint32_t recent_[kRecent];  // numbers of recent names, kEmpty where none
  std::vector<char *> blocks_;
  std::vector<uint32_t> slots_;  // numbers of the stored names, kEmpty where free
  size_t count_ = 0;
  size_t used_ = kBlockBytes;  // bytes taken of the last block
};

NameStore &store() {
  static NameStore instance;
  return instance;
}

}  // namespace

char *const *name_blocks = nullptr;

uint32_t intern_name(const char *text, size_t length) { return store().intern(text, length); }
void release_names() { store().release(); }

}  // namespace mirb
