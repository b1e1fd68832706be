// discrete_particles.cpp -- four small histories of discrete elements, discrete beams and ALE
// tracers: translate_demflow (mass flow through planes, file demflow), translate_disbout
// (discrete beams, file disbout), translate_dem_rcforc (discrete-element contact forces, file
// demrcf) and translate_traleh (ALE tracer particles, file traleh).
#include <cstddef>
#include <cstdint>

#include "translate/array_block.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {

int translate_demflow(int handle) {
  Translation run(handle, "demflow", "Extracting DEMFLOW data");
  if (!run.entered()) return 0;
  // Every state has as many planes as the first one.
  const int32_t n = entity_count(handle, "../d000001/resultant");
  OutputFile *out = run.open("demflow");
  if (!out) return 0;
  run.title(*out);
  run.legend(*out);

  static constexpr const char *kFlows[] = {"resultant", "mflow+", "mflow-"};
  ArrayBlock<float> flow(kFlows);
  for ([[maybe_unused]] const State &s : run.states()) {
    float time;
    if (!read_value(handle, "time", time) || !flow.read(handle, n)) break;
    out->print(" time%12.5E\n", time);
    out->print("                     mass flow        mass flow +      mass flow -\n");
    for (int32_t p = 1; p <= n; ++p)
      out->print("  plane%12d %12.5E     %12.5E     %12.5E\n", p, flow[0][p - 1], flow[1][p - 1],
                 flow[2][p - 1]);
    out->print("\n");
    run.count_state();
  }
  return 0;
}

int translate_disbout(int handle) {
  Translation run(handle);
  if (!run.enter("/disbout")) return 0;
  run.progress("Extracting DISBOUT data");
  OutputFile *out = run.open("disbout");
  if (!out) return 0;
  // The title comes from the metadata; the legend from the kind directory, where the title leaves
  // the current directory.
  run.title(*out, "/disbout/metadata");
  run.legend(*out);

  static constexpr const char *kIds[] = {"nelb", "matid", "mtype"};
  static constexpr const char *kValues[] = {
      "r_dis_axial", "r_dis_ns",   "r_dis_nt", "axial_rot", "rot_s",    "rot_t",    "rslt_axial",
      "rslt_ns",     "rslt_nt",    "torsion",  "moment_s",  "moment_t", "axial_x",  "axial_y",
      "axial_z",     "s_dir_x",    "s_dir_y",  "s_dir_z",   "t_dir_x",  "t_dir_y",  "t_dir_z"};
  ArrayBlock<int32_t> ids(kIds);
  ArrayBlock<float> v(kValues);
  for ([[maybe_unused]] const State &s : run.states("/disbout")) {
    // Each state has its own number of beams: the length of its "nelb".
    const int64_t m = variable_length(handle, "nelb");
    float time;
    int32_t cycle;
    if (m < 0 || !read_value(handle, "time", time) || !read_value(handle, "cycle", cycle) ||
        !ids.read(handle, m) || !v.read(handle, m))
      break;
    out->print("\n d i s c r e t e  b e a m  o u t p u t  f o r   t i m e  s t e p");
    out->print("%9d   ( at time%12.5E )\n\n", cycle, time);
    for (size_t i = 0; i < v.count(); ++i) {
      out->print(" beam/truss # =%8d      part ID  =%10d      material type=%8d\n", ids[0][i],
                 ids[1][i], ids[2][i]);
      out->print(" relative displ. axial   normal-s   normal-t  axial rot rotation-s rotation-t\n");
      out->print("           %11.3E%11.3E%11.3E%11.3E%11.3E%11.3E\n", v[0][i], v[1][i], v[2][i],
                 v[3][i], v[4][i], v[5][i]);
      out->print(" local resultant axial   normal-s   normal-t    torsion   moment-s  moment-t\n");
      out->print("           %11.3E%11.3E%11.3E%11.3E%11.3E%11.3E\n", v[6][i], v[7][i], v[8][i],
                 v[9][i], v[10][i], v[11][i]);
      out->print(" axial direction     x          y          z\n");
      out->print("           %11.3E%11.3E%11.3E\n", v[12][i], v[13][i], v[14][i]);
      out->print(" s direction         x          y          z\n");
      out->print("           %11.3E%11.3E%11.3E\n", v[15][i], v[16][i], v[17][i]);
      out->print(" t direction         x          y          z\n");
      out->print("           %11.3E%11.3E%11.3E\n\n", v[18][i], v[19][i], v[20][i]);
    }
    run.count_state();
  }
  return 0;
}

