// misc_histories.cpp -- the demo database's small histories: two load curves (/curvout), two
// pulleys (/pllyout), two coupling surfaces (/dbfsi), two ALE sensors (/dbsensor) and three nodes
// of a pressure tube (/prtube), two output times each. The writer stores 32-bit reals; the
// translators that read 64-bit reals get them widened by the library.
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// Enters state `state` of kind and writes its time (and its cycle, when cycle is not 0).
void enter_state(DemoWriter &db, const char *kind, int state, int cycle) {
  enter_demo_state(db, std::string("/") + kind, state);
  db.real("time", 0.0025f * static_cast<float>(state));
  if (cycle) db.integer("cycle", cycle * state);
}

// One real array per name, n values each, differing per array, entity and state.
void write_arrays(DemoWriter &db, const std::vector<std::string> &names, int n, int state) {
  for (size_t k = 0; k < names.size(); ++k) {
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
      values.push_back(1.5f * static_cast<float>(k + 1) * static_cast<float>(state) +
                       0.25f * static_cast<float>(i));
    db.reals(names[k].c_str(), values);
  }
}

}  // namespace

void write_demo_curvout(DemoWriter &db) {
  db.cd("/curvout/metadata");
  write_demo_titles(db, "m2t demo: curve output");
  db.ints("ids", {1, 2});
  db.ints("legend_ids", {1, 2});
  db.text("legend", "pressure  velocity  ");
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "curvout", state, 50);
    write_arrays(db, {"values"}, 2, state);
  }
}

void write_demo_pllyout(DemoWriter &db) {
  db.cd("/pllyout/metadata");
  write_demo_titles(db, "m2t demo: pulleys");
  db.ints("ids", {3, 4});
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "pllyout", state, 50);
    write_arrays(db, {"slip", "slip_rate", "wrap_angle", "force"}, 2, state);
    db.ints("beam1", {301, 401});
    db.ints("beam2", {302, 402});
  }
}

void write_demo_dbfsi(DemoWriter &db) {
  db.cd("/dbfsi/metadata");
  db.ints("ids", {11, 12});
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "dbfsi", state, 0);
    write_arrays(db, {"fx", "fy", "fz", "pres", "mout", "obsolete", "gx", "gy", "gz", "Ptmp", "PDt"},
                 2, state);
  }
}

void write_demo_dbsensor(DemoWriter &db) {
  db.cd("/dbsensor/metadata");
  db.ints("ids", {21, 22});
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "dbsensor", state, 0);
    write_arrays(db, {"x", "y", "z", "pressure", "temperature"}, 2, state);
    db.ints("solid_id", {2100, 2200});
  }
}

void write_demo_prtube(DemoWriter &db) {
  db.cd("/prtube/metadata");
  write_demo_titles(db, "m2t demo: pressure tube");
  db.ints("nids", {31, 32, 33});
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "prtube", state, 50);
    write_arrays(db, {"area", "pressure", "velocity", "density"}, 3, state);
  }
}
