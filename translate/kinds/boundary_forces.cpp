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
#include "translate/read_values.h"
#include "translate/translation.h"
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

void node_line(OutputFile &out, int32_t id, const Forces &f, size_t i) {
  out.print(" nd#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E\n", id, f.x[i],
            f.y[i], f.z[i], f.energy[i]);
}

void node_line_with_set(OutputFile &out, int32_t id, const Forces &f, size_t i, int32_t set) {
  out.print(" nd#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E   setid =%8d\n",
            id, f.x[i], f.y[i], f.z[i], f.energy[i], set);
}

void totals_line(OutputFile &out, const Totals &t) {
  out.print("              xtotal=%13.4E   ytotal=%13.4E  ztotal=%13.4E   etotal=%13.4E\n", t[0],
            t[1], t[2], t[3]);
}

// ---- bndout and nbndout --------------------------------------------------------------------

struct Group;
using EntityLines = void (*)(OutputFile &, const Group &);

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

struct Group {
  const Block *block = nullptr;
  bool present = false;
  bool usable = false;  // the metadata arrays hold an entry per entity
  std::string dir;      // absolute
  std::string metadata;
  int64_t count = 0;
  ArrayBuffer<int32_t> ids, set_ids;
  // The state being written.
  float time = 0;
  Forces forces;
  ArrayBuffer<float> xmoment, ymoment, zmoment;
  Totals totals{};

  size_t entities() const { return static_cast<size_t>(count); }
};

void discrete_node_lines(OutputFile &out, const Group &g) {
  for (size_t i = 0; i < g.entities(); ++i) node_line(out, g.ids[i], g.forces, i);
}

void discrete_rigid_body_lines(OutputFile &out, const Group &g) {
  const Forces &f = g.forces;
  for (size_t i = 0; i < g.entities(); ++i)
    out.print(" mt#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E\n", g.ids[i],
              f.x[i], f.y[i], f.z[i], f.energy[i]);
}

void velocity_node_lines(OutputFile &out, const Group &g) {
  for (size_t i = 0; i < g.entities(); ++i)
    node_line_with_set(out, g.ids[i], g.forces, i, g.set_ids[i]);
}

void velocity_rigid_body_lines(OutputFile &out, const Group &g) {
  const Forces &f = g.forces;
  for (size_t i = 0; i < g.entities(); ++i) {
    out.print("mat#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E\n", g.ids[i],
              f.x[i], f.y[i], f.z[i], f.energy[i]);
    out.print("             xmoment=%13.4E  ymoment=%13.4E zmoment=%13.4E\n", g.xmoment[i],
              g.ymoment[i], g.zmoment[i]);
  }
}

