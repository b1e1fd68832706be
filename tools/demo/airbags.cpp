// airbags.cpp -- the demo database's airbags: two airbags of a control-volume model inflating
// over three output times, with extra outflow columns and the areas of their fabric materials,
// and a particle blast of two charges loading three parts.
#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// Both callers select the metadata directory with cd first, since the names written here carry no
// path of their own.
void write_titles(DemoWriter &db, const char *title) {
  write_demo_titles(db, title);
  db.text("revision", "7.1");
}

}  // namespace

void write_demo_abstat(DemoWriter &db) {
  db.cd("/abstat/metadata");
  write_titles(db, "m2t demo: driver and passenger airbags");
  db.ints("ids", {1, 2});
  db.ints("legend_ids", {1, 2});
  // One string holds both titles, each padded with blanks to 20 characters, in the order of
  // legend_ids.
  db.text("legend", "driver airbag       passenger airbag    ");
  db.ints("mat_ids", {101, 102, 201});
  // Splits the flat mat_ids list by airbag: the first 2 materials (101, 102) belong to airbag 1,
  // the next one (201) to airbag 2. The counts must add up to the length of mat_ids.
  db.ints("mat_counts", {2, 1});
  for (int number = 1; number <= 3; ++number) {
    enter_demo_state(db, "/abstat", number);
    const float s = static_cast<float>(number);
    // The first state is at time 0, so the three states lie at 0, 0.01 and 0.02.
    db.real("time", 0.01f * static_cast<float>(number - 1));
    db.reals("volume", {0.02f * s, 0.05f * s});
    db.reals("pressure", {1.0e5f + 2.0e4f * s, 1.0e5f + 1.5e4f * s});
    db.reals("internal_energy", {300.0f * s, 650.0f * s});
    db.reals("dm_dt_in", {1.2f, 2.5f});
    db.reals("density", {1.2f + 0.1f * s, 1.1f + 0.1f * s});
    db.reals("dm_dt_out", {0.1f * s, 0.2f * s});
    db.reals("total_mass", {0.03f * s, 0.07f * s});
    db.reals("gas_temp", {400.0f + 50.0f * s, 420.0f + 40.0f * s});
    db.reals("surface_area", {0.5f, 1.1f});
    db.reals("reaction", {50.0f * s, 90.0f * s});
    // The two outflow parts add up to dm_dt_out: in state 1, 0.04 + 0.06 = 0.1 for the first
    // airbag and 0.08 + 0.12 = 0.2 for the second.
    db.reals("dm_dt_outp", {0.04f * s, 0.08f * s});
    db.reals("dm_dt_outv", {0.06f * s, 0.12f * s});
    // The two area arrays have one value per material in the order of mat_ids, not one per airbag,
    // hence three values.
    db.reals("blocked_area", {0.01f * s, 0.02f * s, 0.05f * s});
    db.reals("unblocked_area", {0.2f, 0.25f, 1.0f});
  }
}

void write_demo_abstat_pbm(DemoWriter &db) {
  db.cd("/abstat_pbm/metadata");
  write_titles(db, "m2t demo: two charges under a plate");
  db.integer("nbag", 2);
  db.ints("ids", {7, 8});
  // Charge 7 takes the first two entries of pid (31, 32) and charge 8 the last (40).
  db.ints("nparts", {2, 1});
  db.ints("pid", {31, 32, 40});
  for (int number = 1; number <= 2; ++number) {
    enter_demo_state(db, "/abstat_pbm", number);
    const float s = static_cast<float>(number);
    db.real("time", 5.0e-4f * s);
    db.reals("air_inter_e", {1.0e3f * s, 2.0e3f * s});
    db.reals("air_trans_e", {4.0e2f * s, 8.0e2f * s});
    db.reals("detonation_product_inter_e", {5.0e4f / s, 9.0e4f / s});
    db.reals("detonation_product_trans_e", {2.0e4f * s, 3.5e4f * s});
    db.reals("outside_domain_inter_e", {0.0f, 10.0f * s});
    db.reals("outside_domain_trans_e", {0.0f, 5.0f * s});
    // A path without a leading slash, taken below the state directory just entered, so the
    // per-charge values have to be written before it. The arrays from here on have one value per
    // part, in the order of pid.
    db.cd("bag_data");
    db.reals("pressure_air", {1.1e5f, 1.2e5f, 1.05e5f});
    db.reals("pressure_det_products", {3.0e6f / s, 2.0e6f / s, 1.0e6f / s});
    db.reals("pressure_resultant", {3.1e6f / s, 2.1e6f / s, 1.1e6f / s});
    db.reals("surface_area", {0.25f, 0.25f, 0.5f});
    for (const char *name : {"x_force_air", "y_force_air", "x_force_det_products",
                             "y_force_det_products", "x_force_resultant", "y_force_resultant"})
      db.reals(name, {0.0f, 0.0f, 0.0f});
    db.reals("z_force_air", {2.0e3f, 2.4e3f, 1.0e3f});
    db.reals("z_force_det_products", {7.5e5f / s, 5.0e5f / s, 5.0e5f / s});
    db.reals("z_force_resultant", {7.52e5f / s, 5.024e5f / s, 5.01e5f / s});
  }
}
