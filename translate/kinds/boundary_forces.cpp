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

struct GroupMeta;
struct GroupState;
using EntityLines = void (*)(Lines &, const GroupMeta &, const GroupState &);

// How a block uses the group's totals: as the running totals, added to them, or printed on a
// totals line of its own after its entities.
enum class TotalsRule { store, add, own };
// When a block opens with the heading and its sub-heading.
enum class HeadingRule { always, first_discrete, after_no_velocity_nodes };

// One group of the boundary-condition directory and the block that writes it.
struct Block {
  const char *dir;  // below the bndout directory
  bool moments;     // xmoment, ymoment, zmoment per entity
  bool set_ids;     // "setid" in the metadata
  TotalsRule totals;
  HeadingRule heading;
  int flag;  // the heading flag the block leaves behind
  const char *subheading;
  EntityLines lines;
};

// A group as its metadata gives it.
struct GroupMeta {
  const Block *block = nullptr;
  bool present = false;
  bool usable = false;  // the metadata arrays hold an entry per entity
  std::string dir;      // absolute
  std::string metadata;
  int64_t count = 0;
  ArrayBuffer<int32_t> ids, set_ids;

  size_t entities() const { return static_cast<size_t>(count); }
};

// A group's values of one state.
struct GroupState {
  float time = 0;
  Forces forces;
  ArrayBuffer<float> xmoment, ymoment, zmoment;
  Totals totals{};
};

void discrete_node_lines(Lines &out, const GroupMeta &g, const GroupState &v) {
  for (size_t i = 0; i < g.entities(); ++i) node_line(out, g.ids[i], v.forces, i);
}

void discrete_rigid_body_lines(Lines &out, const GroupMeta &g, const GroupState &v) {
  const Forces &f = v.forces;
  for (size_t i = 0; i < g.entities(); ++i)
    out.print(" mt#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E\n", g.ids[i],
              f.x[i], f.y[i], f.z[i], f.energy[i]);
}

void velocity_node_lines(Lines &out, const GroupMeta &g, const GroupState &v) {
  for (size_t i = 0; i < g.entities(); ++i)
    node_line_with_set(out, g.ids[i], v.forces, i, g.set_ids[i]);
}

void velocity_rigid_body_lines(Lines &out, const GroupMeta &g, const GroupState &v) {
  const Forces &f = v.forces;
  for (size_t i = 0; i < g.entities(); ++i) {
    out.print("mat#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E\n", g.ids[i],
              f.x[i], f.y[i], f.z[i], f.energy[i]);
    out.print("             xmoment=%13.4E  ymoment=%13.4E zmoment=%13.4E\n", v.xmoment[i],
              v.ymoment[i], v.zmoment[i]);
  }
}

// The forces of orientation constraints are read but not printed.
void orientation_lines(Lines &out, const GroupMeta &g, const GroupState &v) {
  for (size_t i = 0; i < g.entities(); ++i)
    out.print("mat#%8d  xmoment=%13.4E   ymoment=%13.4E  zmoment=%13.4E   energy=%13.4E\n",
              g.ids[i], v.xmoment[i], v.ymoment[i], v.zmoment[i], v.forces.energy[i]);
}

constexpr const char *kDiscrete = "\n\n\n\n\n discrete nodal point forces \n\n";
constexpr const char *kVelocity =
    "\n\n\n\n\n velocity boundary condition forces/rigid body moments \n\n";

enum GroupIndex {
  kDiscreteNodes,
  kDiscreteBodies,
  kPressure,
  kVelocityNodes,
  kVelocityBodies,
  kOrientation,
  kGroups
};

constexpr Block kBlocks[kGroups] = {
    {"discrete/nodes", false, false, TotalsRule::store, HeadingRule::always, 1, kDiscrete,
     discrete_node_lines},
    {"discrete/rigidbodies", false, false, TotalsRule::add, HeadingRule::first_discrete, 2,
     kDiscrete, discrete_rigid_body_lines},
    {"pressure", false, false, TotalsRule::own, HeadingRule::always, 3,
     "\n\n\n\n\n pressure boundary condition forces \n\n", discrete_node_lines},
    {"velocity/nodes", false, true, TotalsRule::store, HeadingRule::always, 4, kVelocity,
     velocity_node_lines},
    {"velocity/rigidbodies", true, false, TotalsRule::add, HeadingRule::after_no_velocity_nodes, 5,
     kVelocity, velocity_rigid_body_lines},
    {"orientation/rigidbodies", true, false, TotalsRule::add, HeadingRule::always, 5,
     "\n\n\n\n\n orientation boundary condition rigid body moments \n\n", orientation_lines},
};

