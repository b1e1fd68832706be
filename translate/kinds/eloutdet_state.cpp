// eloutdet_state.cpp -- the start the eloutdet element writers share.
#include "translate/kinds/eloutdet_writers.h"

namespace m2t {

// Enters the state before any lookup, then notes which row groups it holds and reads the element
// arrays at the length of ids. A negative length stops it before the time or any array is read.
bool begin_detail_state(int handle, const char *kind_dir, int state, DetailBuffers &r,
                        DetailState &found) {
  if (!r.enter_state(handle, kind_dir, state)) return false;
  found.stresses = variable_length(handle, "sig_xx") >= 0;
  found.strains = variable_length(handle, "eps_xx") >= 0;
  found.n = variable_length(handle, "ids");
  return found.n >= 0 && found.time.read(handle) && read_array(handle, "ids", found.n, r.ids) &&
         read_array(handle, "mat", found.n, r.mat) && read_array(handle, "nip", found.n, r.nip);
}

}  // namespace m2t
