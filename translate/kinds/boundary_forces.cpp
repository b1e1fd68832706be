// boundary_forces.cpp -- the forces and energies of boundary conditions and nodal force groups.
//
// translate_bndout and translate_nbndout write the file of their own name from /bndout or
// /nbndout: up to six groups (discrete forces on nodes and on rigid bodies, pressure, prescribed
// velocity on nodes and on rigid bodies, prescribed orientation), each with its own metadata and
// its own numbered states, written block after block for state 1, 2, ... until a group lacks the
// state. translate_nodfor writes nodfor from /nodfor: the nodes of every force group with the
// group's totals.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/kind_steps.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// ---- What both files share -----------------------------------------------------------------

// A per-state real variable that databases store under one name or the other.
struct RealName {
  const char *name;
  const char *alternate;  // null: no second name
};
constexpr RealName kXForce{"xforce", "x_force"};
constexpr RealName kYForce{"yforce", "y_force"};
constexpr RealName kZForce{"zforce", "z_force"};
constexpr RealName kXTotal{"xtotal", "x_total"};
constexpr RealName kYTotal{"ytotal", "y_total"};
constexpr RealName kZTotal{"ztotal", "z_total"};
constexpr RealName kETotal{"etotal", nullptr};
constexpr RealName kXLocal{"xlocal", "x_local"};
constexpr RealName kYLocal{"ylocal", "y_local"};
constexpr RealName kZLocal{"zlocal", "z_local"};

// Reads count values of the variable under its first name, else under its second.
bool read_reals(int handle, RealName v, int64_t count, ArrayBuffer<float> &values) {
  return read_array(handle, v.name, count, values) ||
         (v.alternate != nullptr && read_array(handle, v.alternate, count, values));
}

bool read_real(int handle, RealName v, float &value) {
  return read_value(handle, v.name, value) ||
         (v.alternate != nullptr && read_value(handle, v.alternate, value));
}

// The x, y, z forces and the energy of every entity of a state.
struct Forces {
  ArrayBuffer<float> x, y, z, energy;

  bool read(int handle, int64_t count) {
    return read_reals(handle, kXForce, count, x) && read_reals(handle, kYForce, count, y) &&
           read_reals(handle, kZForce, count, z) && read_array(handle, "energy", count, energy);
  }
};

// The x, y, z and energy totals of a group.
using Totals = std::array<float, 4>;

void node_line(Lines &out, int32_t id, const Forces &f, size_t i) {
  out.print(" nd#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E\n", id, f.x[i],
            f.y[i], f.z[i], f.energy[i]);
}

void node_line_with_set(Lines &out, int32_t id, const Forces &f, size_t i, int32_t set) {
  out.print(" nd#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E   setid =%8d\n",
            id, f.x[i], f.y[i], f.z[i], f.energy[i], set);
}

void totals_line(Lines &out, const Totals &t) {
  out.print("              xtotal=%13.4E   ytotal=%13.4E  ztotal=%13.4E   etotal=%13.4E\n", t[0],
            t[1], t[2], t[3]);
}

// ---- bndout and nbndout --------------------------------------------------------------------

enum GroupIndex {
  kDiscreteNodes,
  kDiscreteBodies,
  kPressure,
  kVelocityNodes,
  kVelocityBodies,
  kOrientation,
  kGroups
};

// The directory of each group, below the kind directory.
constexpr const char *kGroupDirs[kGroups] = {"discrete/nodes",       "discrete/rigidbodies",
                                             "pressure",             "velocity/nodes",
                                             "velocity/rigidbodies", "orientation/rigidbodies"};

// One group of the boundary-condition directory, as its metadata describes it.
struct Group {
  bool present = false;
  bool usable = false;   // the metadata arrays hold an entry per entity
  bool moments = false;  // xmoment, ymoment, zmoment per entity
  bool set_ids = false;  // "setid" in the metadata
  std::string dir;       // absolute
  std::string metadata;
  int64_t count = 0;
  ArrayBuffer<int32_t> ids, set_id;

  size_t entities() const { return static_cast<size_t>(count); }

  // Reads the ids (and set ids) from the metadata; false when the group is absent. A group whose
  // metadata directory is missing counts as absent. A list that cannot be read whole counts as
  // zeros, so that the group's states are still written.
  bool read(Translation &run) {
    const int h = run.handle();
    if (!is_directory(h, dir.c_str()) || !run.enter(metadata.c_str())) return false;
    const int64_t length = variable_length(h, "ids");
    count = length > 0 ? length : 0;
    read_or_zeros(h, "ids", entities(), ids);
    if (set_ids) read_or_zeros(h, "setid", entities(), set_id);
    usable = ids.size() == entities() && (!set_ids || set_id.size() == entities());
    return true;
  }
};

