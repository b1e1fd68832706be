// matrix_rows.h -- the three row lines of a 3 x 3 matrix (an inertia tensor, principal
// directions) in the mass-property blocks.
#ifndef M2T_TRANSLATE_MATRIX_ROWS_H
#define M2T_TRANSLATE_MATRIX_ROWS_H

#include "translate/outfile.h"

namespace m2t {

// Writes v[0..8], stored by rows, as "     row1=" ... "     row3=" lines of three values.
// out is the lines of a state (or a pass over them, recorded_lines.h).
template <class Out>
void write_matrix_rows(Out &out, const float *v) {
  out.print("     row1=%15.4E%15.4E%15.4E\n", v[0], v[1], v[2]);
  out.print("     row2=%15.4E%15.4E%15.4E\n", v[3], v[4], v[5]);
  out.print("     row3=%15.4E%15.4E%15.4E\n", v[6], v[7], v[8]);
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_MATRIX_ROWS_H
