// jntforc.cpp -- translate_jntforc: the forces and moments of the joints (/jntforc/joints) and the
// response of the translational (type0) and rotational (type1) joint stiffnesses as the text file
// jntforc. The three sections have their own metadata and numbered states; state s of every
// section is written before state s + 1 of any, and the first section lacking a state ends the
// file.
#include <array>
#include <cstdint>
#include <span>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/read_values.h"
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

using Columns = std::array<ArrayBuffer<float>, kMaxColumns>;

// One section: its directories and ids.
struct Section {
  Section(const char *section_dir, const char *metadata_dir)
      : dir(section_dir), metadata(metadata_dir) {}

  const char *dir;
  const char *metadata;
  bool present = false;
  bool usable = false;  // the metadata arrays hold an entry per entity
  int64_t count = 0;
  ArrayBuffer<int32_t> ids;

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
  bool read_columns(int h, std::span<const char *const> variables, Columns &values) const {
    for (size_t k = 0; k < variables.size(); ++k)
      if (!read_array(h, variables[k], count, values[k])) return false;
    return true;
  }
};

// State s of every section with entries: the joints, the translational and the rotational
// stiffnesses, each read and then written. A section that lacks the state or a variable ends the
// file there; the sections before it are written.
struct Jntforc {
  struct Setup {
    Section joints{"/jntforc/joints", "/jntforc/joints/metadata"};
    Section type0{"/jntforc/type0", "/jntforc/type0/metadata"};
    Section type1{"/jntforc/type1", "/jntforc/type1/metadata"};
    ArrayBuffer<int32_t> local;
    bool with_energy = false;

    // True when some section has entries, so that the states end where a section's do.
    bool has_entries() const { return joints.count + type0.count + type1.count > 0; }
  };
  // Whether the rotational stiffnesses have the two extras: decided in the first state that
  // reaches them and kept for the later ones.
  struct Walk {
    int extras = -1;  // -1: not decided yet
  };
  enum Step { kJoints, kType0, kType1, kSteps };
  struct State {
    int steps_read;  // the steps of kJoints, kType0, kType1 read, in that order
    float joints_time, type1_time;
    Columns joints, type0, type1;
    bool extras;
    StatePath path;
  };

  // The progress line stands whenever /jntforc does; its sections are read after it.
  static const char *find(Translation &run, Setup &) { return run.kind().progress; }

  static Lines *setup(Translation &run, Setup &setup) {
    setup.joints.read_metadata(run, &setup.local);
    setup.type0.read_metadata(run, nullptr);
    setup.type1.read_metadata(run, nullptr);
    // The energy line is written when the first state holds one energy per joint.
    setup.with_energy =
        setup.joints.present &&
        variable_length(run.handle(), "/jntforc/joints/d000001/energy") == setup.joints.count;
    // The title is that of the last present section.
    const Section *last = setup.type1.present    ? &setup.type1
                          : setup.type0.present  ? &setup.type0
                          : setup.joints.present ? &setup.joints
                                                 : nullptr;
    if (!last) return nullptr;
    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    run.title(*out, last->metadata);
    legends(run, *out, setup);
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
    if (!setup.has_entries()) return Read::failed;
    const int h = at.handle;
    const int64_t s = at.state.number;
    const Section &j = setup.joints, &t0 = setup.type0, &t1 = setup.type1;
    state.steps_read = 0;
    // The joints.
    const size_t joint_columns = std::size(kJointVariables) - (setup.with_energy ? 0 : 1);
    if (j.count > 0 &&
        (!j.enter_state(h, state.path, s) || !read_value(h, "time", state.joints_time) ||
         !j.read_columns(h, std::span(kJointVariables, joint_columns), state.joints)))
      return ended(state);
    ++state.steps_read;
    // The translational stiffnesses.
    if (t0.count > 0 &&
        (!t0.enter_state(h, state.path, s) || !t0.read_columns(h, kType0Variables, state.type0)))
      return ended(state);
    ++state.steps_read;
    // The rotational stiffnesses: a time line of their own only when they stand alone.
    if (t1.count > 0) {
      if (!t1.enter_state(h, state.path, s)) return ended(state);
      if (walk.extras < 0) walk.extras = variable_length(h, "joint_extra1") >= 0 ? 1 : 0;
      state.extras = walk.extras != 0;
      const size_t columns = std::size(kType1Variables) - (state.extras ? 0 : 2);
      if ((own_time(setup) && !read_value(h, "time", state.type1_time)) ||
          !t1.read_columns(h, std::span(kType1Variables, columns), state.type1))
        return ended(state);
    }
    ++state.steps_read;
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    if (state.steps_read > kJoints && setup.joints.count > 0) print_joints(out, setup, state);
    if (state.steps_read > kType0 && setup.type0.count > 0) print_type0(out, setup, state);
    if (state.steps_read > kType1 && setup.type1.count > 0) print_type1(out, setup, state);
  }

