// glstat.cpp -- translate_glstat: the global statistics of the whole model (/glstat) as the text
// file glstat, one block per output time: the time-step control line, the energies and global
// velocities, node and element counts, mass scaling and the mass properties of the body.
#include <cstdint>
#include <string>

#include "translate/matrix_rows.h"
#include "translate/name_table.h"
#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/recorded_lines.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The element-type names of the time-step line, numbered from 1 by "ts_eltype".
constexpr NameTableSize kElementTypes = {.slots = 40, .name_length = 15, .characters = 640};

// The lines of one state of /glstat, over a pass of recorded_lines.h; each step returns false
// when a mandatory variable is missing, which ends the state (and the walk) there.
template <class Pass>
class StateLines {
 public:
  // Keeps references to the pass and the name table, so both must outlive this object; read() and
  // print() use it as a temporary within a single statement.
  StateLines(Pass &p, const NameTable &types, int64_t walls)
      : p_(p), types_(types), walls_(walls) {}

  // The && chain fixes the order of the blocks in the file and stops at the first step that
  // returns false, so nothing after a missing mandatory variable is asked for or printed.
  bool write() {
    return time_step_line() && energies() && counts() && mass_scaling() && mass_properties();
  }

 private:
  // The text is one whole output line with a single conversion for the value, so label and number
  // appear or stay out together.
  bool real(Need need, const char *name, FormatString<float> text) {
    return p_.real(need, name, text);
  }
  bool integer(Need need, const char *name, FormatString<int32_t> text) {
    return p_.integer(need, name, text);
  }

  // Only "cycle" and, once "ts_eltype" is there, "ts_element" can end the state here; the other
  // lookups choose the wording.
  bool time_step_line() {
    int32_t cycle, eltype, element, part = 0;
    if (!p_.value("cycle", cycle)) return false;
    // A state without an element type has its time step set by a load curve. That is a complete
    // line, so the walk goes on to the energies.
    if (!p_.value("ts_eltype", eltype)) {
      p_.print("\n\n dt of cycle%8d is controlled by load curve\n\n", cycle);
      return true;
    }
    if (!p_.value("ts_element", element)) return false;
    // Part 0 stands for no part and selects the shorter line below.
    if (!p_.value("ts_part", part)) part = 0;
    const std::string &name = types_.name(eltype);
    // Types 14 and 19 are printed by name alone, though "ts_element" must still be present. With
    // any other type, element 57 and part 3 end the line in "57 of part 3", while part 0 ends it
    // after 57.
    if (eltype == 14 || eltype == 19)
      p_.print("\n\n dt of cycle%8d is controlled by %s\n", cycle, name);
    else if (part != 0)
      p_.print("\n\n dt of cycle%8d is controlled by %s%10d of part%10d\n", cycle, name, element,
               part);
    else
      p_.print("\n\n dt of cycle%8d is controlled by %s%10d\n", cycle, name, element);
    return true;
  }

  // Writes one line per wall, in the middle of the energies. Once the first state has shown walls,
  // a later state without the array ends here.
  bool stonewalls() {
    // Zero or a negative length means that there are no walls, and the array is not asked for.
    if (walls_ <= 0) return true;
    // The word template is needed because the type of p_ depends on Pass; without it the < would
    // be parsed as a comparison.
    const float *energy = p_.template values<float>("stonewall_energy", walls_);
    if (!energy) return false;
    // Walls are numbered from 1 in the text, so energy[0] is printed as wall# 1.
    for (int64_t wall = 0; wall < walls_; ++wall)
      p_.print(" stonewall energy...............%14.5E wall#%2d\n", energy[wall],
               static_cast<int>(wall + 1));
    return true;
  }

  bool energies() {
    // The order of the calls is the order of the lines. A missing optional variable just drops its
    // line, but a missing "total_energy", for example, leaves the state ending after the eroded
    // energies.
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
    // Looked up directly rather than through integer(), because a two-line text depends on it;
    // when it is absent neither line is written and the state continues.
    if (p_.value("num_bad_shells", bad_shells)) {
      p_.print("\n\n number of shell elements that  \n");
      p_.print(" reached the minimum time step..%5d\n", bad_shells);
    }
    return true;
  }

