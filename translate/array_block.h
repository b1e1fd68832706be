// array_block.h -- the per-entity arrays of one state, all of one length, read together.
//
// Many result kinds store a state as a list of variables that each hold one value per entity
// (particle, node, section, wall, ...). An ArrayBlock reads such a list, named once, into one
// buffer: array k starts at k·n. The buffer grows with the largest state seen and is reused for
// every later state, so a translator that keeps the block for its run allocates nothing in its
// state loop.
//
//   ArrayBlock<float> forces({"x_force", "y_force", "z_force"});
//   if (!forces.read(handle, n)) return false;   // a variable absent or shorter than n
//   out.print("%12.4E%12.4E%12.4E\n", forces[0][i], forces[1][i], forces[2][i]);
//
// As with read_array, every variable must be there (for an n of 0 none needs to be), and the
// buffer grows only for variables that hold the n values asked.
//
// Beside it, the reads of metadata lists: read_list (a list of the variable's own length, empty
// when it cannot be read) and read_or_zeros (a list of a known length, zeros when it cannot be
// read), so that later lines never index past what was read.
#ifndef M2T_TRANSLATE_ARRAY_BLOCK_H
#define M2T_TRANSLATE_ARRAY_BLOCK_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "translate/read_values.h"

namespace m2t {

// The number of entities that the length of the variable `name` gives: its length, 0 when it is
// absent, at most INT32_MAX (counts are printed as 32-bit integers).
int32_t entity_count(int handle, const char *name);

// The whole variable `name` in buffer, and its length; 0 (an empty buffer) when it is absent or
// its read comes back short, so that no entity is written without what it needs.
template <class T>
size_t read_list(int handle, const char *name, ArrayBuffer<T> &buffer) {
  if (!read_array(handle, name, buffer)) buffer.resize(0);
  return buffer.size();
}

// count values of `name` in buffer; all zero when it is absent or holds fewer than count. A count
// beyond what a buffer can hold leaves the buffer empty.
template <class T>
void read_or_zeros(int handle, const char *name, size_t count, ArrayBuffer<T> &buffer) {
  if (!read_array(handle, name, static_cast<int64_t>(count), buffer)) {
    if (T *values = buffer.resize(count)) std::fill_n(values, count, T{});
  }
}

template <class T>
class ArrayBlock {
 public:
  explicit ArrayBlock(std::span<const char *const> names) : names_(names.begin(), names.end()) {}
  ArrayBlock(std::initializer_list<const char *> names) : names_(names) {}

  // Reads the first n values of every variable in the current directory. False at the first
  // variable that is absent or holds fewer than n values, and for a negative n (the block is
  // then not to be used).
  bool read(int handle, int64_t n) {
    n_ = 0;
    if (n < 0) return false;
    if (names_.empty()) {  // an empty table reads nothing, for any count
      n_ = static_cast<size_t>(n);
      return true;
    }
    // Before the buffer grows the variables must show that they hold n values: this bounds the
    // buffer by the data, whatever n a damaged file gives. All of them together must fit one
    // buffer. A count of 0 reads nothing and succeeds, whether or not the variables are there.
    if (static_cast<uint64_t>(n) > buffer_.capacity() / names_.size()) {
      if (static_cast<uint64_t>(n) > ArrayBuffer<T>::kMaxValues / names_.size()) return false;
      for (const char *name : names_)
        if (!holds<T>(handle, name, n)) return false;
    }
    T *values = buffer_.resize(static_cast<size_t>(n) * names_.size());
    if (n > 0) {
      if (!values) return false;
      for (const char *name : names_) {
        if (!read_values(handle, name, values, n)) return false;
        values += n;
      }
    }
    n_ = static_cast<size_t>(n);
    return true;
  }

  // The values of the k-th variable, as read last.
  const T *operator[](size_t k) const { return buffer_.data() + k * n_; }
  // The number of values per variable of the last read that succeeded.
  size_t count() const { return n_; }

 private:
  std::vector<const char *> names_;
  ArrayBuffer<T> buffer_;
  size_t n_ = 0;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_ARRAY_BLOCK_H
