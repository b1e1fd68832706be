// array_block.h -- the per-entity arrays of one state, all of one length, read into one block.
//
// Many result kinds store a state as a list of variables that each hold one value per entity
// (particle, node, surface, ...). An ArrayBlock reads such a list, named by a table that lives as
// long as the block, into one buffer: array k starts at k·n. The buffer grows with the largest
// state seen and is reused for every later state.
//
//   static constexpr const char *kNames[] = {"x", "y", "z"};
//   ArrayBlock<float> xyz(kNames);
//   if (!xyz.read(handle, n)) return false;   // a variable missing or shorter than n
//   out.print("%13.5E%13.5E%13.5E\n", xyz[0][i], xyz[1][i], xyz[2][i]);
//
// A read takes the first n values of each variable, however long it is. With n = 0 nothing is
// read and every variable counts as read, present or not (as a read of no values always does);
// nothing can be indexed then either.
#ifndef M2T_TRANSLATE_ARRAY_BLOCK_H
#define M2T_TRANSLATE_ARRAY_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "translate/read_values.h"

namespace m2t {

// The number of entities that the length of the variable `name` gives: its length, 0 when it is
// absent, at most INT32_MAX (counts are printed as 32-bit integers).
int32_t entity_count(int handle, const char *name);

// Reads the ids of the entities from the variable `name` (at most INT32_MAX of them) into ids;
// leaves ids empty when the variable is absent or cannot be read whole, so that no entity is
// written without its id. The number of entities is ids.size().
void read_entity_ids(int handle, const char *name, ArrayBuffer<int32_t> &ids);

template <class T>
class ArrayBlock {
 public:
  explicit ArrayBlock(std::span<const char *const> names) : names_(names) {}

  // Reads the first n values of every variable of the table in the current directory. False at
  // the first variable that is absent or holds fewer than n values (the block is then not to be
  // used), and when n is negative or too large for any block.
  bool read(int handle, int64_t n) {
    n_ = 0;
    if (n < 0 || static_cast<uint64_t>(n) > kMaxValues / (names_.size() + 1)) return false;
    T *values = buffer_.resize(static_cast<size_t>(n) * names_.size());
    for (const char *name : names_) {
      if (!read_values(handle, name, values, n)) return false;
      values += n;
    }
    n_ = static_cast<size_t>(n);
    return true;
  }

  // True when every variable of the table is there in the current directory, whatever its
  // length: what a read of no values cannot tell.
  bool present(int handle) const {
    for (const char *name : names_)
      if (variable_length(handle, name) < 0) return false;
    return true;
  }

  // The values of the k-th variable of the table, as read last.
  const T *operator[](size_t k) const { return buffer_.data() + k * n_; }
  // The number of values per variable of the last read that succeeded.
  size_t count() const { return n_; }

 private:
  // More values than a block can hold in memory: such a count can only come from a damaged file.
  static constexpr uint64_t kMaxValues = SIZE_MAX / sizeof(T);

  std::span<const char *const> names_;
  ArrayBuffer<T> buffer_;
  size_t n_ = 0;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_ARRAY_BLOCK_H