// One group's values in one state.
struct GroupValues {
  float time = 0;
  Forces forces;
  ArrayBuffer<float> xmoment, ymoment, zmoment;
  Totals totals{};
};

using EntityLines = void (*)(Lines &, const Group &, const GroupValues &);

void discrete_node_lines(Lines &out, const Group &g, const GroupValues &v) {
  for (size_t i = 0; i < g.entities(); ++i) node_line(out, g.ids[i], v.forces, i);
}

void discrete_rigid_body_lines(Lines &out, const Group &g, const GroupValues &v) {
  const Forces &f = v.forces;
  for (size_t i = 0; i < g.entities(); ++i)
    out.print(" mt#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E\n", g.ids[i],
              f.x[i], f.y[i], f.z[i], f.energy[i]);
}

// Pressure on nodes, with the group's own totals line.
void pressure_lines(Lines &out, const Group &g, const GroupValues &v) {
  discrete_node_lines(out, g, v);
  totals_line(out, v.totals);
}

void velocity_node_lines(Lines &out, const Group &g, const GroupValues &v) {
  for (size_t i = 0; i < g.entities(); ++i)
    node_line_with_set(out, g.ids[i], v.forces, i, g.set_id[i]);
}

void velocity_rigid_body_lines(Lines &out, const Group &g, const GroupValues &v) {
  const Forces &f = v.forces;
  for (size_t i = 0; i < g.entities(); ++i) {
    out.print("mat#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E\n", g.ids[i],
              f.x[i], f.y[i], f.z[i], f.energy[i]);
    out.print("             xmoment=%13.4E  ymoment=%13.4E zmoment=%13.4E\n", v.xmoment[i],
              v.ymoment[i], v.zmoment[i]);
  }
}

// The forces of orientation constraints are read but not printed.
void orientation_lines(Lines &out, const Group &g, const GroupValues &v) {
  for (size_t i = 0; i < g.entities(); ++i)
    out.print("mat#%8d  xmoment=%13.4E   ymoment=%13.4E  zmoment=%13.4E   energy=%13.4E\n",
              g.ids[i], v.xmoment[i], v.ymoment[i], v.zmoment[i], v.forces.energy[i]);
}

constexpr const char *kDiscrete = "\n\n\n\n\n discrete nodal point forces \n\n";
constexpr const char *kPressureHeading = "\n\n\n\n\n pressure boundary condition forces \n\n";
constexpr const char *kVelocity =
    "\n\n\n\n\n velocity boundary condition forces/rigid body moments \n\n";
constexpr const char *kOrientationHeading =
    "\n\n\n\n\n orientation boundary condition rigid body moments \n\n";

using Groups = std::array<Group, kGroups>;

struct BoundaryState {
  std::array<GroupValues, kGroups> groups;
  int groups_read;  // the groups before it were read (or are absent)
  StatePath padded;
  std::string plain;
};

// The lines of one output time: the present groups' blocks, each under the nodal force heading
// with the time, and the totals of the discrete and of the velocity groups. They end before the
// first group whose state was not read.
class BoundaryLines {
 public:
  BoundaryLines(Lines &out, const Groups &groups, const BoundaryState &state)
      : out_(out), groups_(groups), state_(state) {}

  bool write() const {
    // Discrete forces on nodes, then on rigid bodies (under the same heading), and their totals.
    Totals sum{};
    if (!(block(kDiscreteNodes, kDiscrete, true, Sum::starts, sum, discrete_node_lines) &&
          block(kDiscreteBodies, kDiscrete, !present(kDiscreteNodes), Sum::adds, sum,
                discrete_rigid_body_lines)))
      return false;
    if (present(kDiscreteNodes) || present(kDiscreteBodies)) totals_line(out_, sum);
    if (!block(kPressure, kPressureHeading, true, Sum::none, sum, pressure_lines)) return false;
    // Prescribed velocity on nodes, then on rigid bodies (under the same heading), and their
    // totals.
    sum = {};
    if (!(block(kVelocityNodes, kVelocity, true, Sum::starts, sum, velocity_node_lines) &&
          block(kVelocityBodies, kVelocity, !present(kVelocityNodes), Sum::adds, sum,
                velocity_rigid_body_lines)))
      return false;
    if (present(kVelocityNodes) || present(kVelocityBodies)) totals_line(out_, sum);
    return block(kOrientation, kOrientationHeading, true, Sum::none, sum, orientation_lines);
  }

