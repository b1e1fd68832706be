// glstat.cpp -- the demo database's global statistics: a titled run of three output times,
// two stonewalls, and time steps controlled by a load curve, by a shell of a part and by a
// discrete element.
#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// One output time of a box that slows down against two walls.
void write_state(DemoWriter &db, int number) {
  enter_demo_state(db, "/glstat", number);
  const float t = 0.001f * static_cast<float>(number - 1);
  const float kinetic = 5000.0f - 1200.0f * static_cast<float>(number - 1);
  const float internal = 5000.0f - kinetic;

  db.integer("cycle", 1 + 250 * (number - 1));
  if (number == 2) {  // the first state has no element control: a load curve sets the step
    db.integer("ts_eltype", 3);
    db.integer("ts_element", 1042);
    db.integer("ts_part", 7);
  } else if (number == 3) {
    db.integer("ts_eltype", 14);
    db.integer("ts_element", 12);
  }
  db.real("time", t);
  db.real("time_step", 4.0e-6f);
  db.real("kinetic_energy", kinetic);
  db.real("internal_energy", internal * 0.9f);
  db.reals("stonewall_energy", {internal * 0.06f, internal * 0.04f});
  db.real("hourglass_energy", internal * 0.01f);
  db.real("system_damping_energy", 0.0f);
  db.real("sliding_interface_energy", internal * 0.002f);
  db.real("external_work", 0.0f);
  db.real("total_energy", 5000.0f);
  db.real("energy_ratio", 1.0f);
  db.real("global_x_velocity", 10.0f - 2.5f * static_cast<float>(number - 1));
  db.real("global_y_velocity", 0.0f);
  db.real("global_z_velocity", -0.125f);
  db.integer("number_of_nodes", 1331);
  db.integer("number_of_elements", 1000);
  db.integer("nzc", 812);
  db.real("added_mass", 0.0012f);
  db.real("percent_increase", 0.05f);
  db.real("total_mass", 100.0f);
  db.real("x_mass_center", 0.5f + 10.0f * t);
  db.real("y_mass_center", 0.5f);
  db.real("z_mass_center", 0.5f);
  db.reals("inertia_tensor", {16.6667f, 0.0f, 0.0f, 0.0f, 16.6667f, 0.0f, 0.0f, 0.0f, 16.6667f});
  db.reals("principal_inertias", {16.6667f, 16.6667f, 16.6667f});
  db.reals("principal_directions", {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f});
}

}  // namespace

void write_demo_glstat(DemoWriter &db) {
  db.cd("/glstat/metadata");
  write_demo_titles(db, "m2t demo: a box pushed against two stonewalls");
  db.text("revision", "7.1");
  db.text("element_types", "solid,beam,shell,thick shell,,,,,,,,,,discrete");
  for (int number = 1; number <= 3; ++number) write_state(db, number);
}
