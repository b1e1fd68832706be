// elout_solid.cpp -- the solids of the elout file: the stress block of one state and, when the
// state holds strains, their strain block.
#include "translate/families/element_lines.h"
#include "translate/kinds/elout_writers.h"

namespace m2t {

// Reading loads the stress arrays as mandatory and the strains as optional, and printing can then
// emit any range of the state's output units. A unit is a block's head or one element row, so the
// unit count and the block offsets in the print step must agree. Both depend on the strains flag
// settled while reading, which has to come first.
Read elout_solid_read(int handle, int state, const ElementTexts &, SolidBuffers &r) {
  if (!r.enter_state(handle, "/elout/solid", state)) return Read::failed;
  const bool strains = variable_length(handle, "eps_xx") >= 0;
  const int64_t n = variable_length(handle, "ids");
  if (n < 0 || !r.t.read(handle) || !read_array(handle, "ids", n, r.ids) ||
      !read_array(handle, "mtype", n, r.mtype) || !read_array(handle, "state", n, r.state) ||
      !r.sig.read(handle, kSigNames, n) || !read_array(handle, "yield", n, r.yield) ||
      !read_array(handle, "effsg", n, r.effsg))
    return Read::failed;
  // Strains that are announced but unreadable leave the flag false, so the stress block still
  // prints, no strain units are counted and the mismatch below yields partial.
  r.strains = strains && r.eps.read(handle, kEpsNames, n);
  return r.strains == strains ? Read::complete : Read::partial;
}

// Units: the stress block's head, its rows, then (with strains) the strain block's head and rows.
size_t elout_solid_units(const SolidBuffers &r) { return (1 + r.ids.size()) * (r.strains ? 2 : 1); }

void elout_solid_print(Lines &out, const ElementTexts &texts, const SolidBuffers &r,
                       size_t begin, size_t end) {
  const size_t n = r.ids.size();
  // The stress block starts at unit 0 with its head, followed by n rows.
  const BlockPart stress(begin, end, 0, n);
  if (stress.head) {
    block_title(out, kStressTitle, TimeLine::spaced, r.t);
    out.print_cold(" element  materl\n");
    solid_stress_header(out, "");
  }
  for (size_t i = stress.from; i < stress.to; ++i) {
    element_line(out, r.ids[i], r.mtype[i]);
    out.print("       1 %-7s ", texts.names(r.state[i]));
    put_six(out, r.sig, i);
    out.print("%14.4E%14.4E\n", r.effsg[i], r.yield[i]);
  }
  if (!r.strains) return;

  // The strain block begins after the stress head and its n rows: with 3 elements, units 0 to 3
  // are stresses and 4 to 7 strains, 8 in all as elout_solid_units counts them.
  const BlockPart strain(begin, end, n + 1, n);
  if (strain.head) {
    block_title(out, kStrainTitle, TimeLine::spaced, r.t);
    out.print_cold(
        " element  strain       eps-xx      eps-yy      eps"
        "-zz      eps-xy      eps-yz      eps-zx           "
        "                 yield\n num/ipt   state\n");
  }
  for (size_t i = strain.from; i < strain.to; ++i) {
    element_line(out, r.ids[i], r.mtype[i]);
    out.print("      1  %-7s ", texts.names(r.state[i]));
    put_six(out, r.eps, i);
    out.print("\n");
  }
}

}  // namespace m2t