// Reads the ids (and set ids) of a group from its metadata; false when the group is absent.
// A group whose metadata directory is missing counts as absent. A list that cannot be read
// whole counts as zeros, so that the group's states are still written.
bool read_group(Translation &run, GroupMeta &g) {
  const int h = run.handle();
  if (!is_directory(h, g.dir.c_str()) || !run.enter(g.metadata.c_str())) return false;
  const int64_t length = variable_length(h, "ids");
  g.count = length > 0 ? length : 0;
  read_or_zeros(h, "ids", g.entities(), g.ids);
  if (g.block->set_ids) read_or_zeros(h, "setid", g.entities(), g.set_ids);
  g.usable = g.ids.size() == g.entities() &&
             (!g.block->set_ids || g.set_ids.size() == g.entities());
  return true;
}

// The running state of one output time across the blocks.
struct Running {
  int flag = 0;
  Totals totals{};
};

// bndout and nbndout: the directory and the file named after the kind. State s is state s of
// every present group, written block after block until a group lacks it.
struct BoundaryConditions {
  struct Setup {
    std::array<GroupMeta, kGroups> groups;
    const GroupMeta *last_present = nullptr;
    // States go on while every present group has them.
    int64_t states = INT64_MAX;
  };
  struct State {
    std::array<GroupState, kGroups> groups;
    int lacking;  // the first present group that lacks the state, or kGroups
    StatePath padded;
    std::string plain;
  };

  static const char *find(Translation &run, Setup &setup) {
    const char *kind_dir = run.kind().dir;
    if (!run.enter(kind_dir)) return nullptr;
    for (int k = 0; k < kGroups; ++k) {
      GroupMeta &g = setup.groups[k];
      g.block = &kBlocks[k];
      g.dir = std::string(kind_dir) + "/" + g.block->dir;
      g.metadata = g.dir + "/metadata";
      g.present = read_group(run, g);
      if (g.present) setup.last_present = &g;
    }
    return setup.last_present ? run.kind().progress : nullptr;
  }

  static Lines *setup(Translation &run, Setup &setup) {
    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    run.title(*out, setup.last_present->metadata.c_str());
    // Both velocity groups share one legend block; orientation has one of its own.
    const auto &groups = setup.groups;
    int first = 1;
    auto legend = [&](const GroupMeta &g, bool last) {
      if (!g.present || !run.enter(g.metadata.c_str())) return;
      run.legend(*out, first, last ? 1 : 0);
      first = 0;
    };
    legend(groups[kVelocityNodes], !groups[kVelocityBodies].present);
    legend(groups[kVelocityBodies], true);
    legend(groups[kOrientation], true);
    return out;
  }

  // Each group's state directory is entered by read.
  static bool enter_state(int, const Setup &, int64_t) { return true; }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    state.lacking = kGroups;
    bool any = false;
    for (int k = 0; k < kGroups; ++k) {
      if (!setup.groups[k].present) continue;
      if (!read_group_state(at.handle, setup.groups[k], at.state.number, state,
                            state.groups[k])) {
        state.lacking = k;
        return any ? Read::partial : Read::failed;
      }
      any = true;
    }
    return Read::complete;
  }

  // Every present group's block, with the totals lines, up to the group that lacks the state.
  static void print(Lines &out, const Setup &setup, const State &state) {
    const auto present = [&](int k) { return setup.groups[k].present; };
    const auto block = [&](int k, Running &r) {
      return write_block(out, setup.groups[k], state.groups[k], k < state.lacking, r);
    };
    Running r;
    if (!(block(kDiscreteNodes, r) && block(kDiscreteBodies, r))) return;
    if (present(kDiscreteNodes) || present(kDiscreteBodies)) totals_line(out, r.totals);
    if (!block(kPressure, r)) return;
    r.totals = {};
    if (!(block(kVelocityNodes, r) && block(kVelocityBodies, r))) return;
    if (present(kVelocityNodes) || present(kVelocityBodies)) totals_line(out, r.totals);
    block(kOrientation, r);
  }

 private:
  // Enters the group's state directory: d000012 (d01000000 above 999999), else d12.
  static bool enter_group_state(int h, const GroupMeta &g, int64_t s, State &state) {
    const char *path = state.padded.of(g.dir.c_str(), s);
    if (!is_directory(h, path)) {
      char digits[24];
      const size_t n = format_to(digits, sizeof digits, "/d%ld", s);
      state.plain.assign(g.dir).append(digits, std::min(n, sizeof digits));
      path = state.plain.c_str();
    }
    return enter_directory(h, path);
  }

  static bool read_group_state(int h, const GroupMeta &g, int64_t s, State &state,
                               GroupState &v) {
    const int64_t n = g.count;
    return g.usable && enter_group_state(h, g, s, state) && read_value(h, "time", v.time) &&
           v.forces.read(h, n) &&
           (!g.block->moments ||
            (read_array(h, "xmoment", n, v.xmoment) && read_array(h, "ymoment", n, v.ymoment) &&
             read_array(h, "zmoment", n, v.zmoment))) &&
           read_real(h, kXTotal, v.totals[0]) && read_real(h, kYTotal, v.totals[1]) &&
           read_real(h, kZTotal, v.totals[2]) && read_real(h, kETotal, v.totals[3]);
  }

  // The group's block; true, writing nothing, when the group is absent; false, writing
  // nothing, when it lacks the state (was_read false).
  static bool write_block(Lines &out, const GroupMeta &g, const GroupState &v, bool was_read,
                          Running &r) {
    if (!g.present) return true;
    if (!was_read) return false;
    const Block &b = *g.block;
    if (b.totals == TotalsRule::store) r.totals = v.totals;
    if (b.totals == TotalsRule::add)
      for (size_t c = 0; c < r.totals.size(); ++c) r.totals[c] += v.totals[c];
    const bool heading = b.heading == HeadingRule::always ||
                         (b.heading == HeadingRule::first_discrete && r.flag == 0) ||
                         (b.heading == HeadingRule::after_no_velocity_nodes && r.flag != 4);
    if (heading) {
      out.print("\n\n\n\n\n n o d a l   f o r c e/e n e r g y    o u t p u t   t=%9.3E\n", v.time);
      out.print("%s", b.subheading);
    }
    r.flag = b.flag;
    b.lines(out, g, v);
    if (b.totals == TotalsRule::own) totals_line(out, v.totals);
    return true;
  }
};

}  // namespace

