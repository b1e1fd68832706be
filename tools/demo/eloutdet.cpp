// eloutdet.cpp -- the demo database's detailed element results: a solid with stress rows at its
// integration points and nodes and strain rows at its integration points, a shell likewise, and
// nodal averages of two nodes (one on both surfaces, one mid-surface only); two states.
#include <string>
#include <vector>

#include "tools/demo/elout_demo.h"
#include "tools/demo_kinds.h"

namespace {

// A kind's metadata: the title lines, state names, system label, output flags (rows at the
// integration points and nodes for stresses, at the points for strains) and a legend of one part.
void metadata(DemoWriter &db, const char *kind_dir, int32_t part, const char *part_title) {
  element_metadata(db, kind_dir, "m2t demo: detailed element results", "elastic,plastic",
                   "global", part, part_title);
  db.integer("intsts", 1);
  db.integer("nodsts", 1);
  db.integer("intstn", 1);
  db.integer("nodstn", 0);
}

void state_dir(DemoWriter &db, const char *kind_dir, int number) {
  element_state(db, kind_dir, number, 0.002f * static_cast<float>(number - 1),
                1 + 500 * (number - 1));
}

// rows values of each of the six components, growing from base.
void components(DemoWriter &db, const char *prefix, int rows, float base) {
  const char *names[] = {"xx", "yy", "zz", "xy", "yz", "zx"};
  for (int c = 0; c < 6; ++c) {
    std::vector<float> values;
    for (int i = 0; i < rows; ++i) values.push_back(base * static_cast<float>(c + 1 + i));
    db.reals((std::string(prefix) + names[c]).c_str(), values);
  }
}

// Two integration points and two nodes: four stress rows, two strain rows.
void solid(DemoWriter &db, int number) {
  state_dir(db, "/eloutdet/solid", number);
  db.ints("ids", {11});
  db.ints("mat", {7});
  db.ints("nip", {2});
  db.ints("nqt", {2});
  db.ints("state", {1, number, 1, number});
  components(db, "sig_", 4, 1.5f * static_cast<float>(number));
  db.reals("yield", {250, 250, 250, 250});
  db.reals("effsg", {3.0f, 4.0f, 3.5f, 4.5f});
  db.ints("locats", {1, 2, 1001, 1002});
  components(db, "eps_", 2, 1.0e-5f);
  db.ints("locatn", {1, 2});
}

// Two integration points of one in-plane point and two nodes each: six stress rows.
void shell(DemoWriter &db, int number) {
  state_dir(db, "/eloutdet/shell", number);
  db.ints("ids", {21});
  db.ints("mat", {7});
  db.ints("nip", {2});
  db.ints("iop", {1});
  db.ints("npl", {1});
  db.ints("nqt", {2});
  db.ints("state", {1, 1, 1, 2, 2, 2});
  components(db, "sig_", 6, -2.0f * static_cast<float>(number));
  db.reals("plastic_strain", {0, 0, 0, 0.01f, 0.01f, 0.01f});
  db.ints("locats", {1, 2001, 2002, 1, 2001, 2002});
  components(db, "eps_", 2, -1.0e-5f);
  db.ints("locatn", {1, 1});
}

void nodal_averages(DemoWriter &db, int number) {
  state_dir(db, "/eloutdet/nodavg", number);
  db.ints("ids", {2001, 2002});
  db.reals("factor", {1.0f, 0.0f});
  components(db, "lower_sig_", 2, 1.0f * static_cast<float>(number));
  db.reals("lower_yield", {0.0f, 0.01f});
  components(db, "upper_sig_", 2, -1.0f * static_cast<float>(number));
  db.reals("upper_yield", {0.02f, 0.0f});
  components(db, "lower_eps_", 2, 1.0e-5f);
  components(db, "upper_eps_", 2, -1.0e-5f);
}

}  // namespace

void write_demo_eloutdet(DemoWriter &db) {
  metadata(db, "/eloutdet/solid", 7, "block");
  metadata(db, "/eloutdet/shell", 8, "cover");
  metadata(db, "/eloutdet/nodavg", 8, "cover nodes");
  for (int number = 1; number <= 2; ++number) {
    solid(db, number);
    shell(db, number);
    nodal_averages(db, number);
  }
}
