// tracer_particles.cpp -- translate_trhist and translate_dem_trhist: the histories of tracer
// particles (/trhist) and of discrete-element tracer particles (/demtrh) as the text files trhist
// and demtrh. Both write a short header and then, per state, the time and three lines per
// particle; they differ only in their names and in the arrays of each particle's third line.
#include <cstddef>
#include <span>
#include <string>

#include "translate/array_block.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

struct TracerFile {
  const char *kind;  // directory below the root, and the output file's name
  const char *first_header;
  const char *last_header;
  // The per-particle arrays of a state: "fiop", the six coordinates and velocities, the six
  // stresses, then the kind's own.
  std::span<const char *const> arrays;
  size_t third_line[4];  // the arrays of each particle's third line
};

constexpr const char *kTrhistArrays[] = {"fiop", "x",  "y",   "z",   "vx",  "vy",
                                         "vz",   "sx", "sy",  "sz",  "sxy", "syz",
                                         "szx",  "efp", "rvl", "rho"};
constexpr const char *kDemtrhArrays[] = {"fiop", "x",   "y",   "z",    "vx",     "vy",
                                         "vz",   "sx",  "sy",  "sz",   "sxy",    "syz",
                                         "szx",  "por", "v_ro", "coord#", "pres"};

const TracerFile kTrhist = {
    "trhist",
    "Tracer particle file\n",
    "          efp          rho         rvol       active\n",
    kTrhistArrays,
    {13, 15, 14, 0},  // efp, rho, rvl, fiop
};
const TracerFile kDemtrh = {
    "demtrh",
    "DEM Tracer particle file\n",
    "          por         v_ro       coord#         pres                          \n",
    kDemtrhArrays,
    {13, 14, 15, 16},  // por, v_ro, coord#, pres
};

int translate_tracers(int handle, const TracerFile &file) {
  Translation run(handle, file.kind, "Extracting TRHIST data");
  if (!run.entered()) return 0;
  // Every state has as many particles as the first one. Without a first state the metadata
  // directory stays current, and its "fiop" (when there is one) gives the count.
  run.enter((std::string("/") + file.kind + "/d000001").c_str());
  const int32_t n = entity_count(handle, "fiop");
  OutputFile *out = run.open(file.kind);
  if (!out) return 0;
  out->print_cold("%s", file.first_header);
  out->print_cold("%5d   16\n", n);
  out->print_cold("            x            y            z           vx           vy           vz\n");
  out->print_cold("           sx           sy           sz          sxy          syz          szx\n");
  out->print_cold("%s", file.last_header);

  ArrayBlock<float> v(file.arrays);
  const size_t *third = file.third_line;
  for ([[maybe_unused]] const State &s : run.states()) {
    float time;
    if (!read_value(handle, "time", time) || !v.read(handle, n)) break;
    out->print("%13.5E\n", time);
    for (size_t i = 0; i < v.count(); ++i) {
      out->print("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", v[1][i], v[2][i], v[3][i], v[4][i],
                 v[5][i], v[6][i]);
      out->print("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", v[7][i], v[8][i], v[9][i], v[10][i],
                 v[11][i], v[12][i]);
      out->print("%13.5E%13.5E%13.5E%13.5E\n", v[third[0]][i], v[third[1]][i], v[third[2]][i],
                 v[third[3]][i]);
    }
    run.count_state();
  }
  return 0;
}

}  // namespace

int translate_trhist(int handle) { return translate_tracers(handle, kTrhist); }

int translate_dem_trhist(int handle) { return translate_tracers(handle, kDemtrh); }

}  // namespace m2t
