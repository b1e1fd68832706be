// names.cpp -- the name store: blocks of texts and an open-addressing table of their numbers.
#include "mirb/index/names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace mirb {
namespace {

constexpr size_t kBlockBits = 16;
constexpr size_t kBlockBytes = size_t{1} << kBlockBits;  // a number is block << 16 | offset
constexpr uint32_t kEmpty = UINT32_MAX;

class NameStore {
 public:
  uint32_t intern(const char *text, size_t length) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(text, length) & mask;; i = (i + 1) & mask) {
      const uint32_t name = slots_[i];
      if (name == kEmpty) {
        slots_[i] = store(text, length);
        ++count_;
        return slots_[i];
      }
      const char *stored = text_of(name);
      if (std::memcmp(stored, text, length) == 0 && stored[length] == '\0') return name;
    }
  }

  const char *text_of(uint32_t name) const {
    return blocks_[name >> kBlockBits].get() + (name & (kBlockBytes - 1));
  }

  void release() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
    used_ = kBlockBytes;
  }

 private:
  static size_t hash(const char *text, size_t length) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }

  uint32_t store(const char *text, size_t length) {
    if (used_ + length + 1 > kBlockBytes) {
      char *block = static_cast<char *>(std::malloc(kBlockBytes));
      if (!block) {
        std::fputs("NewMIRBTable: malloc failed\n", stderr);
        std::exit(1);
      }
      blocks_.emplace_back(block);
      used_ = 0;
    }
    char *to = blocks_.back().get() + used_;
    std::memcpy(to, text, length);
    to[length] = '\0';
    const uint32_t name = static_cast<uint32_t>(((blocks_.size() - 1) << kBlockBits) | used_);
    used_ += length + 1;
    return name;
  }

  void grow() {
    std::vector<uint32_t> old(std::max<size_t>(64, slots_.size() * 2), kEmpty);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (uint32_t name : old) {
      if (name == kEmpty) continue;
      const char *text = text_of(name);
      size_t i = hash(text, std::strlen(text)) & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = name;
    }
  }

  struct FreeBlock {
    void operator()(char *block) const { std::free(block); }
  };
  std::vector<std::unique_ptr<char, FreeBlock>> blocks_;
  std::vector<uint32_t> slots_;  // numbers of the stored names, kEmpty where free
  size_t count_ = 0;
  size_t used_ = kBlockBytes;  // bytes taken of the last block
};

NameStore &store() {
  static NameStore instance;
  return instance;
}

}  // namespace

uint32_t intern_name(const char *text, size_t length) { return store().intern(text, length); }
const char *name_text(uint32_t name) { return store().text_of(name); }
void release_names() { store().release(); }

}  // namespace mirb
