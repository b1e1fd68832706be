// kind_steps.h -- small steps that the setup and read steps of many kinds share (kind.h).
//
//   static Lines *setup(Translation &run, Setup &setup) {
//     read_list(run.handle(), "ids", setup.ids);
//     return open_titled(run, Legend::metadata);   // the file, its title and legend
//   }
//   static Read read(const Reading &at, const Setup &setup, State &state) {
//     return complete_if(read_timed(at.handle, state.time, state.values, setup.ids.size()));
//   }
#ifndef M2T_TRANSLATE_KIND_STEPS_H
#define M2T_TRANSLATE_KIND_STEPS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/read_values.h"

namespace m2t {

// The result of a read step whose reads are all mandatory.
constexpr Read complete_if(bool read) { return read ? Read::complete : Read::failed; }

enum class Legend { none, metadata };

// Opens the kind's file (the file name of its row) and writes its title and, with
// Legend::metadata, the legend of the current directory; null when the file cannot be opened.
inline Lines *open_titled(Translation &run, Legend legend) {
  Lines *out = run.open(run.kind().files);
  if (!out) return nullptr;
  run.title(*out);
  if (legend == Legend::metadata) run.legend(*out);
  return out;
}

// Reads the state's "time" and the arrays of its n entities; false when one is missing or short.
inline bool read_timed(int handle, float &time, ArrayBlock<float> &values, size_t n) {
  return read_value(handle, "time", time) && values.read(handle, static_cast<int64_t>(n));
}

// Copies n values from `from` into `to`.
template <class T>
void copy_values(const T *from, size_t n, ArrayBuffer<T> &to) {
  if (T *values = to.resize(n)) std::copy(from, from + n, values);
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_KIND_STEPS_H
