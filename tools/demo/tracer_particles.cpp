// tracer_particles.cpp -- the demo database's tracer particles: three tracers drifting through a
// flow (/trhist) and two discrete-element tracers settling in a bin (/demtrh), two output times
// each.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// The per-particle arrays of one state: every array gets one value per particle, from a base
// that differs per array and grows with the state and the particle.
void write_arrays(DemoWriter &db, const std::vector<std::string> &names, int particles,
                  int state) {
  for (size_t k = 0; k < names.size(); ++k) {
    std::vector<float> values;
    for (int i = 0; i < particles; ++i)
      values.push_back(0.5f * static_cast<float>(k) + 0.1f * static_cast<float>(i * state));
    db.reals(names[k].c_str(), values);
  }
}

void write_tracers(DemoWriter &db, const char *kind, const std::vector<std::string> &names,
                   int particles) {
  char dir[32];
  std::snprintf(dir, sizeof dir, "/%s/metadata", kind);
  db.cd(dir);
  db.text("title", "m2t demo: tracer particles");
  for (int state = 1; state <= 2; ++state) {
    enter_demo_state(db, std::string("/") + kind, state);
    db.real("time", 0.002f * static_cast<float>(state));
    write_arrays(db, names, particles, state);
  }
}

}  // namespace

void write_demo_trhist(DemoWriter &db) {
  write_tracers(db, "trhist",
                {"fiop", "x", "y", "z", "vx", "vy", "vz", "sx", "sy", "sz", "sxy", "syz", "szx",
                 "efp", "rvl", "rho"},
                3);
}

void write_demo_demtrh(DemoWriter &db) {
  write_tracers(db, "demtrh",
                {"fiop", "x", "y", "z", "vx", "vy", "vz", "sx", "sy", "sz", "sxy", "syz", "szx",
                 "por", "v_ro", "coord#", "pres"},
                2);
}