int translate_dem_rcforc(int handle) {
  Translation run(handle, "dem_rcforc", "Extracting DEM RCFORC data");
  if (!run.entered()) return 0;
  ArrayBuffer<int32_t> ids;
  read_list(handle, "ids", ids);
  OutputFile *out = run.open("demrcf");
  if (!out) return 0;
  run.legend(*out);

  static constexpr const char *kForces[] = {"x_force", "y_force", "z_force"};
  ArrayBlock<float> force(kForces);
  for ([[maybe_unused]] const State &s : run.states()) {
    float time;
    if (!read_value(handle, "time", time) ||
        !force.read(handle, static_cast<int64_t>(ids.size())))
      break;
    for (size_t i = 0; i < ids.size(); ++i)
      out->print("  \n  master%11d time%12.5E  x %12.5E  y %12.5E  z %12.5E\n", ids[i], time,
                 force[0][i], force[1][i], force[2][i]);
    run.count_state();
  }
  return 0;
}

int translate_traleh(int handle) {
  Translation run(handle, "traleh", "Extracting TRALEH data");
  if (!run.entered()) return 0;
  // Every state has as many particles as the first one. Without a first state the metadata
  // directory stays current, and its "iop" (when there is one) gives the count.
  run.enter("/traleh/d000001");
  const int32_t n = entity_count(handle, "iop");
  OutputFile *out = run.open("traleh");
  if (!out) return 0;
  out->print_cold("ALE Tracer particle file\n");
  out->print_cold("%5d   30\n", n);
  out->print_cold("          elemID\n");
  out->print_cold("            x            y            z           vx           vy           vz\n");
  out->print_cold("           sx           sy           sz          sxy          syz          szx\n");
  out->print_cold("          efp          rho         rvol        hisv1        hisv2        hsiv3\n");
  out->print_cold("        hisv4        hisv5        hisv6        hisv7        hisv8        hisv9\n");
  out->print_cold("       hisv10       hisv11       hisv12       hisv13       hisv14       hisv15\n");

  static constexpr const char *kElements[] = {"iop"};
  // Five lines of six values per particle, in this order.
  static constexpr const char *kValues[] = {
      "x",    "y",    "z",    "vx",   "vy",   "vz",   "sx",   "sy",   "sz",   "sxy",
      "syz",  "szx",  "efp",  "rho",  "rvol", "hv01", "hv02", "hv03", "hv04", "hv05",
      "hv06", "hv07", "hv08", "hv09", "hv10", "hv11", "hv12", "hv13", "hv14", "hv15"};
  ArrayBlock<int32_t> element(kElements);
  ArrayBlock<float> v(kValues);
  for ([[maybe_unused]] const State &s : run.states()) {
    float time;
    if (!read_value(handle, "time", time) || !element.read(handle, n) || !v.read(handle, n))
      break;
    out->print("%13.5E\n", time);
    for (size_t i = 0; i < v.count(); ++i) {
      out->print("%16d\n", element[0][i]);
      for (size_t k = 0; k < 30; k += 6)
        out->print("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", v[k][i], v[k + 1][i], v[k + 2][i],
                   v[k + 3][i], v[k + 4][i], v[k + 5][i]);
    }
    run.count_state();
  }
  return 0;
}

}  // namespace m2t
