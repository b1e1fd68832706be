// particle_gas.cpp -- the demo database's particle statistics: a particle airbag of two bags with
// two chambers (/abstat_cpm) and a general particle set of one bag (/pg_stat), over two output
// times, with parts of types that do and do not carry species.
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// Writes one particle-statistics kind: its bags, particle parts and, with chambers, the two
// chambers of the first bag.
void write_particle_gas(DemoWriter &db, const std::string &kind, const char *title,
                        bool chambers) {
  db.cd(("/" + kind + "/metadata").c_str());
  write_demo_titles(db, title);
  if (chambers) {
    db.ints("ids", {1, 2});
    db.ints("nspec", {2, 0});
    db.ints("nparts", {2, 1});
    db.ints("pid", {11, 12, 21});
    db.ints("ptype", {3, 1, 3});
    db.ints("nbag_chamber", {2});
    db.ints("chamber_iid", {2, 1});
    db.ints("chamber_uid", {501, 502});
  } else {
    db.ints("ids", {9});
    db.ints("nspec", {1});
    db.ints("nparts", {1});
    db.ints("pid", {90});
    db.ints("ptype", {4});
  }
  const size_t bags = chambers ? 2 : 1;
  const size_t parts = chambers ? 3 : 1;
  const size_t species = chambers ? 3 * 2 + 1 * 1 : 2 * 1;
  for (int number = 1; number <= 2; ++number) {
    enter_demo_state(db, "/" + kind, number);
    const float s = static_cast<float>(number);
    db.real("time", 0.005f * s);
    for (const char *name : {"volume", "pressure", "internal_energy", "dm_dt_in", "density",
                             "dm_dt_out", "total_mass", "gas_temp", "surface_area", "reaction"})
      db.reals(name, std::vector<float>(bags, 0.5f * s + static_cast<float>(name[0] - 'a')));
    db.cd("bag_data");
    for (const char *name : {"pressure", "por_leak", "vent_leak", "area_tot", "area_unblocked",
                             "temperature", "pres+", "pres-"})
      db.reals(name, std::vector<float>(parts, 300.0f * s + static_cast<float>(name[1])));
    std::vector<float> fractions(species);
    for (size_t v = 0; v < species; ++v) fractions[v] = 0.1f * static_cast<float>(v + 1) / s;
    db.reals("nt_species", fractions);
    if (!chambers) continue;
    db.cd("../chamber_data");
    for (const char *name : {"volume", "pressure", "internal_energy", "dm_dt_in", "density",
                             "dm_dt_out", "total_mass", "gas_temp", "surface_area", "reaction",
                             "transE"})
      db.reals(name, {0.01f * s, 0.02f * s});
  }
}

}  // namespace

void write_demo_abstat_cpm(DemoWriter &db) {
  write_particle_gas(db, "abstat_cpm", "m2t demo: particle airbag with two chambers", true);
}

void write_demo_pg_stat(DemoWriter &db) {
  write_particle_gas(db, "pg_stat", "m2t demo: general particle set", false);
}
