// tracer_particles.cpp -- the tracer-particle histories: translate_trhist (tracer particles,
// /trhist, file trhist), translate_dem_trhist (discrete-element tracer particles, /demtrh, file
// demtrh) and translate_traleh (ALE tracer particles, /traleh, file traleh).
//
// They share one engine, Tracers: a header written once, then per state the time and a few
// lines per particle; every state has as many particles as the first one. To add a kind of this
// layout: its row in kinds.def, a struct deriving from Tracers with the variable that counts
// the particles, the particles' arrays of integers and of reals, the header and the lines of one
// particle (or from FiopTracers, for the layout of trhist), and its translator calling
// translate_kind.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

template <class Kind>
struct Tracers {
  struct Setup {
    int32_t particles;
  };
  struct State {
    float time;
    ArrayBlock<int32_t> integers{Kind::integers};
    ArrayBlock<float> reals{Kind::reals};
  };

  // The particles are counted in the first state. Without one the metadata directory stays
  // current, and its counting variable (when there is one) gives the count.
  static Lines *setup(Translation &run, Setup &setup) {
    run.enter((std::string(run.kind().dir) + "/d000001").c_str());
    setup.particles = entity_count(run.handle(), Kind::count);
    Lines *out = run.open(run.kind().files);
    if (out) Kind::header(*out, setup.particles);
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    return read_value(at.handle, "time", state.time) &&
                   state.integers.read(at.handle, setup.particles) &&
                   state.reals.read(at.handle, setup.particles)
               ? Read::complete
               : Read::failed;
  }

  static void print(Lines &out, const Setup &, const State &state) {
    out.print("%13.5E\n", state.time);
    for (size_t i = 0; i < state.reals.count(); ++i) Kind::particle(out, state, i);
  }
};

// The coordinates, velocities and stresses of particle i, the twelve arrays from `first` on.
void motion_lines(Lines &out, const ArrayBlock<float> &v, size_t first, size_t i) {
  const auto c = [&](size_t k) { return v[first + k][i]; };
  out.print("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", c(0), c(1), c(2), c(3), c(4), c(5));
  out.print("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", c(6), c(7), c(8), c(9), c(10), c(11));
}

// The header lines of the coordinates, velocities and stresses.
void motion_header(Lines &out) {
  out.print_cold("            x            y            z           vx           vy           vz\n");
  out.print_cold("           sx           sy           sz          sxy          syz          szx\n");
}

// trhist and demtrh: "fiop" counts the particles, and each has three lines: its coordinates
// and velocities, its stresses, and four arrays of the kind's own (Kind::third_line). Kind
// gives its title line, the heading of its third lines and its arrays, "fiop" first.
template <class Kind>
struct FiopTracers : Tracers<Kind> {
  static constexpr const char *count = "fiop";
  static constexpr std::span<const char *const> integers = {};
  static constexpr size_t kX = 1;  // the first of the motion arrays

  static void header(Lines &out, int32_t n) {
    out.print_cold("%s", Kind::title);
    out.print_cold("%5d   16\n", n);
    motion_header(out);
    out.print_cold("%s", Kind::third_header);
  }
  static void particle(Lines &out, const typename Tracers<Kind>::State &state, size_t i) {
    const ArrayBlock<float> &v = state.reals;
    const auto &k = Kind::third_line;
    motion_lines(out, v, kX, i);
    out.print("%13.5E%13.5E%13.5E%13.5E\n", v[k[0]][i], v[k[1]][i], v[k[2]][i], v[k[3]][i]);
  }
};

struct Trhist : FiopTracers<Trhist> {
  static constexpr const char *title = "Tracer particle file\n";
  static constexpr const char *third_header =
      "          efp          rho         rvol       active\n";
  enum : size_t { kFiop, kEfp = kX + 12, kRvl, kRho };
  static constexpr const char *reals[] = {"fiop", "x",  "y",  "z",   "vx",  "vy",  "vz",  "sx",
                                          "sy",   "sz", "sxy", "syz", "szx", "efp", "rvl", "rho"};
  static constexpr size_t third_line[] = {kEfp, kRho, kRvl, kFiop};
};

struct Demtrh : FiopTracers<Demtrh> {
  static constexpr const char *title = "DEM Tracer particle file\n";
  static constexpr const char *third_header =
      "          por         v_ro       coord#         pres                          \n";
  enum : size_t { kPor = kX + 12, kVRo, kCoord, kPres };
  static constexpr const char *reals[] = {"fiop", "x",  "y",   "z",   "vx",  "vy",
                                          "vz",   "sx", "sy",  "sz",  "sxy", "syz",
                                          "szx",  "por", "v_ro", "coord#", "pres"};
  static constexpr size_t third_line[] = {kPor, kVRo, kCoord, kPres};
};

struct Traleh : Tracers<Traleh> {
  static constexpr const char *count = "iop";
  static constexpr const char *integers[] = {"iop"};
  // Five lines of six values per particle, in this order.
  static constexpr const char *reals[] = {
      "x",    "y",    "z",    "vx",   "vy",   "vz",   "sx",   "sy",   "sz",   "sxy",
      "syz",  "szx",  "efp",  "rho",  "rvol", "hv01", "hv02", "hv03", "hv04", "hv05",
      "hv06", "hv07", "hv08", "hv09", "hv10", "hv11", "hv12", "hv13", "hv14", "hv15"};

  static void header(Lines &out, int32_t n) {
    out.print_cold("ALE Tracer particle file\n");
    out.print_cold("%5d   30\n", n);
    out.print_cold("          elemID\n");
    motion_header(out);
    out.print_cold("          efp          rho         rvol        hisv1        hisv2        hsiv3\n");
    out.print_cold("        hisv4        hisv5        hisv6        hisv7        hisv8        hisv9\n");
    out.print_cold("       hisv10       hisv11       hisv12       hisv13       hisv14       hisv15\n");
  }
  static void particle(Lines &out, const State &state, size_t i) {
    const ArrayBlock<float> &v = state.reals;
    out.print("%16d\n", state.integers[0][i]);
    motion_lines(out, v, 0, i);
    for (size_t k = 12; k < 30; k += 6)
      out.print("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", v[k][i], v[k + 1][i], v[k + 2][i],
                v[k + 3][i], v[k + 4][i], v[k + 5][i]);
  }
};

}  // namespace

void translate_trhist(Run &run, int handle) {
  translate_kind<Trhist, KindRow::trhist>(run, handle);
}
void translate_dem_trhist(Run &run, int handle) {
  translate_kind<Demtrh, KindRow::demtrh>(run, handle);
}
void translate_traleh(Run &run, int handle) {
  translate_kind<Traleh, KindRow::traleh>(run, handle);
}

}  // namespace m2t
