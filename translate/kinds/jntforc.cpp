// jntforc.cpp -- translate_jntforc: the forces and moments of the joints (/jntforc/joints) and the
// response of the translational (type0) and rotational (type1) joint stiffnesses as the text file
// jntforc. The three sections have their own metadata and numbered states; state s of every
// section is written before state s + 1 of any, and the first section lacking a state ends the
// file.
#include <array>
#include <cstdint>
#include <span>

#include "translate/array_block.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

using Line = FormatString<float>;

// Joints: the six components, under local or global labels, then the resultants and the energy.
constexpr const char *kJointVariables[] = {"x_force",         "y_force",          "z_force",
                                           "x_moment",        "y_moment",         "z_moment",
                                           "resultant_force", "resultant_moment", "energy"};
constexpr size_t kComponents = 6;
constexpr Line kLocalLines[kComponents] = {
    " x-force  (local) ............%14.5E\n", " y-force  (local) ............%14.5E\n",
    " z-force  (local) ............%14.5E\n", " x-moment (local) ............%14.5E\n",
    " y-moment (local) ............%14.5E\n", " z-moment (local) ............%14.5E\n"};
constexpr Line kGlobalLines[kComponents] = {
    " x-force......................%14.5E\n", " y-force......................%14.5E\n",
    " z-force......................%14.5E\n", " x-moment.....................%14.5E\n",
    " y-moment.....................%14.5E\n", " z-moment.....................%14.5E\n"};

// Translational stiffnesses: the stored angle arrays are printed under translational labels.
constexpr const char *kType0Variables[] = {"phi_degrees",          "d(phi)_dt",
                                           "theta_degrees",        "d(theta)_dt",
                                           "psi_degrees",          "d(psi)_dt",
                                           "phi_moment_stiffness", "phi_moment_damping",
                                           "phi_moment_total",     "theta_moment_stiffness",
                                           "theta_moment_damping", "theta_moment_total",
                                           "psi_moment_stiffness", "psi_moment_damping",
                                           "psi_moment_total",     "joint_energy"};
constexpr Line kType0Lines[] = {
    " x-displacement...............%14.5E\n", " d(dispx)/dt..................%14.5E\n",
    " y-displacement...............%14.5E\n", " d(dispy)/dt..................%14.5E\n",
    " z-displacement...............%14.5E\n", " d(dispz)/dt..................%14.5E\n",
    " force-x-stiffness............%14.5E\n", " force-x-damping..............%14.5E\n",
    " force-x-total................%14.5E\n", " force-y-stiffness............%14.5E\n",
    " force-y-damping..............%14.5E\n", " force-y-total................%14.5E\n",
    " force-z-stiffness............%14.5E\n", " force-z-damping..............%14.5E\n",
    " force-z-total................%14.5E\n", " joint energy.................%14.5E\n"};

// Rotational stiffnesses: the stored arrays by position, under one of two label sets. The last
// two (the extras) exist only in some databases and only the phi/theta/psi set prints them.
constexpr const char *kType1Variables[] = {
    "alpha_degrees",      "d(alpha)_dt",        "gamma_degrees",          "d(gamma)_dt",
    "beta_degrees",       "d(beta)_dt",         "alpha_moment_stiffness", "alpha_moment_damping",
    "alpha_moment_total", "gamma_scale_factor", "beta_moment_stiffness",  "beta_moment_damping",
    "beta_moment_total",  "joint_energy",       "joint_extra1",           "joint_extra2"};
constexpr size_t kExtra1 = 14, kExtra2 = 15;
constexpr Line kAlphaLines[] = {
    " alpha (degrees)..............%14.5E\n", " d(alpha)/dt (degrees)........%14.5E\n",
    " gamma (degrees)..............%14.5E\n", " d(gamma)/dt (degrees)........%14.5E\n",
    " beta (degrees)...............%14.5E\n", " d(beta)/dt (degrees).........%14.5E\n",
    " alpha-moment-stiffness.......%14.5E\n", " alpha-moment-damping.........%14.5E\n",
    " alpha-moment-total...........%14.5E\n", " gamma scale factor...........%14.5E\n",
    " beta-moment-stiffness........%14.5E\n", " beta-moment-damping..........%14.5E\n",
    " beta-moment-total............%14.5E\n", " joint energy.................%14.5E\n"};
