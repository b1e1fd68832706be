// glstat.cpp -- translate_glstat: the global statistics of the whole model (/glstat) as the text
// file glstat, one block per output time: the time-step control line, the energies and global
// velocities, node and element counts, mass scaling and the mass properties of the body.
#include <cstdint>
#include <string>

#include "translate/matrix_rows.h"
#include "translate/name_table.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"
#include "translate/value_lines.h"

namespace m2t {
namespace {

// The element-type names of the time-step line, numbered from 1 by "ts_eltype".
constexpr NameTableSize kElementTypes = {.slots = 40, .name_length = 15, .characters = 640};

// One state of /glstat being written; each step returns false when a mandatory variable is
// missing, which ends the walk over the states.
class StateWriter {
 public:
  // The writer keeps references to the output file, the name table and the wall buffer, so all
  // three must outlive it. The size of `walls` on construction fixes how many stonewall energies
  // the states are asked for.
  StateWriter(int handle, OutputFile &out, const NameTable &types,
              ArrayBuffer<float> &walls)
      : h_(handle), out_(out), lines_(handle, out), types_(types), walls_(walls) {}

  // Writes one block in file order. The && chain stops at the first step that returns false, and
  // the lines printed up to then have already gone to the output, so a state that fails late
  // leaves a partial block behind.
  bool write() {
    return time_step_line() && energies() && counts() && mass_scaling() && mass_properties();
  }

 private:
  bool real(Need need, const char *name, FormatString<float> text) {
    return lines_.real(need, name, text);
  }
  bool integer(Need need, const char *name, FormatString<int32_t> text) {
    return lines_.integer(need, name, text);
  }


  // Only "cycle" is needed in every case. A state without "ts_eltype" gets the load-curve line and
  // succeeds: cycle 120 gives "dt of cycle     120 is controlled by load curve". Once "ts_eltype"
  // is there, "ts_element" becomes mandatory too.
  bool time_step_line() {
    int32_t cycle, eltype, element, part = 0;
    if (!read_value(h_, "cycle", cycle)) return false;
    if (!read_value(h_, "ts_eltype", eltype)) {
      out_.print("\n\n dt of cycle%8d is controlled by load curve\n\n", cycle);
      return true;
    }
    if (!read_value(h_, "ts_element", element)) return false;
    // A part of 0 means that none is known, so a missing "ts_part" and a stored 0 both lead to the
    // line without a part number.
    if (!read_value(h_, "ts_part", part)) part = 0;
    const std::string &name = types_.name(eltype);
    // For types 14 and 19 the line ends with the type name; the element and part read above are
    // left out, though "ts_element" must still be present.
    if (eltype == 14 || eltype == 19)
      out_.print("\n\n dt of cycle%8d is controlled by %s\n", cycle, name);
    else if (part != 0)
      out_.print("\n\n dt of cycle%8d is controlled by %s%10d of part%10d\n", cycle, name, element,
                 part);
    else
      out_.print("\n\n dt of cycle%8d is controlled by %s%10d\n", cycle, name, element);
    return true;
  }

  // The buffer's size tells whether the model has stonewalls. With none, nothing is read and the
  // step succeeds; otherwise a state without the full array ends the walk.
  bool stonewalls() {
    if (walls_.empty()) return true;
    if (!read_array(h_, "stonewall_energy", static_cast<int64_t>(walls_.size()), walls_))
      return false;
    int wall = 0;
    // The number is raised before it is printed, so walls count from 1: three energies are
    // labelled 1, 2 and 3 in array order.
    for (float energy : walls_)
      out_.print(" stonewall energy...............%14.5E wall#%2d\n", energy, ++wall);
    return true;
  }

  // The order of the calls is the order of the lines in the file, so moving one moves its line.
  // The stonewall lines must stay between the internal energy and the rigid body stopper energy.
  bool energies() {
    return real(Need::mandatory, "time", " time...........................%14.5E\n") &&
           real(Need::mandatory, "time_step", " time step......................%14.5E\n") &&
           real(Need::mandatory, "kinetic_energy", " kinetic energy.................%14.5E\n") &&
           real(Need::mandatory, "internal_energy", " internal energy................%14.5E\n") &&
           stonewalls() &&
           real(Need::optional, "rb_stopper_energy", " rigid body stopper energy......%14.5E\n") &&
           real(Need::optional, "spring_and_damper_energy",
                " spring and damper energy.......%14.5E\n") &&
           real(Need::optional, "joint_internal_energy", " joint internal energy..........%14.5E\n") &&
           real(Need::optional, "hourglass_energy", " hourglass energy ..............%14.5E\n") &&
           real(Need::mandatory, "system_damping_energy", " system damping energy..........%14.5E\n") &&
           real(Need::mandatory, "sliding_interface_energy",
                " sliding interface energy.......%14.5E\n") &&
           real(Need::mandatory, "external_work", " external work..................%14.5E\n") &&
           real(Need::optional, "eroded_kinetic_energy", " eroded kinetic energy..........%14.5E\n") &&
           real(Need::optional, "eroded_internal_energy", " eroded internal energy.........%14.5E\n") &&
           real(Need::optional, "eroded_hourglass_energy", " eroded hourglass energy........%14.5E\n") &&
           real(Need::mandatory, "total_energy", " total energy...................%14.5E\n") &&
           real(Need::mandatory, "energy_ratio", " total energy / initial energy..%14.5E\n") &&
           real(Need::optional, "energy_ratio_wo_eroded", " energy ratio w/o eroded energy.%14.5E\n") &&
           real(Need::mandatory, "global_x_velocity", " global x velocity..............%14.5E\n") &&
           real(Need::mandatory, "global_y_velocity", " global y velocity..............%14.5E\n") &&
           real(Need::mandatory, "global_z_velocity", " global z velocity..............%14.5E\n");
  }

