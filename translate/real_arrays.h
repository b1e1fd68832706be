// real_arrays.h -- several arrays of 32-bit reals of one length, read together by name: the
// per-entity columns of a state (forces, moments, energies of each section, wall, material...).
//
//   enum { kX, kY, kZ };
//   RealArrays force({"x_force", "y_force", "z_force"});
//   if (!force.read(handle, n)) return false;  // one of them absent or short
//   out.print("%12.4E\n", force[kY][i]);
//
// The buffers grow with the largest count read and are kept for the object's life, so a
// translator that holds one for its whole run allocates nothing in its state loop.
#ifndef M2T_TRANSLATE_REAL_ARRAYS_H
#define M2T_TRANSLATE_REAL_ARRAYS_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "translate/read_values.h"

namespace m2t {

template <size_t N>
class RealArrays {
 public:
  explicit RealArrays(const char *const (&names)[N]) {
    for (size_t i = 0; i < N; ++i) names_[i] = names[i];
  }

  // Reads count values of every array in the current directory; false at the first one that is
  // absent or short (the contents are then not to be used).
  bool read(int handle, int64_t count) {
    for (size_t i = 0; i < N; ++i)
      if (!read_array(handle, names_[i], count, arrays_[i])) return false;
    return true;
  }

  const ArrayBuffer<float> &operator[](size_t i) const { return arrays_[i]; }

 private:
  std::array<const char *, N> names_;
  std::array<ArrayBuffer<float>, N> arrays_;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_REAL_ARRAYS_H
