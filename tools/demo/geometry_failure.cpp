// geometry_failure.cpp -- the demo database's deformed geometry (three nodes moving away from
// their start, /defgeo) and connection failure (two spot welds, the forces written from the
// second output time on, /dcfail), two output times each.
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

std::vector<float> scaled(std::vector<float> values, float factor) {
  for (float &v : values) v *= factor;
  return values;
}

}  // namespace

void write_demo_defgeo(DemoWriter &db) {
  db.cd("/defgeo/metadata");
  db.ints("ids", {10, 20, 30});
  for (int state = 1; state <= 2; ++state) {
    const float f = static_cast<float>(state);
    enter_demo_state(db, "/defgeo", state);
    db.reals("x_displacement", scaled({0.5f, 0.25f, 0.0f}, f));
    db.reals("y_displacement", scaled({-0.125f, 0.0f, 0.75f}, f));
    db.reals("z_displacement", scaled({0.0f, 1.5f, -0.5f}, f));
    db.real("max_displacement", 1.5f * f);
  }
}

void write_demo_dcfail(DemoWriter &db) {
  db.cd("/dcfail/metadata");
  write_demo_titles(db, "m2t demo: spot weld failure");
  db.ints("ids", {7001, 7002});
  db.ints("type", {1, 2});
  for (int state = 1; state <= 2; ++state) {
    const float f = static_cast<float>(state);
    enter_demo_state(db, "/dcfail", state);
    db.real("time", 0.004f * f);
    db.reals("area", {12.5f, 12.5f});
    db.reals("bending_term", scaled({0.1f, 0.05f}, f));
    db.reals("effective_strain_rate", scaled({20.0f, 35.0f}, f));
    db.reals("failure_function", scaled({0.3f, 0.45f}, f));
    db.reals("normal_term", scaled({0.2f, 0.3f}, f));
    db.reals("shear_term", scaled({0.05f, 0.1f}, f));
    db.reals("area_sol", {12.0f, 11.5f});
    if (state == 2) {
      db.reals("axial_force", {1500.0f, 900.0f});
      db.reals("shear_force", {300.0f, 450.0f});
      db.reals("torsional_moment", {2.5f, 1.0f});
      db.reals("bending_moment", {40.0f, 65.0f});
    }
  }
}
