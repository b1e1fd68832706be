// tprint.cpp -- translate_tprint: the thermal output of /tprint as the text file tprint: per
// output time the nodal temperatures and fluxes, the part temperatures, the heat balance of the
// boundary-condition segment sets and of the contacts, and the energy of each part. A state is
// read whole before any of it is written, so a missing variable leaves no partial state.
#include <array>
#include <cstdint>

#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"
#include "translate/titled_file.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// A boundary-condition group: its variables and its row in the boundary table.
struct BoundaryGroup {
  const char *ids;
  const char *rate;
  const char *energy;
  const char *temperature;
  // Takes the set number, rate, energy and average temperature in that order, and the type list
  // ties the row text to those four arguments. A new row text must keep one integer and three real
  // conversions.
  FormatString<int32_t, float, float, float> row;
};

// The position in this table is the key that joins a group to conditions_, sets_ and groups_, and
// it also fixes the order of the printed rows. boundary_block picks sets_[0] to sets_[2] by
// number, so reordering the groups changes its heading too.
constexpr std::array<BoundaryGroup, 4> kGroups = {{
    {"idssfi", "sumf", "sumfdt", "avtmpf", "flux      %10d%16.4E%16.4E%16.4E\n"},
    {"idssci", "sumc", "sumcdt", "avtmpc", "convection%10d%16.4E%16.4E%16.4E\n"},
    {"idssri", "sumr", "sumrdt", "avtmpr", "radiation %10d%16.4E%16.4E%16.4E\n"},
    {"idssei", "sume", "sumedt", "avtmpe", "enclosure  %10d%16.4E%16.4E%16.4E\n"},
}};

// The condition counts and the set counts of the groups, in the order of kGroups.
constexpr std::array<const char *, 4> kConditionCounts = {"nfbc", "ncbc", "nrbc", "nebc"};
constexpr std::array<const char *, 4> kSetCounts = {"nthssf", "nthssc", "nthssr", "nthsse"};

// t_bottom at or below this value marks a node without shell temperatures.
constexpr float kNoShellTemperature = -1.0E10f;

// One state's values, reused from state to state.
class ThermalState {
 public:
  // Reads the current state; false when a variable is missing or short. shell: the nodes have
  // top and bottom temperatures; energy_values: the length of "energy sum".
  bool read(int handle, bool shell, int64_t energy_values) {
    // Kept in a member because integer, real, counts and the group readers below take the handle
    // from here; it must be set before any of them runs.
    h_ = handle;
    shell_ = shell;
    energy_values_ = energy_values;
    // The length of "ids" in this state sizes each nodal array below, so the loops over ids_ can
    // index them all.
    const int64_t n = variable_length(h_, "ids");
    // The chain stops at the first failure and leaves the later members as they were, so after a
    // false result the object can mix two states and must not be written. The counts read here
    // have to come before contacts() and boundary_groups(), which decide from them what to read.
    if (!(read_array(h_, "ids", n, ids_) && integer("maxnode", maxnode_) &&
          real("maxtemp", maxtemp_) && integer("minnode", minnode_) &&
          real("mintemp", mintemp_) && integer("nstep", nstep_) &&
          integer("solution_iterations", iterations_) &&
          read_array(h_, "temperature", n, temperature_) &&
          real("temperature_norm", norm_) && real("time", time_) &&
          real("timestep", timestep_) && real("last timestep", last_timestep_) &&
          read_array(h_, "x_flux", n, x_flux_) && read_array(h_, "y_flux", n, y_flux_) &&
          read_array(h_, "z_flux", n, z_flux_) && integer("itran", itran_) &&
          integer("nbs", nbs_) && counts(kConditionCounts, conditions_) &&
          integer("nbnseg", nbnseg_) && counts(kSetCounts, sets_) && integer("nsl2d", nsl2d_) &&
          integer("nsl3d", nsl3d_) && integer("numnp", numnp_) && integer("numsh12", numsh12_) &&
          (energy_values_ <= 0 || read_array(h_, "energy sum", energy_values_, energy_sum_))))
      return false;
    // An empty buffer makes energy_sum() print blanks in both of its columns.
    if (energy_values_ <= 0) energy_sum_.resize(0);
    return contacts() && boundary_groups() &&
           (!shell_ || (read_array(h_, "t_top", n, t_top_) &&
                        read_array(h_, "t_bottom", n, t_bottom_))) &&
           parts();
  }

