// geometry_failure.cpp -- translate_defgeo: the nodal displacements (/defgeo) as the text file
// defgeo, in the Chrysler or the ZORVANE fixed-column layout that KEVO_DEFGEO chooses; and
// translate_dcfail: the state of connection failure (/dcfail) as the text file dcfail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The Chrysler layout is chosen by a KEVO_DEFGEO that begins with c, C or 1; anything else
// (unset or empty included) chooses the ZORVANE layout.
bool chrysler_layout() {
  const char *choice = std::getenv("KEVO_DEFGEO");
  return choice && (choice[0] == 'c' || choice[0] == 'C' || choice[0] == '1');
}

struct Defgeo {
  struct Setup {
    bool chrysler;
    ArrayBuffer<int32_t> ids;
    // Where the first state read names the layout, completing the progress line.
    Translation *run;
  };
  struct Walk {
    int32_t states = 0;  // the states read before
  };
  struct State {
    ArrayBlock<float> d{"x_displacement", "y_displacement", "z_displacement"};
    float max_displacement;
    int32_t label;  // 1000, 1001, ... in the order the states are written
    bool first;
  };

  static constexpr bool progress_continues = true;

  static const char *find(Translation &run, Setup &setup) {
    setup.chrysler = chrysler_layout();
    if (!run.enter("/defgeo/metadata")) return nullptr;
    setup.run = &run;
    return run.kind().progress;
  }

  static Lines *setup(Translation &run, Setup &setup) {
    read_list(run.handle(), "ids", setup.ids);
    return run.open(run.kind().files);
  }

  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
    const int32_t n = static_cast<int32_t>(setup.ids.size());
    if (!state.d.read(at.handle, n) ||
        !read_value(at.handle, "max_displacement", state.max_displacement))
      return Read::failed;
    state.first = walk.states == 0;
    state.label = 1000 + walk.states++;
    if (state.first) setup.run->progress(setup.chrysler ? "Chrysler format" : "ZORVANE format");
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const ArrayBuffer<int32_t> &ids = setup.ids;
    const ArrayBlock<float> &d = state.d;
    const int32_t n = static_cast<int32_t>(ids.size());
    const int32_t label = state.label;
    if (!setup.chrysler) {
      out.print("  6000     1%6d                                              %8d\n", label, n);
      for (size_t i = 0; i < d.count(); ++i)
        out.print("%8d%8.2g%8.2g%8.2g\n", ids[i], d[0][i], d[1][i], d[2][i]);
      return;
    }
    if (state.first) {
      out.print_cold("$LABEL\n");
      out.print_cold("KV      TRELIX              89P1\n");
    }
    out.print("$DISPLACEMENTS\n\n\n\n");
    out.print("%8d%8d%8d       0%8d       1       3       1       1\n", label, n, label, label);
    out.print("%16.7E%16.7E%16.7E%16.7E\n", state.max_displacement, 0.0, 0.0, 0.0);
    for (size_t i = 0; i < d.count(); ++i)
      out.print("%8d%16.7E%16.7E%16.7E\n", ids[i], d[0][i], d[1][i], d[2][i]);
  }
};

struct Dcfail {
  struct Setup {
    // Connections whose types cannot be read are not written.
    ArrayBuffer<int32_t> ids, type;
  };
  enum : size_t { kArea, kBending, kStrainRate, kFailure, kNormal, kShear, kAreaSol };
  static constexpr const char *kForces[] = {"axial_force", "shear_force", "torsional_moment",
                                            "bending_moment"};
  struct State {
    float time;
    ArrayBlock<float> c{"area",        "bending_term", "effective_strain_rate",
                        "failure_function", "normal_term", "shear_term", "area_sol"};
    ArrayBuffer<float> f[std::size(kForces)];
    bool forces;  // the force columns are printed
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    read_list(handle, "ids", setup.ids);
    if (!read_array(handle, "type", static_cast<int64_t>(setup.ids.size()), setup.type))
      setup.ids.resize(0);
    Lines *out = run.open(run.kind().files);
    if (out) run.title(*out);
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int64_t n = static_cast<int64_t>(setup.ids.size());
    if (!read_value(at.handle, "time", state.time) || !state.c.read(at.handle, n))
      return Read::failed;
    // The force columns are written in the states that hold all four forces. Each force is read
    // even when one before it is missing, so that every read reports what the library reports.
    state.forces = true;
    for (size_t k = 0; k < std::size(kForces); ++k)
      state.forces = read_array(at.handle, kForces[k], n, state.f[k]) && state.forces;
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const ArrayBlock<float> &c = state.c;
    const auto &f = state.f;
    out.print("\n define connection failure, time=%13.5E", state.time);
    out.print("\n    ele_id    con_id    fail_func       normal  ");
    out.print("    bending        shear         area     area_sol   eff_e_rate");
    if (state.forces) out.print("  axial force  shear force  torsion mom  bending mom");
    out.print("\n");
    for (size_t i = 0; i < c.count(); ++i) {
      out.print("%10d%10d%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E", setup.ids[i], setup.type[i],
                c[kFailure][i], c[kNormal][i], c[kBending][i], c[kShear][i], c[kArea][i],
                c[kAreaSol][i], c[kStrainRate][i]);
      if (state.forces) out.print("%13.5E%13.5E%13.5E%13.5E", f[0][i], f[1][i], f[2][i], f[3][i]);
      out.print("\n");
    }
  }
};

}  // namespace

void translate_defgeo(Run &run, int handle) {
  translate_kind<Defgeo, KindRow::defgeo>(run, handle);
}
void translate_dcfail(Run &run, int handle) {
  translate_kind<Dcfail, KindRow::dcfail>(run, handle);
}

}  // namespace m2t
