// eloutdet_state.cpp -- the start the eloutdet element kinds share.
#include "translate/kinds/eloutdet_writers.h"

namespace m2t {

// Enters one element kind's state, notes from the presence of one component each whether it has
// stress and strain rows, and reads the time and the per-element arrays, sized by "ids".
bool begin_detail_state(int handle, const char *kind_dir, int state, DetailBuffers &r) {
  if (!r.enter_state(handle, kind_dir, state)) return false;
  r.stresses = variable_length(handle, "sig_xx") >= 0;
  r.strains = variable_length(handle, "eps_xx") >= 0;
  r.n = variable_length(handle, "ids");
  return r.n >= 0 && r.time.read(handle) && read_array(handle, "ids", r.n, r.ids) &&
         read_array(handle, "mat", r.n, r.mat) && read_array(handle, "nip", r.n, r.nip);
}

}  // namespace m2t