  // Relies on the last read() having returned true: the loops index several arrays by the size of
  // one and do no length checks of their own.
  void write(Lines &out) const {
    out.print(" **********************************************************************\n\n");
    // A zero itran_ marks a steady state solution, which is headed without time, time step or step
    // number.
    if (itran_ != 0)
      out.print("     time =%12.4E     time step =%12.4E     thermal step no.=%6d\n\n", time_,
                timestep_, nstep_);
    else
      out.print(" steady state solution\n\n");
    out.print("     minimum temperature = %12.4E   at node %8d\n", mintemp_, minnode_);
    out.print("     maximum temperature = %12.4E   at node %8d\n\n", maxtemp_, maxnode_);
    node_table(out);
    out.print("\n*TEMPERATURE_PART       npart=%10d\n", nummat_);
    out.print("    part temperature\n");
    for (size_t k = 0; k < mat_ids_.size(); ++k)
      out.print("%8d%12.4E\n", mat_ids_[k], part_temperature_[k]);
    // This test lets a negative nbs_ through, while boundary_groups() wants a positive one; such a
    // state gets the notes and headings but no rows.
    if (nbs_ != 0) boundary_block(out);
    out.print("                         -----------     -----------\n");
    out.print("          energy sum    ");
    // The two sums stand under the rate and energy columns of the boundary rows. The label takes
    // 24 columns, so the first value ends at 24 + 12 = 36, as a rate does after 10 + 10 + 16, and
    // the second at 36 + 4 + 12 = 52.
    energy_sum(out, 0);
    out.print("    ");
    energy_sum(out, 1);
    out.print("\n\n");
    if (nsl2d_ != 0 || nsl3d_ != 0) contact_block(out);
    out.print("\n*ENERGY_PART            npart=%10d\n", nummat_);
    out.print("    part #  Qgen_chg[energy]  IE_chg[energy]\n");
    for (size_t k = 0; k < mat_ids_.size(); ++k)
      out.print("%10d%16.4E%16.4E\n", mat_ids_[k], heat_generated_[k], energy_change_[k]);
    out.print("               -----------     -----------\n");
    out.print("              %12.4E    %12.4E\n\n", sum_heat_generated_, sum_energy_change_);
    out.print("\n number of solution iterations  =%5d\n\n", iterations_);
    out.print(" QA temperature norm, Tmin, Tmax=%13.4E%13.4E%13.4E\n\n", norm_, mintemp_,
              maxtemp_);
  }

 private:
  // The buffers are not emptied when a group is skipped, so they may still hold an earlier state's
  // values; the flag, not their size, tells whether there are rows.
  struct GroupValues {
    ArrayBuffer<int32_t> ids;
    ArrayBuffer<float> rate, energy, temperature;
    bool read = false;  // its rows are written
  };

  bool integer(const char *name, int32_t &value) { return read_value(h_, name, value); }
  bool real(const char *name, float &value) { return read_value(h_, name, value); }
  bool counts(const std::array<const char *, 4> &names, std::array<int32_t, 4> &values) {
    for (size_t g = 0; g < names.size(); ++g)
      if (!integer(names[g], values[g])) return false;
    return true;
  }

  // A contact count of zero or less needs no variables and counts as success. The buffers then
  // keep what they held, which does no harm because contact_block loops up to the counts and not
  // up to the buffer sizes.
  bool contacts() {
    return (nsl2d_ <= 0 || (read_array(h_, "ebal2d", nsl2d_, ebal2d_) &&
                            read_array(h_, "ebal2ddt", nsl2d_, ebal2ddt_))) &&
           (nsl3d_ <= 0 || (read_array(h_, "conid3d", nsl3d_, conid3d_) &&
                            read_array(h_, "ebal3d", nsl3d_, ebal3d_) &&
                            read_array(h_, "ebal3ddt", nsl3d_, ebal3ddt_) &&
                            read_array(h_, "avtmpslv3d", nsl3d_, avtmpslv3d_) &&
                            read_array(h_, "avtmpmsr3d", nsl3d_, avtmpmsr3d_)));
  }

