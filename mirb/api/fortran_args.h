// fortran_args.h -- what the Fortran-callable wrappers do with their arguments and outputs:
// 64-bit numbers narrowed to the library's int, and the error output of a call.
#ifndef MIRB_FORTRAN_ARGS_H
#define MIRB_FORTRAN_ARGS_H

#include <algorithm>
#include <climits>
#include <cstdint>

#include "mirb/common/errors.h"

namespace mirb {

// A number the library takes as an int, cut to its range: an out-of-range handle, mode or type id
// stays invalid instead of wrapping round to a valid one.
inline int to_int(const int64_t *value) {
  return static_cast<int>(std::clamp<int64_t>(*value, INT_MIN, INT_MAX));
}

// The error output of a call that signals failure with -1: the library's error number, else 0.
inline int64_t status(int64_t result) { return result == -1 ? g_errno : 0; }

}  // namespace mirb

#endif
