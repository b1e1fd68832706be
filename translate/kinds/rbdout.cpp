// rbdout.cpp -- translate_rbdout: rigid body motion (/rbdout to rbdout). For every state and body:
// coordinates and global displacements, velocities and accelerations, the local direction vectors,
// and the motion again in local directions. A state may bring its own list of bodies, which then
// stands until another state brings one.
#include <cstdint>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/kind_steps.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The arrays of a state, one value per body, in the order they are read.
enum Array {
  global_x, global_y, global_z,
  global_dx, global_dy, global_dz, global_rdx, global_rdy, global_rdz,
  global_vx, global_vy, global_vz, global_rvx, global_rvy, global_rvz,
  global_ax, global_ay, global_az, global_rax, global_ray, global_raz,
  dircos_11, dircos_12, dircos_13, dircos_21, dircos_22, dircos_23, dircos_31, dircos_32, dircos_33,
  local_dx, local_dy, local_dz, local_rdx, local_rdy, local_rdz,
  local_vx, local_vy, local_vz, local_rvx, local_rvy, local_rvz,
  local_ax, local_ay, local_az, local_rax, local_ray, local_raz,
  array_count
};

using MotionArrays = ArrayBlock<float>;

constexpr const char *kNames[] = {
    "global_x",  "global_y",  "global_z",
    "global_dx", "global_dy", "global_dz", "global_rdx", "global_rdy", "global_rdz",
    "global_vx", "global_vy", "global_vz", "global_rvx", "global_rvy", "global_rvz",
    "global_ax", "global_ay", "global_az", "global_rax", "global_ray", "global_raz",
    "dircos_11", "dircos_12", "dircos_13", "dircos_21", "dircos_22", "dircos_23",
    "dircos_31", "dircos_32", "dircos_33",
    "local_dx",  "local_dy",  "local_dz",  "local_rdx",  "local_rdy",  "local_rdz",
    "local_vx",  "local_vy",  "local_vz",  "local_rvx",  "local_rvy",  "local_rvz",
    "local_ax",  "local_ay",  "local_az",  "local_rax",  "local_ray",  "local_raz",
};

// A list of bodies; the last `nodal` of them are nodal rigid bodies.
struct Bodies {
  ArrayBuffer<int32_t> ids;  // empty until a list is found
  int32_t nodal = 0;

  // Takes the list of the current directory when it has one; false, leaving no list, when it has
  // one that cannot be read.
  bool take_list(int handle) {
    if (variable_length(handle, "ids") < 0) return true;
    if (!read_array(handle, "ids", ids)) {
      ids.resize(0);
      return false;
    }
    // The nodal count belongs to its list: a list without one has no nodal bodies.
    if (!read_value(handle, "num_nodal", nodal)) nodal = 0;
    return true;
  }

  void copy(const Bodies &from) {
    copy_values(from.ids.data(), from.ids.size(), ids);
    nodal = from.nodal;
  }

  bool is_nodal(size_t i) const {
    return static_cast<int64_t>(i) >= static_cast<int64_t>(ids.size()) - nodal;
  }
};

struct Rbdout {
  struct Setup {
    Bodies bodies;  // the metadata's list, which stands until a state brings its own
  };
  // The list that stands, the metadata's until a state brings one.
  struct Walk {
    bool started = false;
    Bodies bodies;
  };
  struct State {
    Bodies bodies;  // a copy of the list this state is written with; none: counted, not written
    float time;
    int32_t cycle;
    MotionArrays arrays{kNames};
  };

  static Lines *setup(Translation &run, Setup &setup) {
    (void)setup.bodies.take_list(run.handle());  // none until a state brings one, when unreadable
    return open_titled(run, Legend::none);
  }

  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
    const int h = at.handle;
    if (!walk.started) walk.bodies.copy(setup.bodies);
    walk.started = true;
    if (!walk.bodies.take_list(h)) return Read::failed;
    const Bodies &bodies = walk.bodies;
    state.bodies.copy(bodies);
    if (bodies.ids.size() == 0) return Read::complete;
    return complete_if(read_value(h, "time", state.time) && read_value(h, "cycle", state.cycle) &&
                       state.arrays.read(h, static_cast<int64_t>(bodies.ids.size())));
  }

  static void print(Lines &out, const Setup &, const State &state) {
    const Bodies &bodies = state.bodies;
    if (bodies.ids.size() == 0) return;
    out.print("1\n\n  r i g i d   b o d y   m o t i o n   a t  cycle=%8d    time=%15.6E\n",
              state.cycle, state.time);
    for (size_t i = 0; i < bodies.ids.size(); ++i) {
      if (bodies.is_nodal(i))
        out.print("\n nodal rigid body%8d\n", bodies.ids[i]);
      else
        out.print("\n rigid body%8d\n", bodies.ids[i]);
      out.print("   global             x           y           z");
      out.print("          x-rot       y-rot       z-rot\n");
      out.print("   coordinates:  %12.4E%12.4E%12.4E\n", value(state, global_x, i),
                value(state, global_y, i), value(state, global_z, i));
      motion(out, state, global_dx, i);
      out.print("\nprincipal or user defined local coordinate direction vectors\n");
      out.print("                     a           b           c\n");
      for (int row = 0; row < 3; ++row) {
        const int first = dircos_11 + 3 * row;
        out.print("     row %d%15.4E%15.4E%15.4E\n", row + 1, value(state, first, i),
                  value(state, first + 1, i), value(state, first + 2, i));
      }
      out.print("\n");
      out.print(" output in principal or user defined local coordinate directions\n");
      out.print("                      a           b           c          ");
      out.print("a-rot       b-rot       c-rot\n");
      motion(out, state, local_dx, i);
    }
  }

 private:
  static float value(const State &state, int array, size_t i) {
    return state.arrays[static_cast<size_t>(array)][i];
  }

  // Displacements, velocities and accelerations of body i, six arrays each from `first` on.
  static void motion(Lines &out, const State &state, int first, size_t i) {
    static constexpr const char *kLabels[] = {" displacements:  ", "    velocities:  ",
                                              " accelerations:  "};
    for (int row = 0; row < 3; ++row) {
      const int a = first + 6 * row;
      out.print("%s%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", kLabels[row], value(state, a, i),
                value(state, a + 1, i), value(state, a + 2, i), value(state, a + 3, i),
                value(state, a + 4, i), value(state, a + 5, i));
    }
  }
};

}  // namespace

void translate_rbdout(Run &run, int handle) {
  translate_kind<Rbdout, KindRow::rbdout>(run, handle);
}

}  // namespace m2t