constexpr Line kPhiLines[] = {
    " phi (degrees)................%14.5E\n", " d(phi)/dt (degrees)..........%14.5E\n",
    " theta (degrees)..............%14.5E\n", " d(theta)/dt (degrees)........%14.5E\n",
    " psi (degrees)................%14.5E\n", " d(psi)/dt (degrees)..........%14.5E\n",
    " phi moment-stiffness.........%14.5E\n", " phi moment-damping...........%14.5E\n",
    " phi moment-total.............%14.5E\n", " theta-moment-stiffness.......%14.5E\n",
    " theta-moment-damping.........%14.5E\n", " theta-moment-total...........%14.5E\n",
    " psi-moment-stiffness.........%14.5E\n", " psi-moment-damping...........%14.5E\n",
    " psi-moment-total.............%14.5E\n", " joint energy.................%14.5E\n"};

constexpr size_t kMaxColumns = 16;

// One section: its directories, ids, and the arrays of the state being written.
struct Section {
  Section(const char *section_dir, const char *metadata_dir)
      : dir(section_dir), metadata(metadata_dir) {}

  const char *dir;
  const char *metadata;
  bool present = false;
  bool usable = false;  // the metadata arrays hold an entry per entity
  int64_t count = 0;
  ArrayBuffer<int32_t> ids;
  std::array<ArrayBuffer<float>, kMaxColumns> values;

  size_t entries() const { return static_cast<size_t>(count); }

  // Reads the metadata: the ids, and `local` when given. A section whose metadata directory is
  // missing counts as absent. A list that cannot be read whole counts as zeros, so that the
  // section's states are still written.
  void read_metadata(Translation &run, ArrayBuffer<int32_t> *local) {
    const int h = run.handle();
    present = is_directory(h, dir) && run.enter(metadata);
    if (!present) return;
    const int64_t length = variable_length(h, "ids");
    count = length > 0 ? length : 0;
    read_or_zeros(h, "ids", entries(), ids);
    if (local) read_or_zeros(h, "local", entries(), *local);
    usable = ids.size() == entries() && (!local || local->size() == entries());
  }

  // Enters the directory of state s; false when the section lacks it.
  bool enter_state(int h, StatePath &path, int64_t s) const {
    return usable && enter_directory(h, path.of(dir, s));
  }

  // Reads the named arrays of the state entered; false when any is missing or short.
  bool read_columns(int h, std::span<const char *const> variables) {
    for (size_t k = 0; k < variables.size(); ++k)
      if (!read_array(h, variables[k], count, values[k])) return false;
    return true;
  }
};

class JointForces {
 public:
  explicit JointForces(Translation &run) : run_(run), h_(run.handle()) {
    joints_.read_metadata(run, &local_);
    type0_.read_metadata(run, nullptr);
    type1_.read_metadata(run, nullptr);
    // The energy line is written when the first state holds one energy per joint.
    with_energy_ =
        joints_.present && variable_length(h_, "/jntforc/joints/d000001/energy") == joints_.count;
  }

  // The metadata directory of the last present section; null when none is present.
  const char *title_dir() const {
    return type1_.present    ? type1_.metadata
           : type0_.present  ? type0_.metadata
           : joints_.present ? joints_.metadata
                             : nullptr;
  }

  // One legend block for every section with entries.
  void legends(OutputFile &out) {
    int first = 1;
    auto legend = [&](const Section &section, bool last) {
      if (section.count == 0 || !run_.enter(section.metadata)) return;
      run_.legend(out, first, last ? 1 : 0);
      first = 0;
    };
    legend(joints_, type0_.count + type1_.count == 0);
    legend(type0_, type1_.count == 0);
    legend(type1_, true);
  }

  // True when some section has entries, so that the states end where a section's do.
  bool has_entries() const { return joints_.count + type0_.count + type1_.count > 0; }

