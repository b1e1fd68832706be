// energies.cpp -- the energy summaries: translate_matsum (energies, momenta and rigid-body
// velocities of each material, /matsum -> matsum) and translate_ssstat (energies, momenta,
// energy ratios and mass properties of each subsystem, with the global energies and the element
// controlling the time step, /ssstat -> ssstat).
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "translate/matrix_rows.h"
#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/kind_steps.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// Writes two energy summaries as text, one by material and one by subsystem. Matsum and Ssstat
// give translate_kind the same parts: a Setup whose list fixes how many values each column holds,
// and a State that read fills and print writes. Read must come before print, because the presence
// flags it sets decide which lines are written and which buffers are indexed. A missing mandatory
// variable fails the state; an absent optional one only drops its lines or counts as zero.
bool is_present(int handle, const char *name) { return variable_length(handle, name) >= 0; }

// ---------------------------------------------------------------------------------------------
// matsum

enum MaterialArray { kInternal, kKinetic, kXMomentum, kYMomentum, kZMomentum, kXRbv, kYRbv, kZRbv };

// An array of one value per material that a state may lack; present when its variable is.
struct OptionalColumn {
  explicit OptionalColumn(const char *variable) : name(variable) {}

  const char *name;
  bool present = false;
  ArrayBuffer<float> values;

  // Absence counts as success; false means the variable is there but could not be read for all n
  // materials. Use values only while present is true.
  bool read(int handle, int64_t n) {
    present = is_present(handle, name);
    return !present || read_array(handle, name, n, values);
  }
};

// The largest mass increase of one element kind; written when both its variables were read.
struct MassIncrease {
  const char *id_name;
  const char *mass_name;
  std::string_view label;
  bool present = false;
  int32_t id = 0;
  float mass = 0;

  // Returns nothing because a missing pair never fails the state. If the id is read but the mass
  // is not, id has changed yet present is false, so print skips the entry.
  void read(int handle) {
    present = is_present(handle, id_name) && read_value(handle, id_name, id) &&
              read_value(handle, mass_name, mass);
  }
};

// The materials' ids come from the setup, and each state's columns are matched to them by
// position: value i belongs to ids[i].
struct Matsum {
  struct Setup {
    ArrayBuffer<int32_t> ids;
  };
  struct State {
    float time;
    // The names stand in the order of MaterialArray, whose values index this block: kXRbv is 5 and
    // picks "x_rbvelocity". Change both together.
    ArrayBlock<float> values{{"internal_energy", "kinetic_energy", "x_momentum", "y_momentum",
                              "z_momentum", "x_rbvelocity", "y_rbvelocity", "z_rbvelocity"}};
    bool eroded_present;
    ArrayBlock<float> eroded{{"eroded_internal_energy", "eroded_kinetic_energy"}};
    OptionalColumn mass{"mass"};
    OptionalColumn hourglass{"hourglass_energy"};
    bool lumped_present;
    // Holds a value of this state only when lumped_present is true.
    float lumped;
    // Each label opens with two newlines, so print puts a blank line before every entry, and the
    // labels are padded to one width to align the values.
    MassIncrease increases[4] = {
        {"brick_id", "max_brick_mass", "\n\n       Maximum mass increase in brick elements      ="},
        {"beam_id", "max_beam_mass", "\n\n       Maximum mass increase in beam elements       ="},
        {"shell_id", "max_shell_mass", "\n\n       Maximum mass increase in shell elements      ="},
        {"thick_shell_id", "max_thick_shell_mass",
         "\n\n       Maximum mass increase in thick shell elements="},
    };
  };

  static Lines *setup(Translation &run, Setup &setup) {
    read_list(run.handle(), "ids", setup.ids);
    return open_titled(run, Legend::metadata);
  }