  bool counts() {
    if (!(integer(Need::optional, "number_of_nodes", " number of nodes................%14d\n") &&
          integer(Need::optional, "number_of_elements", " number of elements.............%14d\n") &&
          integer(Need::mandatory, "nzc", " time per zone cycle.(nanosec)..%14d\n")))
      return false;
    int32_t bad_shells;
    // Read directly instead of through integer() because the text takes two lines and only the
    // second holds the number. The variable is optional: without it both lines are dropped and the
    // step still succeeds.
    if (read_value(h_, "num_bad_shells", bad_shells)) {
      out_.print("\n\n number of shell elements that  \n");
      out_.print(" reached the minimum time step..%5d\n", bad_shells);
    }
    return true;
  }

  // The blank lines ahead of this block belong to the "added_mass" text, so a state holding only
  // "percent_increase" prints it without that gap.
  bool mass_scaling() {
    return real(Need::optional, "added_mass", "\n\n added mass.....................%14.5E\n") &&
           real(Need::optional, "percent_increase", " percentage increase............%14.5E\n");
  }

  // Without "total_mass" the state ends complete before this block.
  bool mass_properties() {
    float total_mass, tensor[9], inertias[3], directions[9];
    // "total_mass" acts as the switch for the whole block. Once it is read, the mass centre,
    // tensor, inertias and directions all become mandatory, and a missing one ends the walk with
    // the heading already written.
    if (!read_value(h_, "total_mass", total_mass)) return true;
    out_.print("\n  m a s s   p r o p e r t i e s   o f   b o d y\n");
    out_.print("     total mass of body          =%15.8E\n", total_mass);
    if (!(real(Need::mandatory, "x_mass_center", "     x-coordinate of mass center =%15.8E\n") &&
          real(Need::mandatory, "y_mass_center", "     y-coordinate of mass center =%15.8E\n") &&
          real(Need::mandatory, "z_mass_center", "     z-coordinate of mass center =%15.8E\n\n")))
      return false;

    // Each group is read whole before its heading is printed, so a failed read leaves no heading
    // without numbers under it.
    if (!read_values(h_, "inertia_tensor", tensor, 9)) return false;
    out_.print("     inertia tensor of body\n");
    write_matrix_rows(out_, tensor);
    out_.print("\n\n");

    if (!read_values(h_, "principal_inertias", inertias, 3)) return false;
    out_.print("\n     principal inertias of body\n");
    out_.print("     i11 =%15.4E\n", inertias[0]);
    out_.print("     i22 =%15.4E\n", inertias[1]);
    out_.print("     i33 =%15.4E\n\n", inertias[2]);

    if (!read_values(h_, "principal_directions", directions, 9)) return false;
    out_.print("     principal directions\n");
    write_matrix_rows(out_, directions);
    out_.print("\n ************************************************************\n\n");
    return true;
  }

  int h_;
  OutputFile &out_;
  ValueLines lines_;
  const NameTable &types_;
  ArrayBuffer<float> &walls_;
};

}  // namespace

int translate_glstat(int handle) {
  Translation run(handle, "glstat", "Extracting GLSTAT data");
  if (!run.entered()) return 0;
  // The names are loaded once, before the walk over the states, and serve every time-step line.
  const NameTable types(handle, "element_types", kElementTypes);
  // Every state has as many stonewalls as the first one; none when the first has no variable.
  const int64_t walls = variable_length(handle, "../d000001/stonewall_energy");
  ArrayBuffer<float> wall_energies;
  // A length of zero or less becomes an empty buffer, which is what stonewalls() tests; clamping
  // first also keeps a negative length from turning into a huge size_t.
  wall_energies.resize(static_cast<size_t>(walls > 0 ? walls : 0));
  OutputFile *out = run.open("glstat");
  if (!out) return 0;
  run.title(*out);

  StateWriter state(handle, *out, types, wall_energies);
  for ([[maybe_unused]] const State &s : run.states()) {
    // A state that fails is not counted, and no later state is tried.
    if (!state.write()) break;
    run.count_state();
  }
  return 0;
}

}  // namespace m2t
