// elout_shell.cpp -- the shells and thick shells of the elout file: the stress lines of the shells
// (classic: one per through-thickness integration point; layered, when the state holds "npl": one
// per in-plane point, followed by its strain lines) and of the thick shells, with damage codes
// where the state holds them, and their surface strains.
#include "translate/families/element_lines.h"
#include "translate/kinds/elout_writers.h"

namespace m2t {
namespace {

// The damage code of a stress line, when the state has damage codes and the point one (-1:
// none), and the end of the line.
[[gnu::always_inline]] inline void end_stress_line(Lines &out, bool damage, int32_t code) {
  if (damage && code != -1) out.print("%10d", code);
  out.print("\n");
}

// The lower and upper surface strains of element e.
void surface_strains(Lines &out, const Components &lower, const Components &upper, size_t e) {
  out.print(" lower ipt       ");
  put_six(out, lower, e);
  out.print("\n upper ipt       ");
  put_six(out, upper, e);
  out.print("\n");
}

void layered_lines(Lines &out, const ShellBuffers &r) {
  const bool strains = r.strains, damage = r.damage;
  out.print_cold(" ipt-shl component         xx          yy         ");
  out.print_cold(" zz          xy          yz          zx       plastic%s\n",
                 damage ? "     genoa" : "");
  out.print_cold("%50s                                               strain %s\n", "",
                 damage ? "   damage" : "");
  size_t s = 0;  // stress point
  size_t q = 0;  // strain point
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mat[e]);
    // A point without layers prints nothing: a damaged point count is not walked.
    for (int32_t ipt = 1; r.npl[e] > 0 && ipt <= r.nip[e]; ++ipt) {
      for (int32_t k = 1; k <= r.npl[e]; ++k, ++s) {
        out.print("%4d  p%1d %-7s ", ipt, k, "stress");
        put_six(out, r.sig, s);
        out.print("%14.4E", r.plastic_strain[s]);
        end_stress_line(out, damage, damage ? r.genoa_damage[s] : -1);
      }
      if (!strains) continue;
      for (int32_t k = 1; k <= r.npl[e]; ++k, ++q) {
        out.print("%4d  p%1d %-7s ", ipt, k, "strain");
        put_six(out, r.eps, q);
        out.print("\n");
      }
    }
  }
}

// The stress lines of the classic layout (the strains follow in a block of their own).
void classic_lines(Lines &out, const ElementTexts &texts, const ShellBuffers &r) {
  const bool damage = r.damage;
  out.print_cold(" ipt-shl  stress       sig-xx      sig-yy      sig");
  out.print_cold("-zz      sig-xy      sig-yz      sig-zx       plastic%s\n",
                 damage ? "     genoa" : "");
  out.print_cold("           state                                  ");
  out.print_cold("                                               strain %s\n",
                 damage ? "   damage" : "");
  size_t s = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mat[e]);
    for (int32_t k = 1; k <= r.nip[e]; ++k, ++s) {
      out.print("%4d-%3d %-7s ", k, r.iop[e], texts.names(r.state[s]));
      put_six(out, r.sig, s);
      out.print("%14.4E", r.plastic_strain[s]);
      end_stress_line(out, damage, damage ? r.genoa_damage[s] : -1);
    }
  }
}

}  // namespace

Read elout_shell_read(int handle, int state, const ElementTexts &, ShellBuffers &r) {
  if (!r.enter_state(handle, "/elout/shell", state)) return Read::failed;
  const bool layered = r.layered = variable_length(handle, "npl") >= 0;
  const bool strains = r.strains =
      variable_length(handle, layered ? "eps_xx" : "lower_eps_xx") >= 0;
  const bool damage = r.damage = variable_length(handle, "genoa_damage") >= 0;
  const int64_t n = variable_length(handle, "ids");
  if (n < 0 || !r.t.read(handle) || !read_array(handle, "ids", n, r.ids) ||
      !read_array(handle, "mat", n, r.mat) || !read_array(handle, "nip", n, r.nip) ||
      !read_array(handle, "iop", n, r.iop) || (layered && !read_array(handle, "npl", n, r.npl)))
    return Read::failed;
  int64_t points = 0;
  for (size_t e = 0; e < r.ids.size(); ++e)
    points += count_of(r.nip[e]) * (layered ? count_of(r.npl[e]) : 1);
  if (!read_array(handle, "state", points, r.state) || !r.sig.read(handle, kSigNames, points) ||
      !read_array(handle, "plastic_strain", points, r.plastic_strain) ||
      (layered && strains && !r.eps.read(handle, kEpsNames, points)) ||
      (damage && !read_array(handle, "genoa_damage", points, r.genoa_damage)))
    return Read::failed;
  if (layered || !strains) return Read::complete;
  r.surfaces = r.eps.read(handle, kLowerEpsNames, n) && r.upper.read(handle, kUpperEpsNames, n);
  return r.surfaces ? Read::complete : Read::partial;
}

