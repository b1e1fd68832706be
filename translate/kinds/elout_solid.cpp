// elout_solid.cpp -- elout_solid: the stress block of the solids of one state and, when the state
// holds strains, their strain block.
#include "translate/kinds/element_lines.h"
#include "translate/kinds/elout_writers.h"

namespace m2t {

// Reads every stress array at the length of ids before printing, so a failure up to that point
// leaves the file untouched. The strains then go into r.sig, the buffer that held the stresses, so
// the stress rows must be written before that second read. If the strain read fails, the result is
// false although the stress block has already been appended.
bool elout_solid(OutputFile &out, int handle, int state, SolidBuffers &r) {
  if (!r.enter_state(handle, "/elout/solid", state)) return false;
  // A negative length means the variable is absent, so eps_xx alone decides whether the strain
  // block is expected.
  const bool strains = variable_length(handle, "eps_xx") >= 0;
  const int64_t n = variable_length(handle, "ids");
  StateTime t;
  if (n < 0 || !t.read(handle) || !read_array(handle, "ids", n, r.ids) ||
      !read_array(handle, "mtype", n, r.mtype) || !read_array(handle, "state", n, r.state) ||
      !r.sig.read(handle, kSigNames, n) || !read_array(handle, "yield", n, r.yield) ||
      !read_array(handle, "effsg", n, r.effsg))
    return false;

  block_title(out, kStressTitle, TimeLine::spaced, t);
  out.print_cold(" element  materl\n");
  solid_stress_header(out, "");
  for (size_t i = 0; i < r.ids.size(); ++i) {
    element_line(out, r.ids[i], r.mtype[i]);
    // The point number is fixed at 1 because each element has a single row here.
    out.print("       1 %-7s ", r.names(r.state[i]));
    put_six(out, r.sig, i);
    out.print("%14.4E%14.4E\n", r.effsg[i], r.yield[i]);
  }
  if (!strains) return true;

  if (!r.sig.read(handle, kEpsNames, n)) return false;
  block_title(out, kStrainTitle, TimeLine::spaced, t);
  out.print_cold(
      " element  strain       eps-xx      eps-yy      eps"
      "-zz      eps-xy      eps-yz      eps-zx           "
      "                 yield\n num/ipt   state\n");
  for (size_t i = 0; i < r.ids.size(); ++i) {
    element_line(out, r.ids[i], r.mtype[i]);
    out.print("      1  %-7s ", r.names(r.state[i]));
    put_six(out, r.sig, i);
    out.print("\n");
  }
  return true;
}

}  // namespace m2t