  bool mass_scaling() {
    // The blank lines that set this block apart belong to the "added_mass" text, so they appear
    // only with that variable.
    return real(Need::optional, "added_mass", "\n\n added mass.....................%14.5E\n") &&
           real(Need::optional, "percent_increase", " percentage increase............%14.5E\n");
  }

  // Without "total_mass" the state ends complete before this block.
  bool mass_properties() {
    float total_mass;
    if (!p_.value("total_mass", total_mass)) return true;
    p_.print("\n  m a s s   p r o p e r t i e s   o f   b o d y\n");
    p_.print("     total mass of body          =%15.8E\n", total_mass);
    // From here on the block is mandatory: once "total_mass" is found, a missing centre, tensor,
    // inertia or direction array makes the state partial.
    if (!(real(Need::mandatory, "x_mass_center", "     x-coordinate of mass center =%15.8E\n") &&
          real(Need::mandatory, "y_mass_center", "     y-coordinate of mass center =%15.8E\n") &&
          real(Need::mandatory, "z_mass_center", "     z-coordinate of mass center =%15.8E\n\n")))
      return false;

    // Nine values make up the 3 by 3 tensor. The array is fetched before its heading is printed,
    // so a missing tensor leaves no heading without numbers; the two arrays below follow the same
    // order.
    const float *tensor = p_.template values<float>("inertia_tensor", 9);
    if (!tensor) return false;
    p_.print("     inertia tensor of body\n");
    write_matrix_rows(p_, tensor);
    p_.print("\n\n");

    const float *inertias = p_.template values<float>("principal_inertias", 3);
    if (!inertias) return false;
    p_.print("\n     principal inertias of body\n");
    p_.print("     i11 =%15.4E\n", inertias[0]);
    p_.print("     i22 =%15.4E\n", inertias[1]);
    p_.print("     i33 =%15.4E\n\n", inertias[2]);

    const float *directions = p_.template values<float>("principal_directions", 9);
    if (!directions) return false;
    p_.print("     principal directions\n");
    write_matrix_rows(p_, directions);
    p_.print("\n ************************************************************\n\n");
    return true;
  }

  Pass &p_;
  const NameTable &types_;
  int64_t walls_;
};

// Runs the same StateLines walk twice per state: read() takes the values from the database into
// the record, and print() turns the record into text. Sharing one walk keeps the order of lookups
// and lines identical in both.
struct Glstat {
  struct Setup {
    NameTable types;
    // Every state has as many stonewalls as the first one; none when the first has no variable.
    int64_t walls = 0;
  };
  // Carries one state from read() to print(), which has no database handle and depends on the
  // record alone.
  struct State {
    Record record;
    Read read;
  };

  // Both lookups are relative to the directory the handle stands in, and the leading ".." reaches
  // the first state from there. They come before the file is opened; if opening fails, no title is
  // written and null is returned.
  static Lines *setup(Translation &run, Setup &setup) {
    setup.types = NameTable(run.handle(), "element_types", kElementTypes);
    setup.walls = variable_length(run.handle(), "../d000001/stonewall_energy");
    Lines *out = run.open(run.kind().files);
    if (out) run.title(*out);
    return out;
  }

  // A false from the walk becomes partial, not failed, since the steps before the missing variable
  // are already in the record.
  static Read read(const Reading &at, const Setup &setup, State &state) {
    ReadPass pass(at.handle, state.record);
    return StateLines<ReadPass>(pass, setup.types, setup.walls).write() ? Read::complete
                                                                         : Read::partial;
  }

  // Must be given the same name table and wall count as read(), or its lookups would no longer
  // match the record. The result is ignored because read() has already reported whether the state
  // is complete.
  static void print(Lines &out, const Setup &setup, const State &state) {
    PrintPass pass(out, state.record);
    StateLines<PrintPass>(pass, setup.types, setup.walls).write();
  }
};

}  // namespace

void translate_glstat(Run &run, int handle) {
  translate_kind<Glstat, KindRow::glstat>(run, handle);
}

}  // namespace m2t
