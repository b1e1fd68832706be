// boundary_forces.cpp -- the demo database's boundary-condition forces (bndout with all six
// groups, nbndout with the two rigid-body groups under the alternative variable names) and its
// nodal force groups (nodfor: two groups, one with local components), three output times each.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

void title(DemoWriter &db, const char *text) {
  write_demo_titles(db, text);
  db.text("revision", "7.1");
}

// Entity ids and their legend titles, 15 characters each.
void legend(DemoWriter &db, const std::vector<int32_t> &ids, const char *titles) {
  // The titles match ids by position, so the string needs 15 characters for each id, trailing
  // blanks included.
  db.ints("legend_ids", ids);
  db.text("legend", titles);
}

// One group of a boundary-condition directory.
struct DemoGroup {
  const char *dir;
  std::vector<int32_t> ids;
  // When set, each state also gets the three moment arrays.
  bool moments;
  const char *legend;  // null: the group has no legend
};

// A group's metadata and its states: forces that grow with time, and the group's totals.
void write_group(DemoWriter &db, const char *kind, const DemoGroup &g, bool alternate_names) {
  char path[96];
  // The longest path built from the groups below, "/bndout/orientation/rigidbodies/metadata", has
  // 40 characters, well within the buffer; a longer one would be cut without an error.
  std::snprintf(path, sizeof path, "/%s/%s/metadata", kind, g.dir);
  db.cd(path);
  title(db, "m2t demo: a frame held by boundary conditions");
  db.ints("ids", g.ids);
  // The conversion to std::string makes this compare the text; two plain char pointers would
  // compare addresses. Every node of the group gets the same set number, 3.
  if (std::string(g.dir) == "velocity/nodes")
    db.ints("setid", std::vector<int32_t>(g.ids.size(), 3));
  if (g.legend) legend(db, g.ids, g.legend);
  for (int s = 1; s <= 3; ++s) {
    enter_demo_state(db, std::string("/") + kind + "/" + g.dir, s);
    const float t = 0.001f * static_cast<float>(s - 1);
    db.real("time", t);
    std::vector<float> x, y, z, e;
    // Declared inside the state loop so that the totals start again from zero in each state.
    float sums[4] = {};
    for (size_t i = 0; i < g.ids.size(); ++i) {
      // Grows with both the state and the position in the group: for the second entity in state 2,
      // f = 2 * 2 = 4, which gives forces 40, -10 and 2 and, at t = 0.001, an energy of 0.004.
      const float f = static_cast<float>(s) * (1.0f + static_cast<float>(i));
      x.push_back(10.0f * f), y.push_back(-2.5f * f), z.push_back(0.5f * f), e.push_back(f * t);
      sums[0] += x.back(), sums[1] += y.back(), sums[2] += z.back(), sums[3] += e.back();
    }
    // The alternative names differ only in the forces and their totals; energy, the moments and
    // etotal are spelled the same in both forms.
    db.reals(alternate_names ? "x_force" : "xforce", x);
    db.reals(alternate_names ? "y_force" : "yforce", y);
    db.reals(alternate_names ? "z_force" : "zforce", z);
    db.reals("energy", e);
    if (g.moments) {
      // The moments reuse the force arrays shifted by one axis, so the three components stay
      // distinct: the first entity in state 1 has moments 0.5, 10 and -2.5.
      db.reals("xmoment", z);
      db.reals("ymoment", x);
      db.reals("zmoment", y);
    }
    db.real(alternate_names ? "x_total" : "xtotal", sums[0]);
    db.real(alternate_names ? "y_total" : "ytotal", sums[1]);
    db.real(alternate_names ? "z_total" : "ztotal", sums[2]);
    db.real("etotal", sums[3]);
  }
}

const DemoGroup kDiscreteNodes{"discrete/nodes", {11, 12}, false, nullptr};
const DemoGroup kDiscreteBodies{"discrete/rigidbodies", {3}, false, nullptr};
const DemoGroup kPressure{"pressure", {21, 22, 23}, false, nullptr};
const DemoGroup kVelocityNodes{"velocity/nodes", {31, 32}, false, "inlet node 31  inlet node 32  "};
const DemoGroup kVelocityBodies{"velocity/rigidbodies", {4}, true, "driven plate   "};
const DemoGroup kOrientation{"orientation/rigidbodies", {5}, true, "hinge          "};

}  // namespace

void write_demo_bndout(DemoWriter &db) {
  for (const DemoGroup *g : {&kDiscreteNodes, &kDiscreteBodies, &kPressure, &kVelocityNodes,
                             &kVelocityBodies, &kOrientation})
    write_group(db, "bndout", *g, false);
}

void write_demo_nbndout(DemoWriter &db) {
  // These are the same group objects that bndout uses, so both directories hold equal numbers
  // under different variable names.
  for (const DemoGroup *g : {&kDiscreteBodies, &kVelocityBodies})
    write_group(db, "nbndout", *g, true);
}

void write_demo_nodfor(DemoWriter &db) {
  db.cd("/nodfor/metadata");
  title(db, "m2t demo: two nodal force groups");
  db.ints("ids", {101, 102, 103, 201, 202});
  // The first 3 ids form group one and the remaining 2 group two; the per-node arrays below follow
  // that order, while totals and local components have one value per group.
  db.ints("groups", {3, 2});
  db.ints("local", {0, 1});
  // The legend ids 7 and 8 stand for the groups, not for nodes.
  legend(db, {7, 8}, "upper flange   lower flange   ");
  for (int s = 1; s <= 3; ++s) {
    enter_demo_state(db, "/nodfor", s);
    const float f = static_cast<float>(s);
    db.real("time", 0.001f * (f - 1.0f));
    db.reals("xforce", {f, 2 * f, 3 * f, -f, -2 * f});
    db.reals("yforce", {0.5f * f, 0.0f, -0.5f * f, 0.25f * f, 0.0f});
    db.reals("zforce", {0.0f, 0.0f, 0.0f, 100.0f * f, 50.0f * f});
    db.reals("energy", {0.1f * f, 0.2f * f, 0.3f * f, 0.4f * f, 0.5f * f});
    // Each total is the sum over its group's nodes: f + 2f + 3f = 6f and -f - 2f = -3f.
    db.reals("xtotal", {6 * f, -3 * f});
    db.reals("ytotal", {0.0f, 0.25f * f});
    db.reals("ztotal", {0.0f, 150.0f * f});
    db.reals("etotal", {0.6f * f, 0.9f * f});
    // The first group, whose local flag is 0, gets zeros. The second has its total force with the
    // y and z components exchanged: (-3f, 0.25f, 150f) becomes (-3f, 150f, 0.25f).
    db.reals("xlocal", {0.0f, -3 * f});
    db.reals("ylocal", {0.0f, 150.0f * f});
    db.reals("zlocal", {0.0f, 0.25f * f});
  }
}
