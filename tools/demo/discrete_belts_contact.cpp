// discrete_belts_contact.cpp -- the demo database's discrete springs, seat belts, contact entities
// and contact interface energies, two output times each.
#include <cstdio>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// The metadata directory of a kind, with its title lines and, when given, a legend of entities
// whose titles are 20 characters wide.
void write_metadata(DemoWriter &db, const char *kind, const char *title,
                    const std::vector<int32_t> &legend_ids = {}, const char *legend = "") {
  // The buffer has room for a kind of up to 37 characters, since the slashes, the word metadata
  // and the terminating null take 11 of the 48; snprintf would cut a longer path short without an
  // error.
  char dir[48];
  std::snprintf(dir, sizeof dir, "/%s/metadata", kind);
  db.cd(dir);
  write_demo_titles(db, title);
  // Without ids neither legend variable is written, as for gceout, and a legend text passed alone
  // would be dropped.
  if (!legend_ids.empty()) {
    db.ints("legend_ids", legend_ids);
    db.text("legend", legend);
  }
}

// Enters /<kind>/d<number> and writes its time.
void enter_state(DemoWriter &db, const char *kind, int number) {
  enter_demo_state(db, std::string("/") + kind, number);
  db.real("time", 0.001f * static_cast<float>(number - 1));
}

}  // namespace

void write_demo_deforc(DemoWriter &db) {
  write_metadata(db, "deforc", "m2t demo: a spring and a torsion damper", {1, 2},
                 "suspension spring   steering damper     ");
  db.ints("ids", {501, 502});
  db.ints("irot", {0, 1});
  for (int number = 1; number <= 2; ++number) {
    enter_state(db, "deforc", number);
    const float s = static_cast<float>(number);
    db.reals("x_force", {150.0f * s, 2.5f * s});
    db.reals("y_force", {0.0f, -0.5f});
    db.reals("z_force", {-20.0f, 0.0f});
    db.reals("resultant_force", {151.3275f * s, 2.5495f});
    db.reals("displacement", {0.0125f * s, 0.0314f * s});
  }
}

void write_demo_sbtout(DemoWriter &db) {
  write_metadata(db, "sbtout", "m2t demo: a belted occupant", {1}, "driver belt         ");
  // These three id lists set the array lengths in the states: two values per belt array, one per
  // slip ring or retractor array. A new id therefore needs a further value in its arrays below.
  db.ints("belt_ids", {1, 2});
  db.ints("slipring_ids", {11});
  db.ints("retractor_ids", {21});
  for (int number = 1; number <= 2; ++number) {
    enter_state(db, "sbtout", number);
    const float s = static_cast<float>(number);
    db.reals("belt_force", {1200.0f * s, 850.5f * s});
    db.reals("belt_length", {0.75f, 0.5f + 0.01f * s});
    db.reals("ring_slip", {0.002f * s});
    db.reals("retractor_pull_out", {0.015f * s});
    db.reals("retractor_force", {1180.0f * s});
  }
}

void write_demo_gceout(DemoWriter &db) {
  write_metadata(db, "gceout", "m2t demo: a ball on two plates");
  db.ints("ids", {7, 9});
  for (int number = 1; number <= 2; ++number) {
    enter_state(db, "gceout", number);
    const float s = static_cast<float>(number);
    db.reals("x_force", {3.0f * s, 0.0f});
    db.reals("y_force", {4.0f * s, 0.0f});
    db.reals("z_force", {0.0f, -12.5f * s});
    db.reals("x_moment", {0.0f, 0.5f});
    db.reals("y_moment", {0.0f, -0.5f});
    db.reals("z_moment", {1.0f * s, 0.0f});
    // The magnitudes are typed in, not computed, so they must follow the components above: the
    // first is 5 from 3 and 4, or 10 from 6 and 8 in state 2. The second has only a z component.
    db.reals("force_magnitude", {5.0f * s, 12.5f * s});
    db.reals("moment_magnitude", {1.0f * s, 0.7071068f});
  }
}

void write_demo_sleout(DemoWriter &db) {
  write_metadata(db, "sleout", "m2t demo: three contact interfaces", {1, 2, 3},
                 "self contact        door to frame       bumper to barrier   ");
  db.ints("ids", {1, 2, 3});
  db.ints("single_sided", {1, 0, 0});
  db.ints("is_transducer", {0, 0, 1});
  for (int number = 1; number <= 2; ++number) {
    enter_state(db, "sleout", number);
    const float s = static_cast<float>(number);
    db.integer("cycle", 1 + 500 * (number - 1));
    db.reals("slave", {0.5f * s, 1.25f * s, 12.0f * s});
    db.reals("master", {1.0f * s, 11.5f * s});  // interfaces 2 and 3 have a master side
    // The totals are typed-in sums of the arrays around them: in state 1, 0.5 + 1.25 + 12 gives
    // 13.75, 1 + 11.5 gives 12.5, both together give 26.25, and the friction entries 0.25 + 0.5
    // give 0.75. All scale with s, so a changed entry needs its total changed too.
    db.real("total_slave", 13.75f * s);
    db.real("total_master", 12.5f * s);
    db.real("total_energy", 26.25f * s);
    db.real("total_friction", 0.75f * s);
    db.reals("friction_energy", {0.0f, 0.25f * s, 0.5f * s});
  }
}
