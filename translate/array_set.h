// array_set.h -- arrays of a state that are read together: one element type, one count, each
// under its own name, all of them mandatory.
//
//   enum { x_force, y_force, z_force };
//   ArraySet<float, 3> forces({"x_force", "y_force", "z_force"});
//   if (!forces.read(handle, n)) return false;   // one of them absent or short
//   out.print("%14.4E\n", forces[x_force][i]);
//
// The set keeps one ArrayBuffer per name for the whole translator call, so reading state after
// state allocates nothing once the largest count has been seen.
//
// Two reads for metadata lists beside it: read_list (a list whose length is the variable's own,
// empty when it is absent) and read_or_zeros (a list of a known length, zeros when it is absent or
// short), so that later lines never index past what was read.
#ifndef M2T_TRANSLATE_ARRAY_SET_H
#define M2T_TRANSLATE_ARRAY_SET_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "translate/read_values.h"

namespace m2t {

template <class T, size_t N>
class ArraySet {
 public:
  using Names = std::array<const char *, N>;

  explicit ArraySet(const Names &names) : names_(names) {}

  // Reads elements 0 .. count-1 of every array, in the order of the names; false at the first
  // that is absent or short (the arrays are then not to be used).
  bool read(int handle, int64_t count) {
    for (size_t k = 0; k < N; ++k)
      if (!read_array(handle, names_[k], count, arrays_[k])) return false;
    return true;
  }

  const ArrayBuffer<T> &operator[](size_t k) const { return arrays_[k]; }

 private:
  Names names_;
  std::array<ArrayBuffer<T>, N> arrays_;
};

// The whole variable `name` in buffer, and its length; 0 (an empty buffer) when it is absent or
// its read comes back short.
template <class T>
size_t read_list(int handle, const char *name, ArrayBuffer<T> &buffer) {
  if (!read_array(handle, name, buffer)) buffer.resize(0);
  return buffer.size();
}

// count values of `name` in buffer; all zero when it is absent or holds fewer than count.
template <class T>
void read_or_zeros(int handle, const char *name, size_t count, ArrayBuffer<T> &buffer) {
  if (!read_array(handle, name, static_cast<int64_t>(count), buffer))
    std::fill_n(buffer.resize(count), count, T{});
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_ARRAY_SET_H
