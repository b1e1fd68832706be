// energies.cpp -- the energy summaries: translate_matsum (energies, momenta and rigid-body
// velocities of each material, /matsum -> matsum) and translate_ssstat (energies, momenta,
// energy ratios and mass properties of each subsystem, with the global energies and the element
// controlling the time step, /ssstat -> ssstat).
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "translate/matrix_rows.h"
#include "translate/array_block.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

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

  void read(int handle) {
    present = is_present(handle, id_name) && read_value(handle, id_name, id) &&
              read_value(handle, mass_name, mass);
  }
};

class MaterialState {
 public:
  // Reads the current state for n materials; false when a mandatory variable is missing.
  bool read(int handle, int64_t n) {
    if (!read_value(handle, "time", time_) || !values_.read(handle, n)) return false;
    eroded_present_ = is_present(handle, "eroded_internal_energy");
    if (eroded_present_ && !eroded_.read(handle, n)) return false;
    if (!mass_.read(handle, n) || !hourglass_.read(handle, n)) return false;
    lumped_present_ = read_value(handle, "lumped_kinetic_energy", lumped_);
    for (MassIncrease &increase : increases_) increase.read(handle);
    return true;
  }

  void write(OutputFile &out, const ArrayBuffer<int32_t> &ids) const {
    out.print("\n\n time =%13.4E\n", time_);
    if (lumped_present_) {
      energies(out, 0, 0.0f, lumped_);
      out.print("     eroded_ie=%13.4E     eroded_ke=%13.4E\n", 0.0, 0.0);
    }
    for (size_t i = 0; i < ids.size(); ++i) material(out, ids[i], i);
    for (const MassIncrease &increase : increases_)
      if (increase.present)
        out.print("%s%13.4E ID=%8d\n", increase.label, increase.mass, increase.id);
  }

 private:
  // The material's number and energies, without the end of the line.
  static void energies(OutputFile &out, int32_t id, float internal, float kinetic) {
    if (id <= 99999)
      out.print(" mat.#=%5d   ", id);
    else
      out.print(" mat.#=%8d", id);
    out.print("          inten=%13.4E     kinen=%13.4E", internal, kinetic);
  }

  void material(OutputFile &out, int32_t id, size_t i) const {
    energies(out, id, values_[kInternal][i], values_[kKinetic][i]);
    if (eroded_present_)
      out.print("     eroded_ie=%13.4E     eroded_ke=%13.4E", eroded_[0][i], eroded_[1][i]);
    out.print("\n");
    out.print(" x-mom=%13.4E     y-mom=%13.4E     z-mom=%13.4E\n", values_[kXMomentum][i],
              values_[kYMomentum][i], values_[kZMomentum][i]);
    out.print(" x-rbv=%13.4E     y-rbv=%13.4E     z-rbv=%13.4E\n", values_[kXRbv][i],
              values_[kYRbv][i], values_[kZRbv][i]);
    if (hourglass_.present) {
      out.print("                         hgeng=%13.4E     ", hourglass_.values[i]);
      if (mass_.present)
        out.print("+mass=%13.4E\n", mass_.values[i]);
      else
        out.print("\n");
      out.print("\n\n");
    } else if (mass_.present) {
      // Under the mass column of the line with the hourglass energy.
      out.print("%49s+mass=%13.4E\n", "", mass_.values[i]);
    }
  }

  float time_ = 0;
  ArrayBlock<float> values_{{"internal_energy", "kinetic_energy", "x_momentum", "y_momentum",
                         "z_momentum", "x_rbvelocity", "y_rbvelocity", "z_rbvelocity"}};
  bool eroded_present_ = false;
  ArrayBlock<float> eroded_{{"eroded_internal_energy", "eroded_kinetic_energy"}};
  OptionalColumn mass_{"mass"};
  OptionalColumn hourglass_{"hourglass_energy"};
  bool lumped_present_ = false;
  float lumped_ = 0;
  MassIncrease increases_[4] = {
      {"brick_id", "max_brick_mass", "\n\n       Maximum mass increase in brick elements      ="},
      {"beam_id", "max_beam_mass", "\n\n       Maximum mass increase in beam elements       ="},
      {"shell_id", "max_shell_mass", "\n\n       Maximum mass increase in shell elements      ="},
      {"thick_shell_id", "max_thick_shell_mass",
       "\n\n       Maximum mass increase in thick shell elements="},
  };
};

// ---------------------------------------------------------------------------------------------
// ssstat

enum SubsystemArray {
  kKineticEnergy,
  kInternalEnergy,
  kHourglassEnergy,
  kXMomentumSum,
  kYMomentumSum,
  kZMomentumSum,
  kKineticRatio,
  kInternalRatio,
};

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
void write_definitions(OutputFile &out, const ArrayBuffer<int32_t> &systems,
                       const ArrayBuffer<int32_t> &ids) {
  size_t next = 0;
  for (size_t k = 0; k < systems.size(); ++k) {
    out.print_cold("\n\n subsystem definition ID=%12d part ID list:\n", static_cast<int>(k + 1));
    const size_t count =
        std::min<size_t>(static_cast<size_t>(std::max(systems[k], 0)), ids.size() - next);
    for (size_t j = 0; j < count; ++j) {
      out.print_cold("%10d", ids[next + j]);
      if (j % 8 == 7) out.print_cold("\n");
    }
    if (count % 8 != 0) out.print_cold("\n");
    next += count;
  }
}