void translate_bndout(Run &run, int handle) {
  translate_kind<BoundaryConditions, KindRow::bndout>(run, handle);
}

void translate_nbndout(Run &run, int handle) {
  translate_kind<BoundaryConditions, KindRow::nbndout>(run, handle);
}

// ---- nodfor --------------------------------------------------------------------------------

namespace {

// nodfor: the nodes of every force group, each group followed by its totals (and its local
// totals where the group has them).
struct Nodfor {
  struct Setup {
    int64_t n = 0;  // nodes
    int64_t g = 0;  // groups
    ArrayBuffer<int32_t> ids, sizes, local, set_ids;
    bool with_sets = false;  // the set-id column is there when "legend_ids" is
    bool usable = false;
    bool any_local = false;
  };
  struct State {
    float time;
    Forces forces;
    std::array<ArrayBuffer<float>, 4> totals;
    std::array<ArrayBuffer<float>, 3> locals;
  };

  static const char *find(Translation &run, Setup &setup) {
    const int handle = run.handle();
    if (!run.enter("/nodfor/metadata")) return nullptr;
    setup.n = variable_length(handle, "ids");
    if (setup.n < 0) return nullptr;
    const int64_t length = variable_length(handle, "groups");
    setup.g = length > 0 ? length : 0;
    const size_t nodes = static_cast<size_t>(setup.n), groups = static_cast<size_t>(setup.g);
    // A list that cannot be read whole counts as zeros; the states are written all the same.
    read_or_zeros(handle, "ids", nodes, setup.ids);
    read_or_zeros(handle, "groups", groups, setup.sizes);
    read_or_zeros(handle, "local", groups, setup.local);
    setup.with_sets = variable_length(handle, "legend_ids") >= 0;
    if (setup.with_sets) read_or_zeros(handle, "legend_ids", groups, setup.set_ids);
    setup.usable = setup.ids.size() == nodes && setup.sizes.size() == groups &&
                   setup.local.size() == groups &&
                   (!setup.with_sets || setup.set_ids.size() == groups);
    setup.any_local =
        std::any_of(setup.local.begin(), setup.local.end(), [](int32_t l) { return l > 0; });
    return run.kind().progress;
  }

  static Lines *setup(Translation &run, Setup &) {
    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    run.title(*out, "/nodfor/metadata");
    run.legend(*out, 1, 1);
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int handle = at.handle;
    const int64_t g = setup.g;
    auto &totals = state.totals;
    auto &locals = state.locals;
    if (!(setup.usable && read_value(handle, "time", state.time) &&
          state.forces.read(handle, setup.n) && read_reals(handle, kXTotal, g, totals[0]) &&
          read_reals(handle, kYTotal, g, totals[1]) && read_reals(handle, kZTotal, g, totals[2]) &&
          read_reals(handle, kETotal, g, totals[3])))
      return Read::failed;
    if (setup.any_local &&
        !(read_reals(handle, kXLocal, g, locals[0]) && read_reals(handle, kYLocal, g, locals[1]) &&
          read_reals(handle, kZLocal, g, locals[2])))
      return Read::failed;
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const size_t nodes = static_cast<size_t>(setup.n);
    const auto &totals = state.totals;
    const auto &locals = state.locals;
    out.print("\n\n\n\n\n n o d a l   f o r c e   g r o u p    o u t p u t   t=%9.3E\n",
              state.time);
    size_t i = 0;  // the nodes of group j follow those of group j-1 in the id list
    for (size_t j = 0; j < static_cast<size_t>(setup.g); ++j) {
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

void translate_nodfor(Run &run, int handle) {
  translate_kind<Nodfor, KindRow::nodfor>(run, handle);
}

}  // namespace m2t
