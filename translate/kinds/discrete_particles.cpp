// discrete_particles.cpp -- three small histories of discrete elements and discrete beams:
// translate_demflow (mass flow through planes, file demflow), translate_disbout (discrete beams,
// file disbout) and translate_dem_rcforc (discrete-element contact forces, file demrcf).
#include <cstddef>
#include <cstdint>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/titled_file.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// Prints one line per plane under a heading repeated for each state. The planes have no ids in the
// output, just their position counted from 1.
struct Demflow {
  struct Setup {
    int32_t planes;  // every state has as many as the first one
  };
  struct State {
    float time;
    // print addresses these rows by number: 0 is the resultant, 1 and 2 the plus and minus flows.
    // The order here must match its columns.
    ArrayBlock<float> flow{"resultant", "mflow+", "mflow-"};
  };

  static Lines *setup(Translation &run, Setup &setup) {
    // The count is the length of an array in the first state, reached by a path relative to the
    // current directory, so this line depends on where the translation stands when setup is
    // called.
    setup.planes = entity_count(run.handle(), "../d000001/resultant");
    return open_titled(run, run.kind().files);
  }

  // The same plane count is asked of each state, and a missing time or flow array gives failed.
  static Read read(const Reading &at, const Setup &setup, State &state) {
    return read_value(at.handle, "time", state.time) && state.flow.read(at.handle, setup.planes)
               ? Read::complete
               : Read::failed;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const ArrayBlock<float> &flow = state.flow;
    out.print(" time%12.5E\n", state.time);
    out.print("                     mass flow        mass flow +      mass flow -\n");
    // Planes are shown from 1 but stored from 0: plane 1 takes element 0 of the three rows.
    for (int32_t p = 1; p <= setup.planes; ++p)
      out.print("  plane%12d %12.5E     %12.5E     %12.5E\n", p, flow[0][p - 1], flow[1][p - 1],
                flow[2][p - 1]);
    out.print("\n");
  }
};

struct Disbout {
  // Empty because the beams are listed in the states themselves, so nothing about them can be
  // fixed beforehand.
  struct Setup {};
  struct State {
    float time;
    int32_t cycle;
    ArrayBlock<int32_t> ids{"nelb", "matid", "mtype"};
    // print uses bare row numbers: 0 to 5 are the displacements and rotations, 6 to 11 the local
    // resultants, 12 to 20 the axial, s and t directions with x, y, z each. A name inserted in the
    // middle would shift all later columns.
    ArrayBlock<float> v{"r_dis_axial", "r_dis_ns", "r_dis_nt", "axial_rot", "rot_s",   "rot_t",
                        "rslt_axial",  "rslt_ns",  "rslt_nt",  "torsion",   "moment_s", "moment_t",
                        "axial_x",     "axial_y",  "axial_z",  "s_dir_x",   "s_dir_y", "s_dir_z",
                        "t_dir_x",     "t_dir_y",  "t_dir_z"};
  };

  // The kind is there when its directory is, metadata or not.
  static const char *find(Translation &run, Setup &) {
    // The returned text doubles as the answer: null says that the kind is absent.
    return run.enter(run.kind().dir) ? run.kind().progress : nullptr;
  }

  // The title comes from the metadata; the legend from the kind directory, where the title leaves
  // the current directory.
  static Lines *setup(Translation &run, Setup &) { return open_titled(run, run.kind().files); }

  // Each state has its own number of beams: the length of its "nelb".
  static Read read(const Reading &at, const Setup &, State &state) {
    const int handle = at.handle;
    const int64_t m = variable_length(handle, "nelb");
    // A negative length stops the chain before anything is read with it, while 0 passes this test.
    // The 3 integer and 21 real arrays are all read with the same m, so one index serves them all
    // in print.
    return m >= 0 && read_value(handle, "time", state.time) &&
                   read_value(handle, "cycle", state.cycle) && state.ids.read(handle, m) &&
                   state.v.read(handle, m)
               ? Read::complete
               : Read::failed;
  }

  static void print(Lines &out, const Setup &, const State &state) {
    const ArrayBlock<int32_t> &ids = state.ids;
    const ArrayBlock<float> &v = state.v;
    out.print("\n d i s c r e t e  b e a m  o u t p u t  f o r   t i m e  s t e p");
    out.print("%9d   ( at time%12.5E )\n\n", state.cycle, state.time);
    // The bound comes from the block just read rather than from Setup, since the number of beams
    // may differ from state to state.
    for (size_t i = 0; i < v.count(); ++i) {
      out.print(" beam/truss # =%8d      part ID  =%10d      material type=%8d\n", ids[0][i],
                ids[1][i], ids[2][i]);
      out.print(" relative displ. axial   normal-s   normal-t  axial rot rotation-s rotation-t\n");
      out.print("           %11.3E%11.3E%11.3E%11.3E%11.3E%11.3E\n", v[0][i], v[1][i], v[2][i],
                v[3][i], v[4][i], v[5][i]);
      out.print(" local resultant axial   normal-s   normal-t    torsion   moment-s  moment-t\n");
      out.print("           %11.3E%11.3E%11.3E%11.3E%11.3E%11.3E\n", v[6][i], v[7][i], v[8][i],
                v[9][i], v[10][i], v[11][i]);
      out.print(" axial direction     x          y          z\n");
      out.print("           %11.3E%11.3E%11.3E\n", v[12][i], v[13][i], v[14][i]);
      out.print(" s direction         x          y          z\n");
      out.print("           %11.3E%11.3E%11.3E\n", v[15][i], v[16][i], v[17][i]);
      out.print(" t direction         x          y          z\n");
      out.print("           %11.3E%11.3E%11.3E\n\n", v[18][i], v[19][i], v[20][i]);
    }
  }
};

// One line per id and state, with the time in it, so states need no heading of their own and a
// state without ids prints nothing.
struct DemRcforc {
  struct Setup {
    ArrayBuffer<int32_t> ids;
  };
  struct State {
    float time;
    ArrayBlock<float> force{"x_force", "y_force", "z_force"};
  };

  static Lines *setup(Translation &run, Setup &setup) {
    read_list(run.handle(), "ids", setup.ids);
    // Opens the file directly instead of through open_titled: this kind writes a legend but no
    // title. The legend is skipped if the file did not open.
    Lines *out = run.open(run.kind().files);
    if (out) run.legend(*out);
    return out;
  }

  // Wants one value per id in each of the three force arrays, which is what lets print index them
  // by the position of the id.
  static Read read(const Reading &at, const Setup &setup, State &state) {
    return read_value(at.handle, "time", state.time) &&
                   state.force.read(at.handle, static_cast<int64_t>(setup.ids.size()))
               ? Read::complete
               : Read::failed;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const ArrayBlock<float> &force = state.force;
    for (size_t i = 0; i < setup.ids.size(); ++i)
      out.print("  \n  master%11d time%12.5E  x %12.5E  y %12.5E  z %12.5E\n", setup.ids[i],
                state.time, force[0][i], force[1][i], force[2][i]);
  }
};

}  // namespace

// The struct supplies the steps and the row selects the kind's entry, whose files member setup
// reads through run.kind(); the two must belong together.
void translate_demflow(Run &run, int handle) {
  translate_kind<Demflow, KindRow::demflow>(run, handle);
}
void translate_disbout(Run &run, int handle) {
  translate_kind<Disbout, KindRow::disbout>(run, handle);
}
void translate_dem_rcforc(Run &run, int handle) {
  translate_kind<DemRcforc, KindRow::dem_rcforc>(run, handle);
}

}  // namespace m2t
