// contact_forces.cpp -- the demo database's contact forces: /rcforc with two interfaces (a slave
// and a master side each), tied-node data without moments and two single-surface interfaces;
// /ncforc with the node forces of both sides of interfaces 3 and 5, where the master side of 5
// gets its node list only from its states.
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

void write_title(DemoWriter &db) {
  write_demo_titles(db, "m2t demo: two blocks in contact");
  db.text("revision", "7.1");
}

// Titles of 70 characters each, back to back.
std::string legend_of(const std::vector<std::string> &titles) {
  std::string legend;
  for (const std::string &title : titles) legend += (title + std::string(70, ' ')).substr(0, 70);
  return legend;
}

}  // namespace

void write_demo_rcforc(DemoWriter &db) {
  db.cd("/rcforc/metadata");
  write_title(db);
  db.ints("ids", {3, 3, 5, 5});
  db.ints("side", {0, 1, 0, 1});
  // interface 4 stands between 3 and 5, interface 9 after the last entry
  db.ints("singlesided", {2, 4, 4, 9});
  db.ints("legend_ids", {3, 5});
  db.text("legend", legend_of({"block to block", "block to floor"}));
  for (int number = 1; number <= 2; ++number) {
    enter_demo_state(db, "/rcforc", number);
    const float f = 100.0f * static_cast<float>(number);
    db.real("time", 0.01f * static_cast<float>(number - 1));
    db.reals("x_force", {f, -f, 0.5f * f, -0.5f * f});
    db.reals("y_force", {0.0f, 0.0f, 0.0f, 0.0f});
    db.reals("z_force", {-2.0f * f, 2.0f * f, -f, f});
    db.reals("mass", {1.5f, 1.5f, 40.0f, 40.0f});
    db.reals("tie_area", {0.25f, 0.25f, 0.0f, 0.0f});
    db.ints("tie_count", {12, 12, -1, -1});  // interface 5 has no tied nodes
  }
}

void write_demo_ncforc(DemoWriter &db) {
  struct SideData {
    const char *name;
    std::vector<int32_t> ids;  // empty: the metadata has no node list
    const char *legend;
  };
  const SideData sides[] = {{"master_3", {21, 22}, "block to block"},
                            {"master_5", {}, nullptr},
                            {"slave_3", {11, 12, 13}, "block to block"},
                            {"slave_5", {31}, "block to floor"}};
  for (const SideData &side : sides) {
    const std::string dir = std::string("/ncforc/") + side.name;
    db.cd((dir + "/metadata").c_str());
    write_title(db);
    if (!side.ids.empty()) db.ints("ids", side.ids);
    if (side.legend) db.text("legend", side.legend);
    for (int number = 1; number <= 2; ++number) {
      enter_demo_state(db, dir, number);
      db.real("time", 0.01f * static_cast<float>(number - 1));
      std::vector<int32_t> ids = side.ids;
      if (ids.empty()) {
        ids = {41, 42};
        db.ints("ids", ids);
      }
      std::vector<float> fx, fy, fz, p, x, y, z;
      for (size_t j = 0; j < ids.size(); ++j) {
        const float s = static_cast<float>(number) * static_cast<float>(j + 1);
        fx.push_back(10.0f * s);
        fy.push_back(0.0f);
        fz.push_back(-20.0f * s);
        p.push_back(0.5f * s);
        x.push_back(static_cast<float>(j));
        y.push_back(1.0f);
        z.push_back(0.001f * static_cast<float>(number));
      }
      db.reals("x_force", fx);
      db.reals("y_force", fy);
      db.reals("z_force", fz);
      db.reals("pressure", p);
      db.reals("x", x);
      db.reals("y", y);
      db.reals("z", z);
    }
  }
}
