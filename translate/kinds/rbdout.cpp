// rbdout.cpp -- translate_rbdout: rigid body motion (/rbdout to rbdout). For every state and body:
// coordinates and global displacements, velocities and accelerations, the local direction vectors,
// and the motion again in local directions. A state may bring its own list of bodies, which then
// stands until another state brings one.
#include <cstdint>

#include "translate/array_block.h"
#include "translate/read_values.h"
#include "translate/translation.h"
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

// The current list of bodies; the last num_nodal of them are nodal rigid bodies.
class Bodies {
 public:
  // Takes the list of the current directory when it has one; false, leaving no list, when it has
  // one that cannot be read.
  bool take_list(int handle) {
    if (variable_length(handle, "ids") < 0) return true;
    if (!read_array(handle, "ids", ids_)) {
      ids_.resize(0);
      return false;
    }
    // The nodal count belongs to its list: a list without one has no nodal bodies.
    if (!read_value(handle, "num_nodal", nodal_)) nodal_ = 0;
    return true;
  }

  size_t count() const { return ids_.size(); }
  int32_t id(size_t i) const { return ids_[i]; }
  bool nodal(size_t i) const {
    return static_cast<int64_t>(i) >= static_cast<int64_t>(ids_.size()) - nodal_;
  }

 private:
  ArrayBuffer<int32_t> ids_;  // empty until a list is found
  int32_t nodal_ = 0;
};

// One state of /rbdout, read whole and then written body by body.
class RbdoutState {
 public:
  RbdoutState(int handle, const Bodies &bodies) : h_(handle), bodies_(bodies) {}

  bool read() {
    return read_value(h_, "time", time_) && read_value(h_, "cycle", cycle_) &&
           arrays_.read(h_, static_cast<int64_t>(bodies_.count()));
  }

  void write(OutputFile &out) const {
    out.print("1\n\n  r i g i d   b o d y   m o t i o n   a t  cycle=%8d    time=%15.6E\n", cycle_,
              time_);
    for (size_t i = 0; i < bodies_.count(); ++i) {
      if (bodies_.nodal(i))
        out.print("\n nodal rigid body%8d\n", bodies_.id(i));
      else
        out.print("\n rigid body%8d\n", bodies_.id(i));
      out.print("   global             x           y           z");
      out.print("          x-rot       y-rot       z-rot\n");
      out.print("   coordinates:  %12.4E%12.4E%12.4E\n", value(global_x, i), value(global_y, i),
                value(global_z, i));
      motion(out, global_dx, i);
      out.print("\nprincipal or user defined local coordinate direction vectors\n");
      out.print("                     a           b           c\n");
      for (int row = 0; row < 3; ++row) {
        const int first = dircos_11 + 3 * row;
        out.print("     row %d%15.4E%15.4E%15.4E\n", row + 1, value(first, i),
                  value(first + 1, i), value(first + 2, i));
      }
      out.print("\n");
      out.print(" output in principal or user defined local coordinate directions\n");
      out.print("                      a           b           c          ");
      out.print("a-rot       b-rot       c-rot\n");
      motion(out, local_dx, i);
    }
  }

 private:
  float value(int array, size_t i) const { return arrays_[static_cast<size_t>(array)][i]; }

  // Displacements, velocities and accelerations of body i, six arrays each from `first` on.
  void motion(OutputFile &out, int first, size_t i) const {
    static constexpr const char *kLabels[] = {" displacements:  ", "    velocities:  ",
                                              " accelerations:  "};
    for (int row = 0; row < 3; ++row) {
      const int a = first + 6 * row;
      out.print("%s%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", kLabels[row], value(a, i),
                value(a + 1, i), value(a + 2, i), value(a + 3, i), value(a + 4, i),
                value(a + 5, i));
    }
  }

  int h_;
  const Bodies &bodies_;
  float time_ = 0;
  int32_t cycle_ = 0;
  MotionArrays arrays_{kNames};
};

}  // namespace

int translate_rbdout(int handle) {
  Translation run(handle, "rbdout", "Extracting RBDOUT data");
  if (!run.entered()) return 0;
  Bodies bodies;
  (void)bodies.take_list(handle);  // none until a state brings one, when unreadable here
  OutputFile *out = run.open("rbdout");
  if (!out) return 0;
  run.title(*out);

  RbdoutState state(handle, bodies);
  for ([[maybe_unused]] const State &s : run.states()) {
    if (!bodies.take_list(handle)) break;
    if (bodies.count() > 0) {  // a state without bodies is counted and writes nothing
      if (!state.read()) break;
      state.write(*out);
    }
    run.count_state();
  }
  return 0;
}

}  // namespace m2t
