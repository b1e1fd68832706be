// constraint_forces.cpp -- the demo database's constraint forces: single-point constraints on four
// nodes (one with a force and a moment), and a set of welds and constraints of every type, one of
// which fails in the second state.
#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

void write_metadata(DemoWriter &db, const char *dir, const char *title) {
  db.cd(dir);
  write_demo_titles(db, title);
  db.text("revision", "7.1");
}

}  // namespace

void write_demo_spcforc(DemoWriter &db) {
  write_metadata(db, "/spcforc/metadata", "m2t demo: a clamped plate");
  db.ints("force_ids", {3, 8, 12});
  db.ints("moment_ids", {8, 15});
  db.ints("spc_ids", {1, 1, 2});
  db.ints("spc_mids", {1, 2});
  db.ints("legend_ids", {1, 2});
  db.text("legend", "left edge           right edge          ");
  for (int number = 1; number <= 2; ++number) {
    enter_demo_state(db, "/spcforc", number);
    const float s = static_cast<float>(number);
    db.real("time", 0.001f * static_cast<float>(number - 1));
    db.reals("x_force", {120.5f * s, -40.25f * s, 0.0f});
    db.reals("y_force", {0.0f, 12.0f * s, -3.5f * s});
    db.reals("z_force", {-980.0f * s, 15.5f, 2.25f * s});
    db.reals("x_moment", {1.5f * s, 0.0f});
    db.reals("y_moment", {-0.75f, 2.0f * s});
    db.reals("z_moment", {0.0f, 0.125f * s});
    db.real("x_resultant", 80.25f * s);
    db.real("y_resultant", 8.5f * s);
    db.real("z_resultant", -962.25f * s);
  }
}

void write_demo_swforc(DemoWriter &db) {
  write_metadata(db, "/swforc/metadata", "m2t demo: welded brackets");
  // A constraint, a generalized weld, beam, solid and assembly spotwelds, two non-nodal
  // constraints and one of a type without a part of its own.
  db.ints("ids", {101, 102, 103, 104, 105, 106, 107, 108});
  db.ints("types", {0, 1, 2, 3, 4, 6, 4, 5});
  for (int number = 1; number <= 2; ++number) {
    enter_demo_state(db, "/swforc", number);
    const float s = static_cast<float>(number);
    const bool failed = number == 2;  // the solid spotweld fails in the second state
    db.real("time", 0.002f * s);
    db.reals("axial", {10.5f * s, 20.0f, -3.25f * s, 400.0f, 5.0f, 6.5f, 7.0f, 8.0f});
    db.reals("shear", {1.0f, 2.0f * s, 3.0f, 4.0f * s, 0.5f, 0.25f, 0.125f, 9.0f});
    db.reals("failure", {0.5f * s, 1.0f, 0.012345f * s, failed ? 1.0f : 0.6f, 0.0f, 0.25f,
                         failed ? 1.0f : 0.0f, 0.99999f});
    db.reals("failure_time", {0.0f, 0.001f, 0.0f, failed ? 0.0035f : 0.0f, 0.0f, 0.0f,
                              failed ? 0.003f : 0.0f, 0.0f});
    db.reals("length", {2.5f, 0.0f, 1.25f, 0.5f, 0.0f, 3.0f, 0.0f, 0.0f});
    db.reals("emom", {11.0f * s, 22.0f * s});
    db.reals("resultant_moment", {0.5f, 0.0f, 1.5f * s, 2.5f, 0.0f, 3.5f, 0.0f, 0.0f});
    db.reals("torsion", {0.0f, 0.0f, 0.0f, 0.75f * s, 0.0f, 0.875f, 0.0f, 0.0f});
    db.reals("max_failure", {0.0f, 0.0f, 0.0f, failed ? 0.0f : 0.8125f, 0.0f, 0.0f, 0.0f, 0.0f});
    db.reals("max_failure_time", {0.0f, 0.0f, 0.0f, 0.0015f, 0.0f, 0.0f, 0.0f, 0.0f});
  }
}
