// energies.cpp -- the demo database's energy summaries: three materials of a crushed box (one
// with an eight-digit id) whose states bring hourglass energy, erosion and mass scaling in
// turn, and four subsystems whose first state carries their mass properties.
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// Values v0, v0 + step, ... for n entities.
std::vector<float> series(int n, float v0, float step) {
  // For example, n = 3, v0 = 100 and step = 25 give 100, 125, 150; a zero step repeats v0, and n =
  // 0 gives an empty array.
  std::vector<float> values;
  for (int i = 0; i < n; ++i) values.push_back(v0 + step * static_cast<float>(i));
  return values;
}

}  // namespace

void write_demo_matsum(DemoWriter &db) {
  db.cd("/matsum/metadata");
  write_demo_titles(db, "m2t demo: material energies of a crushed box");
  db.ints("ids", {1, 2, 100000});
  db.ints("legend_ids", {1, 2, 100000});
  // Each title is padded to 20 characters and stands in the order of legend_ids; dropping a blank
  // would shift the titles after it.
  db.text("legend", "steel shell         foam core           rubber pad          ");
  // The set of variables changes from state to state: hourglass and lumped kinetic energy are in
  // state 1 only, mass in states 1 and 2, eroded energies and the brick and shell values in state
  // 2 only. State 3 has none of them, so the variable list of one state does not hold for the
  // others.
  for (int number = 1; number <= 3; ++number) {
    enter_demo_state(db, "/matsum", number);
    const float t = 0.001f * static_cast<float>(number - 1);
    db.real("time", t);
    db.reals("internal_energy", series(3, 100.0f * static_cast<float>(number), 25.0f));
    db.reals("kinetic_energy", series(3, 2000.0f - 500.0f * static_cast<float>(number), -100.0f));
    if (number == 2) {  // elements begin to erode
      db.reals("eroded_internal_energy", {0.0f, 1.5f, 0.25f});
      db.reals("eroded_kinetic_energy", {0.0f, 0.75f, 0.125f});
    }
    if (number <= 2) db.reals("mass", {12.5f, 3.25f, 0.8f});
    if (number == 1) db.reals("hourglass_energy", {0.5f, 0.125f, 0.0625f});
    db.reals("x_momentum", series(3, 50.0f - 10.0f * static_cast<float>(number), -5.0f));
    db.reals("y_momentum", {0.0f, 0.0f, 0.0f});
    db.reals("z_momentum", series(3, -1.0f, 0.5f));
    db.reals("x_rbvelocity", series(3, 4.0f - static_cast<float>(number), -0.5f));
    db.reals("y_rbvelocity", {0.0f, 0.0f, 0.0f});
    db.reals("z_rbvelocity", {-0.25f, 0.0f, 0.25f});
    if (number == 1) db.real("lumped_kinetic_energy", 3.5f);
    if (number == 2) {
      db.integer("brick_id", 4711);
      db.real("max_brick_mass", 0.002f);
      db.integer("shell_id", 815);
      db.real("max_shell_mass", 0.0005f);
    }
  }
}

void write_demo_ssstat(DemoWriter &db) {
  db.cd("/ssstat/metadata");
  write_demo_titles(db, "m2t demo: subsystems of a crushed box");
  // These are counts that split ids into consecutive runs: 1 to 9, then 11 and 12, then an empty
  // subsystem, then 21. Their sum, 9 + 2 + 0 + 1, must stay equal to the 12 entries of ids.
  db.ints("systems", {9, 2, 0, 1});  // subsystem 1 fills more than one line of ids
  db.ints("ids", {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 21});
  for (int number = 1; number <= 2; ++number) {
    enter_demo_state(db, "/ssstat", number);
    const float n = static_cast<float>(number);
    db.integer("ncycle", 1 + 500 * (number - 1));
    db.integer("elmtyp", number == 1 ? 4 : 5);
    db.integer("elemid", 1042 + number);
    db.integer("partid", number == 1 ? 3 : 7);
    db.real("time", 0.002f * (n - 1));
    db.real("time_step", 4.0e-6f);
    // Kinetic and internal energy trade 900 per state, so their sum stays 5000: 4100 + 900, then
    // 3200 + 1800.
    db.real("kin_energy_g", 5000.0f - 900.0f * n);
    db.real("int_energy_g", 900.0f * n);
    if (number == 1) db.real("hgl_energy_g", 12.5f);  // the second state prints 0
    db.reals("kinetic_energy", series(4, 1200.0f - 200.0f * n, -100.0f));
    db.reals("internal_energy", series(4, 200.0f * n, 25.0f));
    db.reals("hourglass_energy", series(4, 1.0f, 0.5f));
    db.reals("x_momentum", series(4, 40.0f - 5.0f * n, -2.0f));
    db.reals("y_momentum", series(4, 0.0f, 0.0f));
    db.reals("z_momentum", series(4, -1.5f, 0.5f));
    // The two ratio arrays add up to 1 for each subsystem, since start and step are opposite: 0.9
    // + 0.1 and 0.85 + 0.15 in state 1.
    db.reals("kinetic_energy_ratios", series(4, 1.0f - 0.1f * n, -0.05f));
    db.reals("internal_energy_ratios", series(4, 0.1f * n, 0.05f));
    if (number == 1) {  // mass properties in the first state only
      std::vector<float> inertia;
      for (int k = 0; k < 4; ++k) {
        const float mass = 10.0f + static_cast<float>(k);
        const float i = mass / 6.0f;
        // A block is 25 values, and the source rows do not match its groups: the mass, three
        // values of which the second grows with k, a 3 by 3 matrix with i on its diagonal, i three
        // times, and a 3 by 3 identity matrix. Four blocks back to back make 100 values.
        const std::vector<float> block = {mass, 0.5f, 0.5f + static_cast<float>(k),
                                          0.5f, i,    0.0f,
                                          0.0f, 0.0f, i,
                                          0.0f, 0.0f, 0.0f,
                                          i,    i,    i,
                                          i,    1.0f, 0.0f,
                                          0.0f, 0.0f, 1.0f,
                                          0.0f, 0.0f, 0.0f,
                                          1.0f};
        inertia.insert(inertia.end(), block.begin(), block.end());
      }
      db.reals("subsystem_inertia_info", inertia);
    }
  }
}