  // A mandatory variable missing fails the state.
  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int h = at.handle;
    // Every column must hold one value per id; this count is what the reads below are checked
    // against.
    const int64_t n = static_cast<int64_t>(setup.ids.size());
    if (!read_value(h, "time", state.time) || !state.values.read(h, n)) return Read::failed;
    // Only the internal energy is tested for, but once it is there the whole block is mandatory,
    // so a state with it and without the kinetic part fails.
    state.eroded_present = is_present(h, "eroded_internal_energy");
    if (state.eroded_present && !state.eroded.read(h, n)) return Read::failed;
    if (!state.mass.read(h, n) || !state.hourglass.read(h, n)) return Read::failed;
    // The read's own answer is the flag, so a lumped energy that cannot be read just drops its
    // line.
    state.lumped_present = read_value(h, "lumped_kinetic_energy", state.lumped);
    for (MassIncrease &increase : state.increases) increase.read(h);
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    out.print("\n\n time =%13.4E\n", state.time);
    if (state.lumped_present) {
      // The lumped kinetic energy is shown as material 0 with zero internal energy. energies
      // leaves the line open, and the next print ends it with zero eroded energies, whether or not
      // the state has eroded ones.
      energies(out, 0, 0.0f, state.lumped);
      out.print("     eroded_ie=%13.4E     eroded_ke=%13.4E\n", 0.0, 0.0);
    }
    for (size_t i = 0; i < setup.ids.size(); ++i) material(out, state, setup.ids[i], i);
    for (const MassIncrease &increase : state.increases)
      if (increase.present)
        out.print("%s%13.4E ID=%8d\n", increase.label, increase.mass, increase.id);
  }

 private:
  // The material's number and energies, without the end of the line.
  static void energies(Lines &out, int32_t id, float internal, float kinetic) {
    // Both forms take eight columns after the sign, five digits and three blanks or eight digits,
    // so the energies stay aligned when an id such as 123456 needs more than five.
    if (id <= 99999)
      out.print(" mat.#=%5d   ", id);
    else
      out.print(" mat.#=%8d", id);
    out.print("          inten=%13.4E     kinen=%13.4E", internal, kinetic);
  }

  static void material(Lines &out, const State &state, int32_t id, size_t i) {
    const ArrayBlock<float> &v = state.values;
    energies(out, id, v[kInternal][i], v[kKinetic][i]);
    // Continues the line that energies left open; the newline follows below in either case.
    if (state.eroded_present)
      out.print("     eroded_ie=%13.4E     eroded_ke=%13.4E", state.eroded[0][i],
                state.eroded[1][i]);
    out.print("\n");
    out.print(" x-mom=%13.4E     y-mom=%13.4E     z-mom=%13.4E\n", v[kXMomentum][i],
              v[kYMomentum][i], v[kZMomentum][i]);
    out.print(" x-rbv=%13.4E     y-rbv=%13.4E     z-rbv=%13.4E\n", v[kXRbv][i], v[kYRbv][i],
              v[kZRbv][i]);
    // With an hourglass energy the material ends in blank lines, and its added mass, if present,
    // shares the line. With the mass alone there are no blank lines after it, and with neither
    // nothing more is written.
    if (state.hourglass.present) {
      out.print("                         hgeng=%13.4E     ", state.hourglass.values[i]);
      if (state.mass.present)
        out.print("+mass=%13.4E\n", state.mass.values[i]);
      else
        out.print("\n");
      out.print("\n\n");
    } else if (state.mass.present) {
      // Under the mass column of the line with the hourglass energy.
      out.print("%49s+mass=%13.4E\n", "", state.mass.values[i]);
    }
  }
};

// ---------------------------------------------------------------------------------------------
// ssstat

enum SubsystemArray {
  // The order is that of the names in Ssstat::State::values, which these constants index;
  // kKineticRatio is 6 and picks "kinetic_energy_ratios".
  kKineticEnergy,
  kInternalEnergy,
  kHourglassEnergy,
  kXMomentumSum,
  kYMomentumSum,
  kZMomentumSum,
  kKineticRatio,
  kInternalRatio,
};

