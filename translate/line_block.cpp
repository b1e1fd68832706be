// line_block.cpp -- LineBlock: the growing of its buffer.
#include "translate/line_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace m2t {

namespace {
// The first buffer: a few lines of a small state.
constexpr size_t kFirstCapacity = size_t{64} << 10;
}  // namespace

LineBlock::~LineBlock() { std::free(data_); }

bool LineBlock::next_window() {
  grow(1);
  return true;
}

void LineBlock::write_past_window(const char *data, size_t n) {
  grow(n);
  std::memcpy(cur_, data, n);
  cur_ += n;
}

// realloc: a large buffer is moved by remapping its pages, not by copying them.
void LineBlock::grow(size_t n) {
  const size_t used = size();
  const size_t capacity = std::max({2 * this->capacity(), used + n, kFirstCapacity});
  if (capacity < used + n) throw std::bad_alloc();  // the sum wrapped
  char *grown = static_cast<char *>(std::realloc(data_, capacity));
  if (!grown) throw std::bad_alloc();
  data_ = grown;
  cur_ = grown + used;
  end_ = grown + capacity;
}

}  // namespace m2t