  // The groups with conditions and sets; a negative count of either reads (and writes) nothing.
  bool boundary_groups() {
    for (size_t g = 0; g < kGroups.size(); ++g) {
      GroupValues &v = groups_[g];
      // With nbs_ = 2, conditions 3, 0, 1, 0 and sets 2, 4, 0, 1, only the flux group is read,
      // with two rows: convection and enclosure have no conditions, and radiation has no sets.
      v.read = nbs_ > 0 && conditions_[g] > 0 && sets_[g] > 0;
      if (v.read && !(read_array(h_, kGroups[g].ids, sets_[g], v.ids) &&
                      read_array(h_, kGroups[g].rate, sets_[g], v.rate) &&
                      read_array(h_, kGroups[g].energy, sets_[g], v.energy) &&
                      read_array(h_, kGroups[g].temperature, sets_[g], v.temperature)))
        return false;
    }
    return true;
  }

  bool parts() {
    // nummat_ must be read first, as it is the length asked of the four part arrays.
    return integer("nummat", nummat_) && read_array(h_, "mat ids", nummat_, mat_ids_) &&
           read_array(h_, "heat generated", nummat_, heat_generated_) &&
           read_array(h_, "energy change", nummat_, energy_change_) &&
           read_array(h_, "average part temperature", nummat_, part_temperature_) &&
           real("sum heat generated", sum_heat_generated_) &&
           real("sum energy change", sum_energy_change_);
  }

  void node_table(Lines &out) const {
    if (shell_) {
      out.print(
          "    node temperature    t-bottom       t-top      x-flux      y-flux      z-flux\n\n");
      for (size_t i = 0; i < ids_.size(); ++i) {
        // A value of exactly -1.0E10 already counts as no shell temperature. The other branch
        // prints 24 blanks, the width of the two missing columns, so that the fluxes stay under
        // their headings.
        if (t_bottom_[i] > kNoShellTemperature)
          out.print("%8d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", ids_[i], temperature_[i],
                    t_bottom_[i], t_top_[i], x_flux_[i], y_flux_[i], z_flux_[i]);
        else
          out.print("%8d%12.4E                        %12.4E%12.4E%12.4E\n", ids_[i],
                    temperature_[i], x_flux_[i], y_flux_[i], z_flux_[i]);
      }
      return;
    }
    out.print("*TEMPERATURE_NODE     numnode=%10d   thkshl=%10d\n", numnp_, numsh12_);
    out.print("  node   temperature      x-flux      y-flux      z-flux\n\n");
    // The number of rows comes from "ids"; numnp_ and numsh12_ are only shown in the heading.
    for (size_t i = 0; i < ids_.size(); ++i)
      out.print("%8d%12.4E%12.4E%12.4E%12.4E\n", ids_[i], temperature_[i], x_flux_[i],
                y_flux_[i], z_flux_[i]);
  }

  void boundary_block(Lines &out) const {
    out.print(
        "\n WARNING: Surfaces with temperature boundary conditions are not included\n"
        "          in the heat transfer data below. Therefore, an overall energy\n"
        "          balance may not sum to 0.\n"
        "\n The PART is the frame of reference for boundary condition segment\n"
        " set heat transfer data. Positive heat flow is into the part and negative\n"
        " heat flow is out of the part.\n");
    // This is the variable "last timestep", not the "timestep" shown at the top of the state.
    out.print("\n energy == energy over this time step of length dt=%14.6E\n", last_timestep_);
    // These are set counts, not condition counts, so a group with four sets but no conditions
    // shows 4 here and has no rows below.
    out.print("\n*ENERGY_BOUNDARY         nfbc=%10d     ncbc=%10d     nrbc=%10d\n", sets_[0],
              sets_[1], sets_[2]);
    out.print("   bc type   seg set   [energy/time]        [energy]       T_average\n");
    for (size_t g = 0; g < kGroups.size(); ++g) {
      const GroupValues &v = groups_[g];
      if (!v.read) continue;
      for (size_t j = 0; j < v.ids.size(); ++j)
        out.print(kGroups[g].row, v.ids[j], v.rate[j], v.energy[j], v.temperature[j]);
    }
  }

  // One value of "energy sum", or blanks in its place when the variable holds fewer.
  void energy_sum(Lines &out, size_t i) const {
    // If "energy sum" holds a single value, index 0 prints it and index 1 gives 12 blanks, the
    // same width as a number.
    if (i < energy_sum_.size())
      out.print("%12.4E", energy_sum_[i]);
    else
      out.print("            ");
  }