class SubsystemState {
 public:
  // Reads the current state for s subsystems; false when a mandatory variable is missing.
  bool read(int handle, int64_t s) {
    if (!(read_value(handle, "ncycle", cycle_) && read_value(handle, "elmtyp", element_type_) &&
          read_value(handle, "elemid", element_) && read_value(handle, "partid", part_) &&
          read_value(handle, "time", time_) && read_value(handle, "time_step", time_step_) &&
          read_value(handle, "kin_energy_g", kinetic_) &&
          read_value(handle, "int_energy_g", internal_)))
      return false;
    if (!read_value(handle, "hgl_energy_g", hourglass_)) hourglass_ = 0.0f;
    if (!values_.read(handle, s)) return false;
    inertia_present_ = read_array(handle, "subsystem_inertia_info", kInertiaValues * s, inertia_);
    return true;
  }

  void write(OutputFile &out) const {
    out.print("\n\n dt of cycle %8d is controlled by %s %10d of part %10d\n", cycle_,
              element_type_name(element_type_), element_, part_);
    out.print("\n time........................   %14.5E\n", time_);
    out.print(" time step...................   %14.5E\n", time_step_);
    out.print(" kinetic energy global.......   %14.5E\n", kinetic_);
    list(out, " kinetic energy subsystems ..", kKineticEnergy);
    out.print(" internal energy global......   %14.5E\n", internal_);
    list(out, " internal energy subsystems .", kInternalEnergy);
    out.print(" hourglass energy global ....   %14.5E\n", hourglass_);
    list(out, " hourglass energy subsystems ", kHourglassEnergy);
    list(out, " kinetic energy ratios ......", kKineticRatio);
    list(out, " internal energy ratios .....", kInternalRatio);
    list(out, " x-momentum subsystems ......", kXMomentumSum);
    list(out, " y-momentum subsystems ......", kYMomentumSum);
    list(out, " z-momentum subsystems ......", kZMomentumSum);
    if (!inertia_present_) return;
    for (size_t k = 0; k < values_.count(); ++k)
      mass_properties(out, k + 1, inertia_.data() + kInertiaValues * static_cast<int64_t>(k));
  }

 private:
  // The label, then the subsystems' values three to a row, later rows under the first.
  void list(OutputFile &out, std::string_view label, SubsystemArray array) const {
    const float *values = values_[array];
    const size_t n = values_.count();
    out.print("%s", label);
    for (size_t k = 0; k < n; ++k) {
      if (k > 0 && k % 3 == 0) out.print("%29s", "");
      out.print("%3d.%13.5E", static_cast<int>(k + 1), values[k]);
      if (k % 3 == 2) out.print("\n");
    }
    if (n % 3 != 0) out.print("\n");
  }

  static void mass_properties(OutputFile &out, size_t k, const float *v) {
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

  int32_t cycle_ = 0, element_type_ = 0, element_ = 0, part_ = 0;
  float time_ = 0, time_step_ = 0, kinetic_ = 0, internal_ = 0, hourglass_ = 0;
  ArrayBlock<float> values_{{"kinetic_energy", "internal_energy", "hourglass_energy", "x_momentum",
                         "y_momentum", "z_momentum", "kinetic_energy_ratios",
                         "internal_energy_ratios"}};
  bool inertia_present_ = false;
  ArrayBuffer<float> inertia_;
};

}  // namespace

int translate_matsum(int handle) {
  Translation run(handle, "matsum", "Extracting MATSUM data");
  if (!run.entered()) return 0;
  ArrayBuffer<int32_t> ids;
  read_list(handle, "ids", ids);
  OutputFile *out = run.open("matsum");
  if (!out) return 0;
  run.title(*out);
  run.legend(*out);

  MaterialState state;
  for ([[maybe_unused]] const State &s : run.states()) {
    if (!state.read(handle, static_cast<int64_t>(ids.size()))) break;
    state.write(*out, ids);
    run.count_state();
  }
  return 0;
}

int translate_ssstat(int handle) {
  Translation run(handle);
  run.progress("Extracting SSSTAT data");
  // Without its metadata there is nothing to describe the subsystems: no file.
  if (!run.enter("/ssstat/metadata")) return 0;
  ArrayBuffer<int32_t> systems, ids;
  read_list(handle, "systems", systems);
  read_list(handle, "ids", ids);
  OutputFile *out = run.open("ssstat");
  if (!out) return 0;
  run.title(*out, "/ssstat/metadata");
  run.legend(*out);
  write_definitions(*out, systems, ids);

  SubsystemState state;
  for ([[maybe_unused]] const State &s : run.states("/ssstat")) {
    if (!state.read(handle, static_cast<int64_t>(systems.size()))) break;
    state.write(*out);
    run.count_state();
  }
  return 0;
}

}  // namespace m2t