// The forces of orientation constraints are read but not printed.
void orientation_lines(OutputFile &out, const Group &g) {
  for (size_t i = 0; i < g.entities(); ++i)
    out.print("mat#%8d  xmoment=%13.4E   ymoment=%13.4E  zmoment=%13.4E   energy=%13.4E\n",
              g.ids[i], g.xmoment[i], g.ymoment[i], g.zmoment[i], g.forces.energy[i]);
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
bool read_group(Translation &run, Group &g) {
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

class BoundaryWriter {
 public:
  BoundaryWriter(int handle, OutputFile &out, std::array<Group, kGroups> &groups)
      : h_(handle), out_(out), groups_(groups) {}

  // Every present group's block of state s, with the totals lines; false when a group lacks
  // the state or one of its variables.
  bool write(int64_t s) {
    Running r;
    if (!(block(kDiscreteNodes, s, r) && block(kDiscreteBodies, s, r))) return false;
    if (present(kDiscreteNodes) || present(kDiscreteBodies)) totals_line(out_, r.totals);
    if (!block(kPressure, s, r)) return false;
    r.totals = {};
    if (!(block(kVelocityNodes, s, r) && block(kVelocityBodies, s, r))) return false;
    if (present(kVelocityNodes) || present(kVelocityBodies)) totals_line(out_, r.totals);
    return block(kOrientation, s, r);
  }

 private:
  bool present(int k) const { return groups_[k].present; }

  // Enters the group's state directory: d000012 (d01000000 above 999999), else d12.
  bool enter_state(const Group &g, int64_t s) {
    const char *path = padded_.of(g.dir.c_str(), s);
    if (!is_directory(h_, path)) {
      char digits[24];
      const size_t n = format_to(digits, sizeof digits, "/d%ld", s);
      plain_.assign(g.dir).append(digits, std::min(n, sizeof digits));
      path = plain_.c_str();
    }
    return enter_directory(h_, path);
  }

  bool read_state(Group &g, int64_t s) {
    const int64_t n = g.count;
    return g.usable && enter_state(g, s) && read_value(h_, "time", g.time) &&
           g.forces.read(h_, n) &&
           (!g.block->moments ||
            (read_array(h_, "xmoment", n, g.xmoment) && read_array(h_, "ymoment", n, g.ymoment) &&
             read_array(h_, "zmoment", n, g.zmoment))) &&
           read_real(h_, kXTotal, g.totals[0]) && read_real(h_, kYTotal, g.totals[1]) &&
           read_real(h_, kZTotal, g.totals[2]) && read_real(h_, kETotal, g.totals[3]);
  }

  // The block of group k for state s; true, writing nothing, when the group is absent.
  bool block(int k, int64_t s, Running &r) {
    Group &g = groups_[k];
    if (!g.present) return true;
    if (!read_state(g, s)) return false;
    const Block &b = *g.block;
    if (b.totals == TotalsRule::store) r.totals = g.totals;
    if (b.totals == TotalsRule::add)
      for (size_t c = 0; c < r.totals.size(); ++c) r.totals[c] += g.totals[c];
    const bool heading = b.heading == HeadingRule::always ||
                         (b.heading == HeadingRule::first_discrete && r.flag == 0) ||
                         (b.heading == HeadingRule::after_no_velocity_nodes && r.flag != 4);
    if (heading) {
      out_.print("\n\n\n\n\n n o d a l   f o r c e/e n e r g y    o u t p u t   t=%9.3E\n", g.time);
      out_.print("%s", b.subheading);
    }
    r.flag = b.flag;
    b.lines(out_, g);
    if (b.totals == TotalsRule::own) totals_line(out_, g.totals);
    return true;
  }

  int h_;
  OutputFile &out_;
  std::array<Group, kGroups> &groups_;
  StatePath padded_;
  std::string plain_;
};

// bndout and nbndout: the directory and the file are named `name`.
int translate_boundary_conditions(int handle, const char *name) {
  Translation run(handle);
  const std::string kind_dir = std::string("/") + name;
  if (!run.enter(kind_dir.c_str())) return 0;

  std::array<Group, kGroups> groups;
  const Group *last_present = nullptr;
  for (int k = 0; k < kGroups; ++k) {
    Group &g = groups[k];
    g.block = &kBlocks[k];
    g.dir = kind_dir + "/" + g.block->dir;
    g.metadata = g.dir + "/metadata";
    g.present = read_group(run, g);
    if (g.present) last_present = &g;
  }
  if (!last_present) return 0;

  run.progress("Extracting BNDOUT data");
  OutputFile *out = run.open(name);
  if (!out) return 0;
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

  BoundaryWriter writer(handle, *out, groups);
  for (int64_t s = 1; writer.write(s); ++s) run.count_state();
  return 0;
}

}  // namespace

int translate_bndout(int handle) { return translate_boundary_conditions(handle, "bndout"); }

int translate_nbndout(int handle) { return translate_boundary_conditions(handle, "nbndout"); }

// ---- nodfor --------------------------------------------------------------------------------

int translate_nodfor(int handle) {
  Translation run(handle);
  if (!run.enter("/nodfor/metadata")) return 0;
  const int64_t n = variable_length(handle, "ids");
  if (n < 0) return 0;
  const int64_t length = variable_length(handle, "groups");
  const int64_t g = length > 0 ? length : 0;
  const size_t nodes = static_cast<size_t>(n), group_count = static_cast<size_t>(g);
  ArrayBuffer<int32_t> ids, sizes, local, set_ids;
  // A list that cannot be read whole counts as zeros; the states are written all the same.
  read_or_zeros(handle, "ids", nodes, ids);
  read_or_zeros(handle, "groups", group_count, sizes);
  read_or_zeros(handle, "local", group_count, local);
  // The set-id column is there when "legend_ids" is.
  const bool with_sets = variable_length(handle, "legend_ids") >= 0;
  if (with_sets) read_or_zeros(handle, "legend_ids", group_count, set_ids);
  const bool usable = ids.size() == nodes && sizes.size() == group_count &&
                      local.size() == group_count && (!with_sets || set_ids.size() == group_count);
  const bool any_local = std::any_of(local.begin(), local.end(), [](int32_t l) { return l > 0; });

  run.progress("Extracting NODFOR data");
  OutputFile *out = run.open("nodfor");
  if (!out) return 0;
  run.title(*out, "/nodfor/metadata");
  run.legend(*out, 1, 1);

  Forces forces;
  std::array<ArrayBuffer<float>, 4> totals;
  std::array<ArrayBuffer<float>, 3> locals;
  for ([[maybe_unused]] const State &state : run.states("/nodfor")) {
    float time;
    if (!(usable && read_value(handle, "time", time) && forces.read(handle, n) &&
          read_reals(handle, kXTotal, g, totals[0]) && read_reals(handle, kYTotal, g, totals[1]) &&
          read_reals(handle, kZTotal, g, totals[2]) && read_reals(handle, kETotal, g, totals[3])))
      break;
    if (any_local &&
        !(read_reals(handle, kXLocal, g, locals[0]) && read_reals(handle, kYLocal, g, locals[1]) &&
          read_reals(handle, kZLocal, g, locals[2])))
      break;

    out->print("\n\n\n\n\n n o d a l   f o r c e   g r o u p    o u t p u t   t=%9.3E\n", time);
    size_t i = 0;  // the nodes of group j follow those of group j-1 in the id list
    for (size_t j = 0; j < group_count; ++j) {
      out->print("\n\n\n\n\n nodal group output number %2d\n\n", static_cast<int>(j + 1));
      // Sizes that run past the id list stop at its end.
      const size_t end =
          i + std::min<size_t>(static_cast<size_t>(std::max(sizes[j], 0)), nodes - i);
      for (; i < end; ++i) {
        if (with_sets)
          node_line_with_set(*out, ids[i], forces, i, set_ids[j]);
        else
          node_line(*out, ids[i], forces, i);
      }
      totals_line(*out, {totals[0][j], totals[1][j], totals[2][j], totals[3][j]});
      if (local[j] > 0)
        out->print("              xlocal=%13.4E   ylocal=%13.4E  zlocal=%13.4E\n", locals[0][j],
                   locals[1][j], locals[2][j]);
    }
    run.count_state();
  }
  return 0;
}

}  // namespace m2t