void elout_shell_print(Lines &out, const ElementTexts &texts, const ShellBuffers &r) {
  block_title(out, kStressTitle, TimeLine::spaced, r.t);
  shell_material_line(out, texts.system);
  if (r.layered) {
    layered_lines(out, r);
    return;
  }
  classic_lines(out, texts, r);
  if (!r.strains || !r.surfaces) return;
  out.print_cold("\n strains %-8s      eps-xx      eps-yy      eps", texts.system);
  out.print_cold("-zz      eps-xy      eps-yz      eps-zx                                    \n");
  blank_strain_line(out);
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mat[e]);
    surface_strains(out, r.eps, r.upper, e);
  }
}

Read elout_tshell_read(int handle, int state, const ElementTexts &, TshellBuffers &r) {
  if (!r.enter_state(handle, "/elout/thickshell", state)) return Read::failed;
  const int64_t surfaces = variable_length(handle, "lower_eps_xx");  // E; absent: no strains
  const int64_t n = variable_length(handle, "ids");
  const bool damage = r.damage = variable_length(handle, "genoa_damage") >= 0;
  const int64_t points = variable_length(handle, "state");
  if (n < 0 || !r.t.read(handle) || !read_array(handle, "ids", n, r.ids) ||
      !read_array(handle, "mat", n, r.mat) || !read_array(handle, "nip", n, r.nip) ||
      !read_array(handle, "state", points, r.state) || !r.sig.read(handle, kSigNames, points) ||
      !read_array(handle, "yield", points, r.yield) ||
      (damage && !read_array(handle, "genoa_damage", points, r.genoa_damage)))
    return Read::failed;
  // The points are given by "state"; a state with fewer than its elements' integration points
  // counts as short.
  int64_t needed = 0;
  for (int32_t nip : r.nip) needed += count_of(nip);
  if (needed > points) return Read::failed;
  r.strain_header = surfaces >= 0;
  if (!r.strain_header) return Read::complete;
  // The strains are printed for every element: fewer surfaces than elements count as short.
  r.strains = surfaces >= n && r.lower.read(handle, kLowerEpsNames, surfaces) &&
              r.upper.read(handle, kUpperEpsNames, surfaces);
  return r.strains ? Read::complete : Read::partial;
}

void elout_tshell_print(Lines &out, const ElementTexts &texts, const TshellBuffers &r) {
  const bool damage = r.damage;
  block_title(out, kStressTitle, TimeLine::close, r.t);
  out.print_cold(" element  materl\n");
  out.print_cold(" num/ipt  stress       sig-xx      sig-yy      sig");
  out.print_cold("-zz      sig-xy      sig-yz      sig-zx         ");
  out.print_cold("yield%s\n           state                    ", damage ? "     genoa" : "");
  out.print_cold("%48s           function%s\n", "", damage ? "    damage" : "");
  size_t p = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    out.print("%8d-%5d\n", r.ids[e], r.mat[e]);
    for (int32_t j = 1; j <= r.nip[e]; ++j, ++p) {
      out.print("%7d  %-7s ", j, texts.names(r.state[p]));
      put_six(out, r.sig, p);
      out.print("%14.4E", r.yield[p]);
      end_stress_line(out, damage, damage ? r.genoa_damage[p] : -1);
    }
  }
  if (!r.strain_header) return;

  out.print_cold("\n strains (global)      eps-xx      eps-yy      eps");
  out.print_cold("-zz      eps-xy      eps-yz      eps-zx                                    \n ");
  if (!r.strains) return;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    out.print("\n%8d-%5d\n", r.ids[e], r.mat[e]);
    surface_strains(out, r.lower, r.upper, e);
  }
}

}  // namespace m2t
