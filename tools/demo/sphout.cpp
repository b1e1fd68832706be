// sphout.cpp -- the demo database's smoothed particles: three particles of two materials, named
// states, and strain rates, over two output times.
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

// Writes the particle metadata, then for each output time a run of generated real arrays followed
// by hand-set integer arrays, with one entry per particle in each.
void write_demo_sphout(DemoWriter &db) {
  db.cd("/sphout/metadata");
  db.text("title", "m2t demo: smoothed particles in a tank");
  db.text("date", "2024-01-15");
  db.text("version", "R12 demo");
  db.ints("ids", {501, 502, 503});
  db.ints("mat", {1, 1, 2});
  db.text("states", "active,inactive,eroded");
  // These ids are the materials in mat, not particles.
  db.ints("legend_ids", {1, 2});
  db.text("legend", "water     air       ");
  const std::vector<std::string> reals = {
      "sig_xx", "sig_yy", "sig_zz", "sig_xy", "sig_yz",  "sig_zx",  "eps_xx", "eps_yy",
      "eps_zz", "eps_xy", "eps_yz", "eps_zx", "density", "smooth",  "yield",  "effsg",
      "temperature", "epsr--xx", "epsr--yy", "epsr--zz", "epsr--xy", "epsr--yz", "epsr--zx"};
  for (int state = 1; state <= 2; ++state) {
    enter_demo_state(db, "/sphout", state);
    db.real("time", 0.005f * static_cast<float>(state));
    db.integer("cycle", 400 * state);
    // The value depends on the name's position, so reordering the list changes the data: density
    // (k = 12) holds 9, 8.5 and 8 in the second state.
    for (size_t k = 0; k < reals.size(); ++k) {
      std::vector<float> values;
      for (int i = 0; i < 3; ++i)
        values.push_back(0.75f * static_cast<float>(k) - 0.25f * static_cast<float>(i * state));
      db.reals(reals[k].c_str(), values);
    }
    db.ints("neigh", {12, 14, 9 + state});
    db.ints("act", {1, 1, state == 1 ? 1 : 0});
    // Codes count from 1 into the states text, so the third particle goes from inactive to eroded
    // as its act drops to 0.
    db.ints("state", {1, 1, state == 1 ? 2 : 3});
  }
}
