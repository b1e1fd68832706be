// metadata_ints.h -- integer arrays of a metadata directory (entity ids and the numbers that go
// with them) read so that a missing or short variable leaves nothing to index past.
#ifndef M2T_TRANSLATE_METADATA_INTS_H
#define M2T_TRANSLATE_METADATA_INTS_H

#include <algorithm>
#include <cstdint>

#include "translate/read_values.h"

namespace m2t {

// The whole variable `name` (its length from a query); empty when it is absent or short.
inline void read_ints_or_none(int handle, const char *name, ArrayBuffer<int32_t> &values) {
  if (!read_array(handle, name, values)) values.resize(0);
}

// count values of `name`, one per entity already known; zeros when it is absent or short.
inline void read_ints_or_zeros(int handle, const char *name, int64_t count,
                               ArrayBuffer<int32_t> &values) {
  if (!read_array(handle, name, count, values))
    std::fill_n(values.resize(static_cast<size_t>(count)), count, 0);
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_METADATA_INTS_H