  void contact_block(Lines &out) const {
    out.print("\n contact surface heat transfer rate\n");
    out.print(" positive heat flow is in direction of master-->slave\n");
    if (nsl2d_ > 0) out.print("\n*ENERGY_CONTACT         ncont=%10d\n", nsl2d_);
    if (nsl3d_ > 0) out.print("\n*ENERGY_CONTACT         ncont=%10d\n", nsl3d_);
    if (nsl2d_ > 0) out.print("    order#   [energy/time]        [energy]\n");
    if (nsl3d_ > 0)
      out.print(
          "    order# contact_id  [energy/time]        [energy]       T_avg_slv       "
          "T_avg_msr\n");
    // The order number is the contact's position counted from 1, so the line numbered 3 shows
    // element 2 of the arrays. A negative count runs neither loop.
    for (int32_t i = 1; i <= nsl2d_; ++i)
      out.print("%10d%16.4E%16.4E\n", i, ebal2d_[i - 1], ebal2ddt_[i - 1]);
    for (int32_t i = 1; i <= nsl3d_; ++i)
      out.print("%10d%10d%16.4E%16.4E%16.4E%16.4E\n", i, conid3d_[i - 1], ebal3d_[i - 1],
                ebal3ddt_[i - 1], avtmpslv3d_[i - 1], avtmpmsr3d_[i - 1]);
  }

  int h_ = -1;
  bool shell_ = false;
  int64_t energy_values_ = 0;

  ArrayBuffer<int32_t> ids_;
  ArrayBuffer<float> temperature_, x_flux_, y_flux_, z_flux_, t_top_, t_bottom_;
  int32_t maxnode_ = 0, minnode_ = 0, nstep_ = 0, iterations_ = 0, itran_ = 0, nbs_ = 0;
  int32_t nbnseg_ = 0, nsl2d_ = 0, nsl3d_ = 0, numnp_ = 0, numsh12_ = 0, nummat_ = 0;
  std::array<int32_t, 4> conditions_{}, sets_{};
  float maxtemp_ = 0, mintemp_ = 0, norm_ = 0, time_ = 0, timestep_ = 0, last_timestep_ = 0;
  float sum_heat_generated_ = 0, sum_energy_change_ = 0;
  ArrayBuffer<float> energy_sum_;
  ArrayBuffer<float> ebal2d_, ebal2ddt_;
  ArrayBuffer<int32_t> conid3d_;
  ArrayBuffer<float> ebal3d_, ebal3ddt_, avtmpslv3d_, avtmpmsr3d_;
  std::array<GroupValues, kGroups.size()> groups_;
  ArrayBuffer<int32_t> mat_ids_;
  ArrayBuffer<float> heat_generated_, energy_change_, part_temperature_;
};

struct Tprint {
  // Both facts are taken once from the first state and applied to each later one. If the first
  // state has "t_top", a later state without it fails to read; if the first has none, a later
  // "t_top" is ignored.
  struct Setup {
    bool shell;
    int64_t energy_values;
  };
  using State = ThermalState;

  // Whether there is anything to do, and the sizes, come from the first state.
  static const char *find(Translation &run, Setup &) {
    if (!is_directory(run.handle(), "/tprint/d000001")) return nullptr;
    // Entering the first state's directory is what lets setup() measure "t_top" and "energy sum"
    // there through run.handle().
    run.enter("/tprint/d000001");
    return run.kind().progress;
  }

  static Lines *setup(Translation &run, Setup &setup) {
    // Only presence is tested: a negative length means there is no such variable, while an empty
    // "t_top" still selects the shell layout.
    setup.shell = variable_length(run.handle(), "t_top") >= 0;
    // Stored without a test, because read() takes a length of zero or less to mean that there are
    // no sums to read.
    setup.energy_values = variable_length(run.handle(), "energy sum");
    return open_titled(run, run.kind().files);  // the legend of the first state directory
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    return state.read(at.handle, setup.shell, setup.energy_values) ? Read::complete
                                                                   : Read::failed;
  }

  static void print(Lines &out, const Setup &, const State &state) { state.write(out); }
};

}  // namespace

void translate_tprint(Run &run, int handle) {
  translate_kind<Tprint, KindRow::tprint>(run, handle);
}

}  // namespace m2t