 private:
  bool present(int k) const { return groups_[k].present; }

  // What a block's totals do to the running sum.
  enum class Sum { none, starts, adds };

  // The block of group k: the heading where `headed`, then its entity lines; its totals start
  // or add to sum. True, writing nothing, when the group is absent; false when it was not read.
  bool block(int k, const char *subheading, bool headed, Sum totals, Totals &sum,
             EntityLines lines) const {
    if (!present(k)) return true;
    if (k >= state_.groups_read) return false;
    const GroupValues &v = state_.groups[k];
    if (totals == Sum::starts) sum = v.totals;
    if (totals == Sum::adds)
      for (size_t c = 0; c < sum.size(); ++c) sum[c] += v.totals[c];
    if (headed) {
      out_.print("\n\n\n\n\n n o d a l   f o r c e/e n e r g y    o u t p u t   t=%9.3E\n", v.time);
      out_.print("%s", subheading);
    }
    lines(out_, groups_[k], v);
    return true;
  }

  Lines &out_;
  const Groups &groups_;
  const BoundaryState &state_;
};

// bndout and nbndout: up to six groups, each with its own metadata and numbered states. The kind
// is found when one of its groups is present.
struct Bndout {
  static constexpr bool finds_itself = true;
  using Setup = Groups;
  using State = BoundaryState;

  static Lines *setup(Translation &run, Groups &groups) {
    const std::string kind_dir = run.kind().dir;
    if (!run.enter(kind_dir.c_str())) return nullptr;
    const Group *last_present = nullptr;
    for (int k = 0; k < kGroups; ++k) {
      Group &g = groups[k];
      g.moments = k == kVelocityBodies || k == kOrientation;
      g.set_ids = k == kVelocityNodes;
      g.dir = kind_dir + "/" + kGroupDirs[k];
      g.metadata = g.dir + "/metadata";
      g.present = g.read(run);
      if (g.present) last_present = &g;
    }
    if (!last_present) return nullptr;

    run.progress(run.kind().progress);
    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    run.title(*out, last_present->metadata.c_str());

    // Both velocity groups share one legend block; orientation has one of its own.
    int first = 1;
    auto legend = [&](const Group &g, bool last) {
      if (!g.present || !run.enter(g.metadata.c_str())) return;
      run.legend(*out, first, last ? 1 : 0);
      first = 0;
    };
    legend(groups[kVelocityNodes], !groups[kVelocityBodies].present);
    legend(groups[kVelocityBodies], true);
    legend(groups[kOrientation], true);
    return out;
  }

  // Every present group's state, in order; a group that lacks the state or one of its variables
  // ends the walk, the groups before it written.
  static Read read(const Reading &at, const Groups &groups, State &state) {
    for (state.groups_read = 0; state.groups_read < kGroups; ++state.groups_read) {
      const int k = state.groups_read;
      if (groups[k].present &&
          !read_group(at.handle, groups[k], at.state.number, state, state.groups[k]))
        return k > 0 ? Read::partial : Read::failed;
    }
    return Read::complete;
  }

  static void print(Lines &out, const Groups &groups, const State &state) {
    BoundaryLines(out, groups, state).write();
  }

 private:
  // Enters the group's state directory: d000012 (d01000000 above 999999), else d12.
  static bool enter_state(int h, const Group &g, int64_t s, State &state) {
    const char *path = state.padded.of(g.dir.c_str(), s);
    if (!is_directory(h, path)) {
      char digits[24];
      const size_t n = format_to(digits, sizeof digits, "/d%ld", s);
      state.plain.assign(g.dir).append(digits, std::min(n, sizeof digits));
      path = state.plain.c_str();
    }
    return enter_directory(h, path);
  }

  static bool read_group(int h, const Group &g, int64_t s, State &state, GroupValues &v) {
    const int64_t n = g.count;
    return g.usable && enter_state(h, g, s, state) && read_value(h, "time", v.time) &&
           v.forces.read(h, n) &&
           (!g.moments ||
            (read_array(h, "xmoment", n, v.xmoment) && read_array(h, "ymoment", n, v.ymoment) &&
             read_array(h, "zmoment", n, v.zmoment))) &&
           read_real(h, kXTotal, v.totals[0]) && read_real(h, kYTotal, v.totals[1]) &&
           read_real(h, kZTotal, v.totals[2]) && read_real(h, kETotal, v.totals[3]);
  }
};