 private:
  // The sections read before the one that failed are printed.
  static Read ended(const State &state) {
    return state.steps_read > 0 ? Read::partial : Read::failed;
  }

  static bool own_time(const Setup &setup) {
    return setup.joints.count == 0 && setup.type0.count == 0;
  }

  // One legend block for every section with entries.
  static void legends(Translation &run, Lines &out, const Setup &setup) {
    int first = 1;
    auto legend = [&](const Section &section, bool last) {
      if (section.count == 0 || !run.enter(section.metadata)) return;
      run.legend(out, first, last ? 1 : 0);
      first = 0;
    };
    legend(setup.joints, setup.type0.count + setup.type1.count == 0);
    legend(setup.type0, setup.type1.count == 0);
    legend(setup.type1, true);
  }

  static void print_joints(Lines &out, const Setup &setup, const State &state) {
    const Section &j = setup.joints;
    const Columns &v = state.joints;
    out.print("\n time.........................%14.5E\n", state.joints_time);
    for (size_t i = 0; i < j.entries(); ++i) {
      out.print(" joint ID.....................%10d\n", j.ids[i]);
      const Line *lines = setup.local[i] != 0 ? kLocalLines : kGlobalLines;
      for (size_t k = 0; k < kComponents; ++k) out.print(lines[k], v[k][i]);
      out.print(" resultant force..............%14.5E\n", v[6][i]);
      out.print(" resultant moment.............%14.5E\n", v[7][i]);
      if (setup.with_energy) out.print(" energy.......................%14.5E\n", v[8][i]);
    }
  }

  static void print_type0(Lines &out, const Setup &setup, const State &state) {
    const Section &t = setup.type0;
    for (size_t i = 0; i < t.entries(); ++i) {
      out.print(" joint stiffness id number....%10d\n", t.ids[i]);
      for (size_t k = 0; k < std::size(kType0Lines); ++k)
        out.print(kType0Lines[k], state.type0[k][i]);
    }
  }

  static void print_type1(Lines &out, const Setup &setup, const State &state) {
    const Section &t = setup.type1;
    const Columns &v = state.type1;
    if (own_time(setup)) out.print("\n\n time.........................%14.5E\n", state.type1_time);
    for (size_t i = 0; i < t.entries(); ++i) {
      out.print(" joint stiffness id number....%10d\n", t.ids[i]);
      // Extras adding up to -8 mark an entry that keeps the alpha/gamma/beta labels.
      const bool phi = state.extras && v[kExtra1][i] + v[kExtra2][i] != -8.0f;
      const std::span<const Line> lines =
          phi ? std::span<const Line>(kPhiLines) : std::span<const Line>(kAlphaLines);
      for (size_t k = 0; k < lines.size(); ++k) out.print(lines[k], v[k][i]);
    }
  }
};

}  // namespace

void translate_jntforc(Run &run, int handle) {
  translate_kind<Jntforc, KindRow::jntforc>(run, handle);
}

}  // namespace m2t