// Values per subsystem as mass_properties uses them: the mass at 0, the mass center at 1 to 3, the
// inertia tensor from 4, the principal inertias at 13 to 15 and the principal directions from 16.
constexpr int64_t kInertiaValues = 25;

// The name of the element kind that controls the time step; ten blanks for another kind.
const char *element_type_name(int32_t type) {
  switch (type) {
    case 2: return "solid";
    case 3: return "beam";
    case 4: return "shell";
    case 5: return "thk shell";
    default: return "          ";
  }
}

// Each subsystem's heading and the ids of its parts, eight to a line. A subsystem whose count
// runs past the stored ids lists the ids that are left; a negative count lists none.
void write_definitions(Lines &out, const ArrayBuffer<int32_t> &systems,
                       const ArrayBuffer<int32_t> &ids) {
  // The ids of all subsystems form one flat list; next is where the current subsystem's part
  // begins.
  size_t next = 0;
  for (size_t k = 0; k < systems.size(); ++k) {
    out.print_cold("\n\n subsystem definition ID=%12d part ID list:\n", static_cast<int>(k + 1));
    // The negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // number. As count never exceeds the ids left, the subtraction cannot wrap. With 10 ids and
    // counts 8 and 5, the first subsystem lists 8 and the second the remaining 2.
    const size_t count =
        std::min<size_t>(static_cast<size_t>(std::max(systems[k], 0)), ids.size() - next);
    for (size_t j = 0; j < count; ++j) {
      out.print_cold("%10d", ids[next + j]);
      if (j % 8 == 7) out.print_cold("\n");
    }
    // Ends a line that is not full. Ten ids break after the eighth and again here; eight ids have
    // already had their newline in the loop.
    if (count % 8 != 0) out.print_cold("\n");
    next += count;
  }
}

// The progress line stands whenever /ssstat does; without its metadata there is nothing to
// describe the subsystems: no file.
struct Ssstat {
  struct Setup {
    ArrayBuffer<int32_t> systems;
  };
  struct State {
    int32_t cycle, element_type, element, part;
    float time, time_step, kinetic, internal, hourglass;
    ArrayBlock<float> values{{"kinetic_energy", "internal_energy", "hourglass_energy",
                              "x_momentum", "y_momentum", "z_momentum", "kinetic_energy_ratios",
                              "internal_energy_ratios"}};
    bool inertia_present;
    ArrayBuffer<float> inertia;
  };

