// eloutdet_nodavg.cpp -- the nodal averages of the eloutdet file of one state on the shell
// surfaces, a stress block and a strain block when the state holds them. A node with a positive
// factor has a lower and an upper surface line; any other node one mid-surface line with the lower
// values.
#include "translate/families/element_lines.h"
#include "translate/kinds/eloutdet_writers.h"

namespace m2t {
namespace {

constexpr ComponentNames kLowerSigNames = {"lower_sig_xx", "lower_sig_yy", "lower_sig_zz",
                                           "lower_sig_xy", "lower_sig_yz", "lower_sig_zx"};
constexpr ComponentNames kUpperSigNames = {"upper_sig_xx", "upper_sig_yy", "upper_sig_zz",
                                           "upper_sig_xy", "upper_sig_yz", "upper_sig_zx"};

// The surface lines of every node: its values and, for the stresses, the yield column.
void node_lines(Lines &out, const Components &lower, const Components &upper,
                const NodavgBuffers &r, bool with_yield) {
  for (size_t i = 0; i < r.ids.size(); ++i) {
    out.print("%8d-\n", r.ids[i]);
    const bool both = r.factor[i] > 0;
    out.print("%s", both ? " lower surface   " : " mid.  surface   ");
    put_six(out, lower, i);
    if (with_yield) out.print("%12.4E", r.lower_yield[i]);
    out.print("\n");
    if (!both) continue;
    out.print(" upper surface   ");
    put_six(out, upper, i);
    if (with_yield) out.print("%12.4E", r.upper_yield[i]);
    out.print("\n");
  }
}

void node_title(Lines &out, const char *title, const StateTime &t) {
  block_title(out, title, TimeLine::close, t);
  out.print_cold(" node (global)\n");
}

}  // namespace

Read eloutdet_nodavg_read(int handle, int state, const ElementTexts &, NodavgBuffers &r) {
  if (!r.enter_state(handle, "/eloutdet/nodavg", state)) return Read::failed;
  r.stresses = variable_length(handle, "lower_sig_xx") >= 0;
  r.strains = variable_length(handle, "lower_eps_xx") >= 0;
  const int64_t n = variable_length(handle, "ids");
  if (n < 0 || !r.t.read(handle) || !read_array(handle, "ids", n, r.ids) ||
      !read_array(handle, "factor", n, r.factor))
    return Read::failed;
  r.stress_lines = r.strain_lines = false;
  // A block's title stands when its values cannot be read.
  if (r.stresses &&
      !(r.stress_lines = r.lower.read(handle, kLowerSigNames, n) &&
                         read_array(handle, "lower_yield", n, r.lower_yield) &&
                         r.upper.read(handle, kUpperSigNames, n) &&
                         read_array(handle, "upper_yield", n, r.upper_yield)))
    return Read::partial;
  if (r.strains && !(r.strain_lines = r.lower_eps.read(handle, kLowerEpsNames, n) &&
                                      r.upper_eps.read(handle, kUpperEpsNames, n)))
    return Read::partial;
  return Read::complete;
}

void eloutdet_nodavg_print(Lines &out, const ElementTexts &, const NodavgBuffers &r) {
  if (r.stresses) {
    node_title(out, "\n\n\n n o d a l  s t r e s s   c a l c u l a t i o n s", r.t);
    if (!r.stress_lines) return;
    out.print_cold(
        "          stress       sig-xx      sig-yy      sig"
        "-zz      sig-xy      sig-yz      sig-zx       plastic\n"
        "%50s                                               strain \n",
        "");
    node_lines(out, r.lower, r.upper, r, true);
  }
  if (r.strains) {
    node_title(out, "\n\n\n n o d a l  s t r a i n   c a l c u l a t i o n s", r.t);
    if (!r.strain_lines) return;
    out.print_cold(
        "          strain       eps-xx      eps-yy      eps"
        "-zz      eps-xy      eps-yz      eps-zx       \n");
    node_lines(out, r.lower_eps, r.upper_eps, r, false);
  }
}

}  // namespace m2t