  // State s of every section with entries; false when one lacks the state or a variable.
  bool write(OutputFile &out, int64_t s) {
    return write_joints(out, s) && write_type0(out, s) && write_type1(out, s);
  }

 private:
  bool write_joints(OutputFile &out, int64_t s) {
    Section &j = joints_;
    if (j.count == 0) return true;
    float time;
    const size_t columns = std::size(kJointVariables) - (with_energy_ ? 0 : 1);
    if (!j.enter_state(h_, path_, s) || !read_value(h_, "time", time) ||
        !j.read_columns(h_, std::span(kJointVariables, columns)))
      return false;
    out.print("\n time.........................%14.5E\n", time);
    for (size_t i = 0; i < j.entries(); ++i) {
      out.print(" joint ID.....................%10d\n", j.ids[i]);
      const Line *lines = local_[i] != 0 ? kLocalLines : kGlobalLines;
      for (size_t k = 0; k < kComponents; ++k) out.print(lines[k], j.values[k][i]);
      out.print(" resultant force..............%14.5E\n", j.values[6][i]);
      out.print(" resultant moment.............%14.5E\n", j.values[7][i]);
      if (with_energy_) out.print(" energy.......................%14.5E\n", j.values[8][i]);
    }
    return true;
  }

  bool write_type0(OutputFile &out, int64_t s) {
    Section &t = type0_;
    if (t.count == 0) return true;
    if (!t.enter_state(h_, path_, s) || !t.read_columns(h_, kType0Variables)) return false;
    for (size_t i = 0; i < t.entries(); ++i) {
      out.print(" joint stiffness id number....%10d\n", t.ids[i]);
      for (size_t k = 0; k < std::size(kType0Lines); ++k) out.print(kType0Lines[k], t.values[k][i]);
    }
    return true;
  }

  bool write_type1(OutputFile &out, int64_t s) {
    Section &t = type1_;
    if (t.count == 0) return true;
    if (!t.enter_state(h_, path_, s)) return false;
    // Decided once, in the first state written, and kept for the later ones.
    if (extras_ < 0) extras_ = variable_length(h_, "joint_extra1") >= 0 ? 1 : 0;
    const size_t columns = std::size(kType1Variables) - (extras_ ? 0 : 2);
    // The section has a time line of its own only when it stands alone.
    const bool own_time = joints_.count == 0 && type0_.count == 0;
    float time = 0;
    if ((own_time && !read_value(h_, "time", time)) ||
        !t.read_columns(h_, std::span(kType1Variables, columns)))
      return false;
    if (own_time) out.print("\n\n time.........................%14.5E\n", time);
    for (size_t i = 0; i < t.entries(); ++i) {
      out.print(" joint stiffness id number....%10d\n", t.ids[i]);
      // Extras adding up to -8 mark an entry that keeps the alpha/gamma/beta labels.
      const bool phi = extras_ && t.values[kExtra1][i] + t.values[kExtra2][i] != -8.0f;
      const std::span<const Line> lines =
          phi ? std::span<const Line>(kPhiLines) : std::span<const Line>(kAlphaLines);
      for (size_t k = 0; k < lines.size(); ++k) out.print(lines[k], t.values[k][i]);
    }
    return true;
  }

  Translation &run_;
  int h_;
  Section joints_{"/jntforc/joints", "/jntforc/joints/metadata"};
  Section type0_{"/jntforc/type0", "/jntforc/type0/metadata"};
  Section type1_{"/jntforc/type1", "/jntforc/type1/metadata"};
  ArrayBuffer<int32_t> local_;
  bool with_energy_ = false;
  int extras_ = -1;  // -1: not decided yet
  StatePath path_;
};

}  // namespace

int translate_jntforc(int handle) {
  Translation run(handle);
  run.progress("Extracting JNTFORC data");
  JointForces joints(run);
  const char *title_dir = joints.title_dir();
  if (!title_dir) return 0;
  OutputFile *out = run.open("jntforc");
  if (!out) return 0;
  run.title(*out, title_dir);
  joints.legends(*out);
  if (!joints.has_entries()) return 0;
  for (int64_t s = 1; joints.write(*out, s); ++s) run.count_state();
  return 0;
}

}  // namespace m2t