// ---- nodfor --------------------------------------------------------------------------------

// The nodes of every force group, with the group's totals (and local totals where the group has
// them). The kind is found when its metadata has a node list.
struct Nodfor {
  static constexpr bool finds_itself = true;
  struct Setup {
    int64_t nodes = 0, groups = 0;
    ArrayBuffer<int32_t> ids, sizes, local, set_ids;
    bool with_sets = false;  // the set-id column
    bool usable = false;     // the lists hold what their lengths say
    bool any_local = false;
  };
  struct State {
    float time;
    Forces forces;
    std::array<ArrayBuffer<float>, 4> totals;
    std::array<ArrayBuffer<float>, 3> locals;
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    if (!run.enter("/nodfor/metadata")) return nullptr;
    setup.nodes = variable_length(handle, "ids");
    if (setup.nodes < 0) return nullptr;
    setup.groups = std::max<int64_t>(variable_length(handle, "groups"), 0);
    const size_t nodes = static_cast<size_t>(setup.nodes);
    const size_t groups = static_cast<size_t>(setup.groups);
    // A list that cannot be read whole counts as zeros; the states are written all the same.
    read_or_zeros(handle, "ids", nodes, setup.ids);
    read_or_zeros(handle, "groups", groups, setup.sizes);
    read_or_zeros(handle, "local", groups, setup.local);
    // The set-id column is there when "legend_ids" is.
    setup.with_sets = variable_length(handle, "legend_ids") >= 0;
    if (setup.with_sets) read_or_zeros(handle, "legend_ids", groups, setup.set_ids);
    setup.usable = setup.ids.size() == nodes && setup.sizes.size() == groups &&
                   setup.local.size() == groups &&
                   (!setup.with_sets || setup.set_ids.size() == groups);
    setup.any_local = std::any_of(setup.local.begin(), setup.local.end(),
                                  [](int32_t l) { return l > 0; });

    run.progress(run.kind().progress);
    return open_titled(run, Legend::metadata);
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int h = at.handle;
    const int64_t g = setup.groups;
    return complete_if(
        setup.usable && read_value(h, "time", state.time) && state.forces.read(h, setup.nodes) &&
        read_reals(h, kXTotal, g, state.totals[0]) && read_reals(h, kYTotal, g, state.totals[1]) &&
        read_reals(h, kZTotal, g, state.totals[2]) && read_reals(h, kETotal, g, state.totals[3]) &&
        (!setup.any_local || (read_reals(h, kXLocal, g, state.locals[0]) &&
                              read_reals(h, kYLocal, g, state.locals[1]) &&
                              read_reals(h, kZLocal, g, state.locals[2]))));
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const size_t nodes = static_cast<size_t>(setup.nodes);
    const std::array<ArrayBuffer<float>, 4> &totals = state.totals;
    const std::array<ArrayBuffer<float>, 3> &locals = state.locals;
    out.print("\n\n\n\n\n n o d a l   f o r c e   g r o u p    o u t p u t   t=%9.3E\n",
              state.time);
    size_t i = 0;  // the nodes of group j follow those of group j-1 in the id list
    for (size_t j = 0; j < static_cast<size_t>(setup.groups); ++j) {
      out.print("\n\n\n\n\n nodal group output number %2d\n\n", static_cast<int>(j + 1));
      // Sizes that run past the id list stop at its end.
      const size_t end =
          i + std::min<size_t>(static_cast<size_t>(std::max(setup.sizes[j], 0)), nodes - i);
      for (; i < end; ++i) {
        if (setup.with_sets)
          node_line_with_set(out, setup.ids[i], state.forces, i, setup.set_ids[j]);
        else
          node_line(out, setup.ids[i], state.forces, i);
      }
      totals_line(out, {totals[0][j], totals[1][j], totals[2][j], totals[3][j]});
      if (setup.local[j] > 0)
        out.print("              xlocal=%13.4E   ylocal=%13.4E  zlocal=%13.4E\n", locals[0][j],
                  locals[1][j], locals[2][j]);
    }
  }
};

}  // namespace

void translate_bndout(Run &run, int handle) {
  translate_kind<Bndout, KindRow::bndout>(run, handle);
}

void translate_nbndout(Run &run, int handle) {
  translate_kind<Bndout, KindRow::nbndout>(run, handle);
}

void translate_nodfor(Run &run, int handle) {
  translate_kind<Nodfor, KindRow::nodfor>(run, handle);
}

}  // namespace m2t
