// elout_beam.cpp -- the beams of the elout file: the resultants of the beams and trusses of one
// state and the stresses at their integration points. With a material type for every beam ("mtype")
// the extended layout names parts and material types, and muscles (material type 156) get their own
// columns; without it the short layout is used.
#include "translate/families/element_lines.h"
#include "translate/kinds/elout_writers.h"

namespace m2t {
namespace {

// Reading fills one BeamBuffers record from a state's arrays, and printing works from that record
// alone. The resultants are indexed by beam, while the stresses lie packed point after point with
// no stored offsets. Both steps therefore rely on nip: the reader sums it to size the stress
// arrays, and the printer counts through it to find each beam's points.
constexpr int32_t kMuscle = 156;

// The last two arrays are required only in the extended layout; in the short one they are left
// unread, so nothing may print them there.
bool read_beams(int handle, int64_t n, bool extended, BeamBuffers &r) {
  return read_array(handle, "axial", n, r.axial) && read_array(handle, "shear_s", n, r.shear_s) &&
         read_array(handle, "shear_t", n, r.shear_t) &&
         read_array(handle, "moment_s", n, r.moment_s) &&
         read_array(handle, "moment_t", n, r.moment_t) &&
         read_array(handle, "torsion", n, r.torsion) &&
         (!extended || (read_array(handle, "coef_length", n, r.coef_length) &&
                        read_array(handle, "visc_force", n, r.visc_force)));
}

// With no integration points the stress variables are not even looked up, so a state of purely
// resultant beams succeeds without them.
bool read_points(int handle, int64_t points, BeamBuffers &r) {
  return points == 0 || (read_array(handle, "sigma_11", points, r.sigma_11) &&
                         read_array(handle, "sigma_12", points, r.sigma_12) &&
                         read_array(handle, "sigma_31", points, r.sigma_31) &&
                         read_array(handle, "plastic_eps", points, r.plastic_eps));
}

// The heading must end in "she", because the format continues it with "ar-t" to form the "shear-t"
// column title.
void resultants(Lines &out, const BeamBuffers &r, size_t j, const char *heading) {
  out.print("%sar-t    moment-s   moment-t   torsion\n", heading);
  out.print("           %11.3E%11.3E%11.3E%11.3E%11.3E%11.3E\n", r.axial[j], r.shear_s[j],
            r.shear_t[j], r.moment_s[j], r.moment_t[j], r.torsion[j]);
}

}  // namespace

Read elout_beam_read(int handle, int state, const ElementTexts &, BeamBuffers &r) {
  if (!r.enter_state(handle, "/elout/beam", state)) return Read::failed;
  const int64_t n = variable_length(handle, "ids");
  if (n < 0 || !r.t.read(handle) || !read_array(handle, "ids", n, r.ids) ||
      !read_array(handle, "mat", n, r.mat) || !read_array(handle, "nip", n, r.nip))
    return Read::failed;
  // A failed read here selects the short layout instead of failing the state, unlike the mandatory
  // arrays above.
  r.extended = read_array(handle, "mtype", n, r.mtype);
  int64_t points = 0;
  // Beams with nip 4, 0 and 2 give 6 points, the length then demanded of each stress array.
  for (int32_t nip : r.nip) points += count_of(nip);
  return read_beams(handle, n, r.extended, r) && read_points(handle, points, r) ? Read::complete
                                                                                 : Read::failed;
}

void elout_beam_print(Lines &out, const ElementTexts &, const BeamBuffers &r) {
  const StateTime &t = r.t;
  const bool extended = r.extended;
  out.print_cold(
      " r e s u l t a n t s   a n d   s t r e s s e s   "
      "f o r   t i m e  s t e p%9d   ( at time%12.5E )\n",
      t.cycle, t.time);
  // It runs on across beams and is never reset: with nip 4, 0 and 2 the third beam starts at 4.
  size_t p = 0;  // the beam's first integration point
  for (size_t j = 0; j < r.ids.size(); ++j) {
    if (!extended) {
      out.print("\n\n\n\n beam/truss # =%8d      material #  =%5d\n", r.ids[j], r.mat[j]);
      resultants(out, r, j, "\n\n resultants      axial    shear-s    she");
    } else {
      out.print("\n\n beam/truss # =%8d      part ID  =%10d      material type=%8d\n", r.ids[j],
                r.mat[j], r.mtype[j]);
      if (r.mtype[j] != kMuscle) {
        resultants(out, r, j, "\n resultants      axial    shear-s    she");
      } else {
        // Muscles reuse the resultant arrays with other meanings, so the argument order below
        // follows these titles: length comes from moment_t, actlevel from moment_s and total frc
        // from axial.
        out.print(
            "\n muscle data    length   actlevel  lgth "
            "coef    epsrate   pass frc   visc frc  activ frc  total frc\n");
        out.print("           %11.3E%11.3E%11.3E%11.3E%11.3E%11.3E%11.3E%11.3E\n", r.moment_t[j],
                  r.moment_s[j], r.coef_length[j], r.torsion[j], r.shear_s[j], r.visc_force[j],
                  r.shear_t[j], r.axial[j]);
      }
    }
    if (r.nip[j] == 0) continue;
    out.print(
        "\n\n integration point stresses\n%23ssigma 11       sigma 12       sigma 31   plastic  "
        "eps\n",
        "");
    // k is the printed number and restarts at 1 for each beam, while p indexes the packed arrays
    // and has to advance once per printed point.
    for (int32_t k = 1; k <= r.nip[j]; ++k, ++p)
      out.print("%5d           %15.6E%15.6E%15.6E%15.6E\n", k, r.sigma_11[p], r.sigma_12[p],
                r.sigma_31[p], r.plastic_eps[p]);
  }
}

}  // namespace m2t
