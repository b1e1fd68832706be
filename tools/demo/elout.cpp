// elout.cpp -- the demo database's element results: solids with strains from the second state
// on, beams (one muscle, one truss without integration points), shells in the classic layout with
// damage codes and then in the layered one, and thick shells with history variables; two states.
#include <string>
#include <vector>

#include "tools/demo/elout_demo.h"
#include "tools/demo_kinds.h"

namespace {

// A kind's metadata: the title lines, state names, system label and a legend of one part.
void metadata(DemoWriter &db, const char *kind_dir, int32_t part, const char *part_title) {
  element_metadata(db, kind_dir, "m2t demo: element results of a crushed box",
                   "elastic,plastic,failed", "local ", part, part_title);
}

void state_dir(DemoWriter &db, const char *kind_dir, int number) {
  element_state(db, kind_dir, number, 0.001f * static_cast<float>(number - 1),
                1 + 250 * (number - 1));
}

void solids(DemoWriter &db, int number) {
  state_dir(db, "/elout/solid", number);
  const float f = static_cast<float>(number);
  db.ints("ids", {101, 102});
  db.ints("mtype", {1, 1});
  db.ints("state", {1, number});
  db.reals("sig_xx", {-12.5f * f, 3.0f});
  db.reals("sig_yy", {1.25f, -0.5f * f});
  db.reals("sig_zz", {0.0f, 0.75f});
  db.reals("sig_xy", {2.0f * f, 0.0f});
  db.reals("sig_yz", {0.0f, -1.0f});
  db.reals("sig_zx", {0.5f, 0.25f});
  db.reals("yield", {250.0f, 250.0f});
  db.reals("effsg", {13.1f * f, 4.2f});
  if (number == 1) return;  // strains from the second state on
  db.reals("eps_xx", {-1.0e-4f, 2.0e-5f});
  db.reals("eps_yy", {3.0e-5f, 0.0f});
  db.reals("eps_zz", {3.0e-5f, -1.0e-5f});
  db.reals("eps_xy", {0.0f, 4.0e-6f});
  db.reals("eps_yz", {1.0e-6f, 0.0f});
  db.reals("eps_zx", {0.0f, 2.0e-6f});
}

void beams(DemoWriter &db, int number) {
  state_dir(db, "/elout/beam", number);
  const float f = static_cast<float>(number);
  db.ints("ids", {201, 202, 203});
  db.ints("mat", {2, 2, 3});
  db.ints("nip", {2, 0, 1});
  db.ints("mtype", {1, 3, 156});  // the third is a muscle
  db.reals("axial", {1000.0f * f, 50.0f, 12.0f});
  db.reals("shear_s", {5.0f, 0.0f, 3.0f});
  db.reals("shear_t", {-5.0f, 0.0f, 9.0f});
  db.reals("moment_s", {20.0f * f, 0.0f, 0.8f});
  db.reals("moment_t", {-20.0f, 0.0f, 110.0f});
  db.reals("torsion", {1.5f, 0.0f, 0.2f});
  db.reals("coef_length", {0.0f, 0.0f, 1.1f});
  db.reals("visc_force", {0.0f, 0.0f, 0.5f});
  db.reals("sigma_11", {100.0f * f, 98.0f, 12.0f});
  db.reals("sigma_12", {1.0f, -1.0f, 0.0f});
  db.reals("sigma_31", {0.5f, 0.5f, 0.0f});
  db.reals("plastic_eps", {0.0f, 0.001f * f, 0.0f});
}

// State 1 in the classic layout with damage codes and surface strains, state 2 layered.
void shells(DemoWriter &db, int number) {
  state_dir(db, "/elout/shell", number);
  db.ints("ids", {301});
  db.ints("mat", {4});
  db.ints("nip", {2});
  db.ints("iop", {1});
  if (number == 1) {
    db.ints("state", {1, 2});
    db.reals("sig_xx", {10.0f, -10.0f});
    db.reals("sig_yy", {5.0f, -5.0f});
    db.reals("sig_zz", {0.0f, 0.0f});
    db.reals("sig_xy", {1.0f, -1.0f});
    db.reals("sig_yz", {0.0f, 0.0f});
    db.reals("sig_zx", {0.0f, 0.0f});
    db.reals("plastic_strain", {0.0f, 0.002f});
    db.ints("genoa_damage", {-1, 3});
    for (const char *c : {"xx", "yy", "zz", "xy", "yz", "zx"}) {
      db.reals((std::string("lower_eps_") + c).c_str(), {1.0e-4f});
      db.reals((std::string("upper_eps_") + c).c_str(), {-1.0e-4f});
    }
    return;
  }
  db.ints("npl", {2});  // two in-plane points per integration point: four stress points
  db.ints("state", {1, 1, 2, 2});
  db.reals("sig_xx", {11.0f, 12.0f, -11.0f, -12.0f});
  db.reals("sig_yy", {5.5f, 6.0f, -5.5f, -6.0f});
  db.reals("sig_zz", {0.0f, 0.0f, 0.0f, 0.0f});
  db.reals("sig_xy", {1.0f, 1.5f, -1.0f, -1.5f});
  db.reals("sig_yz", {0.0f, 0.0f, 0.0f, 0.0f});
  db.reals("sig_zx", {0.0f, 0.0f, 0.0f, 0.0f});
  db.reals("plastic_strain", {0.0f, 0.0f, 0.003f, 0.004f});
  for (const char *c : {"xx", "yy", "zz", "xy", "yz", "zx"})
    db.reals((std::string("eps_") + c).c_str(), {1.0e-4f, 1.1e-4f, -1.0e-4f, -1.1e-4f});
}

// Two integration points with 10 history variables each (two history lines per point).
void thick_shells_with_history(DemoWriter &db, int number) {
  state_dir(db, "/elout/thickshell_hist", number);
  const float f = static_cast<float>(number);
  db.integer("nhv", 10);
  db.ints("ids", {401});
  db.ints("mats", {5});
  db.ints("ndata", {18});
  db.reals("data", {1, 20.0f * f, 2, 0, 0.5f, 0, 0, 250, 21.0f * f,  //
                    2, -20.0f * f, -2, 0, -0.5f, 0, 0, 250, 21.0f * f});
  db.ints("nhist", {22});
  std::vector<float> hist;
  for (int point = 1; point <= 2; ++point) {
    hist.push_back(static_cast<float>(point));  // the state code
    for (int v = 1; v <= 10; ++v) hist.push_back(0.1f * static_cast<float>(v) * f);
  }
  db.reals("hist", hist);
  db.reals("strain", {1e-4f, 2e-4f, 0, 0, 0, 1e-5f, -1e-4f, -2e-4f, 0, 0, 0, -1e-5f});
}

}  // namespace

void write_demo_elout(DemoWriter &db) {
  metadata(db, "/elout/solid", 1, "box walls");
  metadata(db, "/elout/beam", 2, "crush beams");
  metadata(db, "/elout/shell", 3, "skin");
  metadata(db, "/elout/thickshell_hist", 4, "core");
  for (int number = 1; number <= 2; ++number) {
    solids(db, number);
    beams(db, number);
    shells(db, number);
    thick_shells_with_history(db, number);
  }
}
