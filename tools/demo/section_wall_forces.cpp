// section_wall_forces.cpp -- the demo database's section and rigid-wall forces: three cross
// sections whose moments refer to a rigid body, an accelerometer and the global system, and
// two rigid walls (the first with segments) watched by three transducers.
#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

// Fills /secforc and three branches of /rwforc with fixed numbers, a metadata directory first and
// then two output times. Part of the values are scaled by the output time's number so that the two
// states differ. Arrays in one directory run in parallel, so adding a section, wall, segment or
// transducer means extending them together.
void write_demo_secforc(DemoWriter &db) {
  db.cd("/secforc/metadata");
  write_demo_titles(db, "m2t demo: forces through three cross sections");
  db.ints("ids", {101, 102, 103});
  db.ints("rigidbody", {7, 0, 0});
  // Read by column with the line above: section 101 names rigid body 7 and accelerometer 3, 102
  // only accelerometer 5, and 103 neither.
  db.ints("accelerometer", {3, 5, 0});
  db.ints("legend_ids", {101, 102, 103});
  db.text("legend", "front rail left     front rail right    tunnel              ");
  for (int number = 1; number <= 2; ++number) {
    enter_demo_state(db, "/secforc", number);
    const float n = static_cast<float>(number);
    db.real("time", 0.001f * (n - 1));
    db.reals("x_force", {-1200.0f * n, -950.0f * n, 40.0f});
    db.reals("y_force", {15.0f, -12.0f, 3.5f});
    db.reals("z_force", {80.0f * n, 75.0f * n, -2.0f});
    // Totals are typed in, not computed, so a changed component needs a new total: section 103 has
    // sqrt(40^2 + 3.5^2 + 2^2), about 40.2.
    db.reals("total_force", {1202.9f * n, 953.0f * n, 40.2f});
    db.reals("x_moment", {0.5f, -0.25f, 0.0f});
    db.reals("y_moment", {120.0f * n, 110.0f * n, 4.0f});
    db.reals("z_moment", {-3.0f, 2.5f, 0.125f});
    db.reals("total_moment", {120.04f * n, 110.03f * n, 4.0f});
    db.reals("x_centroid", {350.0f, 350.0f, 900.0f});
    db.reals("y_centroid", {-400.0f, 400.0f, 0.0f});
    db.reals("z_centroid", {250.0f, 250.0f, 120.0f});
    db.reals("area", {1850.0f, 1850.0f, 5200.0f});
  }
}

void write_demo_rwforc(DemoWriter &db) {
  db.cd("/rwforc/forces/metadata");
  write_demo_titles(db, "m2t demo: a box pushed against two rigid walls");
  db.ints("ids", {1, 2});
  db.ints("setid", {10, 20});
  // Titles are keyed by the set ids 10 and 20, not by the wall ids 1 and 2.
  db.ints("legend_ids", {10, 20});
  db.text("legend", "floor     barrier   ");
  db.cd("/rwforc/wall001/metadata");
  db.ints("ids", {1, 2, 3});
  db.cd("/rwforc/transducer/metadata");
  db.ints("ids", {30, 10, 20});  // listed 10, 20, 30
  db.ints("nodeset", {3, 1, 2});
  db.ints("rigidwall", {2, 1, 1});
  for (int number = 1; number <= 2; ++number) {
    const float n = static_cast<float>(number);
    enter_demo_state(db, "/rwforc/forces", number);
    db.real("time", 0.001f * (n - 1));
    db.reals("x_force", {0.0f, -800.0f * n});
    db.reals("y_force", {0.0f, 12.0f});
    db.reals("z_force", {-981.0f, 0.0f});
    db.reals("normal_force", {981.0f, 800.0f * n});
    enter_demo_state(db, "/rwforc/wall001", number);
    db.reals("x_force", {0.0f, 0.0f, 0.0f});
    db.reals("y_force", {0.0f, 0.0f, 0.0f});
    // The segments add up to -981, which total_z and wall 1's z_force in /rwforc/forces repeat.
    db.reals("z_force", {-300.0f, -381.0f, -300.0f});
    db.real("total_x", 0.0f);
    db.real("total_y", 0.0f);
    db.real("total_z", -981.0f);
    enter_demo_state(db, "/rwforc/transducer", number);
    db.integer("cycle", 1 + 250 * (number - 1));
    // Entries follow the unsorted ids 30, 10, 20: transducer 30 takes half of wall 2's force,
    // while 10 and 20 split wall 1's -981 evenly.
    db.reals("x_force", {-400.0f * n, 0.0f, 0.0f});
    db.reals("y_force", {6.0f, 0.0f, 0.0f});
    db.reals("z_force", {0.0f, -490.5f, -490.5f});
  }
}