  static const char *find(Translation &run, Setup &) { return run.kind().progress; }

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    // The lists are read from the metadata directory, so it must be entered first.
    if (!run.enter("/ssstat/metadata")) return nullptr;
    ArrayBuffer<int32_t> ids;
    read_list(handle, "systems", setup.systems);
    read_list(handle, "ids", ids);
    Lines *out = open_titled(run, Legend::metadata);
    if (!out) return nullptr;
    // The definitions belong to the head of the file and are written before setup hands the file
    // on for the states.
    write_definitions(*out, setup.systems, ids);
    return out;
  }

  // A mandatory variable missing fails the state.
  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int h = at.handle;
    if (!(read_value(h, "ncycle", state.cycle) && read_value(h, "elmtyp", state.element_type) &&
          read_value(h, "elemid", state.element) && read_value(h, "partid", state.part) &&
          read_value(h, "time", state.time) && read_value(h, "time_step", state.time_step) &&
          read_value(h, "kin_energy_g", state.kinetic) &&
          read_value(h, "int_energy_g", state.internal)))
      return Read::failed;
    // The global hourglass energy is optional: its line is printed all the same, with 0.
    if (!read_value(h, "hgl_energy_g", state.hourglass)) state.hourglass = 0.0f;
    const int64_t s = static_cast<int64_t>(setup.systems.size());
    if (!state.values.read(h, s)) return Read::failed;
    // The inertia block is read whole or not used: three subsystems need 75 values, and with fewer
    // the state stands without mass properties.
    state.inertia_present =
        read_array(h, "subsystem_inertia_info", kInertiaValues * s, state.inertia);
    return Read::complete;
  }

  static void print(Lines &out, const Setup &, const State &state) {
    out.print("\n\n dt of cycle %8d is controlled by %s %10d of part %10d\n", state.cycle,
              element_type_name(state.element_type), state.element, state.part);
    out.print("\n time........................   %14.5E\n", state.time);
    out.print(" time step...................   %14.5E\n", state.time_step);
    out.print(" kinetic energy global.......   %14.5E\n", state.kinetic);
    list(out, state, " kinetic energy subsystems ..", kKineticEnergy);
    out.print(" internal energy global......   %14.5E\n", state.internal);
    list(out, state, " internal energy subsystems .", kInternalEnergy);
    out.print(" hourglass energy global ....   %14.5E\n", state.hourglass);
    list(out, state, " hourglass energy subsystems ", kHourglassEnergy);
    list(out, state, " kinetic energy ratios ......", kKineticRatio);
    list(out, state, " internal energy ratios .....", kInternalRatio);
    list(out, state, " x-momentum subsystems ......", kXMomentumSum);
    list(out, state, " y-momentum subsystems ......", kYMomentumSum);
    list(out, state, " z-momentum subsystems ......", kZMomentumSum);
    if (!state.inertia_present) return;
    // Subsystems are numbered from 1 while their values start at 25·k, so subsystem 2 begins at
    // value 25.
    for (size_t k = 0; k < state.values.count(); ++k)
      mass_properties(out, k + 1, state.inertia.data() + kInertiaValues * static_cast<int64_t>(k));
  }

 private:
  // The label, then the subsystems' values three to a row, later rows under the first.
  static void list(Lines &out, const State &state, std::string_view label, SubsystemArray array) {
    const float *values = state.values[array];
    const size_t n = state.values.count();
    out.print("%s", label);
    for (size_t k = 0; k < n; ++k) {
      // The 29 blanks are as wide as the labels passed in, which puts later rows under the first
      // value. A new label must keep that width.
      if (k > 0 && k % 3 == 0) out.print("%29s", "");
      out.print("%3d.%13.5E", static_cast<int>(k + 1), values[k]);
      if (k % 3 == 2) out.print("\n");
    }
    // Closes a row of fewer than three: five values give a row of three, ended in the loop, and a
    // row of two, ended here.
    if (n % 3 != 0) out.print("\n");
  }

  // k is the printed number, counted from 1, and v must point at the kInertiaValues values of that
  // subsystem, as fixed offsets up to the last matrix are read from it.
  static void mass_properties(Lines &out, size_t k, const float *v) {
    out.print("\n\n subsystem:%5d\n\n", static_cast<int>(k));
    out.print("     total mass of subsystem     =%15.8E\n", v[0]);
    out.print("     x-coordinate of mass center =%15.8E\n", v[1]);
    out.print("     y-coordinate of mass center =%15.8E\n", v[2]);
    out.print("     z-coordinate of mass center =%15.8E\n", v[3]);
    out.print("\n     inertia tensor in global coordinates\n");
    write_matrix_rows(out, v + 4);
    out.print("\n     principal inertias\n");
    out.print("     i11 =%14.4E\n", v[13]);
    out.print("     i22 =%14.4E\n", v[14]);
    out.print("     i33 =%14.4E\n", v[15]);
    out.print("\n     principal directions\n");
    write_matrix_rows(out, v + 16);
  }
};

}  // namespace

void translate_matsum(Run &run, int handle) {
  translate_kind<Matsum, KindRow::matsum>(run, handle);
}

void translate_ssstat(Run &run, int handle) {
  translate_kind<Ssstat, KindRow::ssstat>(run, handle);
}

}  // namespace m2t
