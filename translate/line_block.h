// line_block.h -- a block of lines formatted apart from their file: the memory that a worker
// thread formats a job's lines into (ordered_print.h), to be written to the file later.
//
// Its window is the whole of a buffer that grows as lines come (to twice its size, at least by
// what does not fit) and never shrinks: a block reused for job after job allocates nothing once
// it has held the largest. clear() empties it for the next job. Memory that runs out throws
// std::bad_alloc, as a std::vector would.
#ifndef M2T_TRANSLATE_LINE_BLOCK_H
#define M2T_TRANSLATE_LINE_BLOCK_H

#include <cstddef>

#include "translate/lines.h"

namespace m2t {

class LineBlock final : public Lines {
 public:
  LineBlock() = default;
  ~LineBlock();

  // The lines printed since the last clear().
  const char *data() const { return data_; }
  size_t size() const { return static_cast<size_t>(cur_ - data_); }
  size_t capacity() const { return static_cast<size_t>(end_ - data_); }
  void clear() { cur_ = data_; }

 private:
  bool next_window() override;
  void write_past_window(const char *data, size_t n) override;
  // Makes room for at least n more bytes.
  void grow(size_t n);

  char *data_ = nullptr;  // the buffer: the window runs from data_ to end_
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_LINE_BLOCK_H
