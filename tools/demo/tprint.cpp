// tprint.cpp -- the demo database's thermal output: four nodes of a shell model (one node
// without shell temperatures), two parts, flux and convection boundary sets and a 2D and a 3D
// contact, over a steady-state solution and two transient output times.
#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

// Writes a small thermal model whose numbers are chosen to agree with each other across arrays.
// Only the titles go into the metadata; ids, counts and results are written again in every state.
// The counts give the lengths of the arrays that follow, so both must be changed together.
void write_demo_tprint(DemoWriter &db) {
  db.cd("/tprint/metadata");
  write_demo_titles(db, "m2t demo: a heated plate");
  for (int number = 1; number <= 3; ++number) {
    enter_demo_state(db, "/tprint", number);
    const float s = static_cast<float>(number);
    // The part titles are written once, in the first state's own directory; their ids are those of
    // mat ids below.
    if (number == 1) {
      db.ints("legend_ids", {1, 2});
      db.text("legend", "plate     heater    ");
    }
    db.ints("ids", {1, 2, 3, 4});
    db.integer("maxnode", 4);
    // Must equal node 4's entry in temperature: 340, 380 and 420 over the three states.
    db.real("maxtemp", 300.0f + 40.0f * s);
    db.integer("minnode", 1);
    db.real("mintemp", 290.0f);
    // Ten steps of 0.05 separate the states, which gives the times 0, 0.5 and 1.0.
    db.integer("nstep", 10 * (number - 1));
    db.integer("solution_iterations", 3 + number);
    db.reals("temperature", {290.0f, 300.0f + 10.0f * s, 310.0f + 20.0f * s, 300.0f + 40.0f * s});
    db.real("temperature_norm", 1.0e-6f / s);
    db.real("time", 0.5f * static_cast<float>(number - 1));
    db.real("timestep", 0.05f);
    db.real("last timestep", 0.05f);
    db.reals("x_flux", {0.0f, 12.5f * s, 25.0f * s, 40.0f * s});
    db.reals("y_flux", {0.0f, 0.0f, -1.5f, -3.0f});
    db.reals("z_flux", {0.0f, 0.0f, 0.0f, 0.0f});
    db.integer("itran", number == 1 ? 0 : 1);
    db.integer("nbs", 2);
    db.integer("nfbc", 1);
    db.integer("ncbc", 1);
    db.integer("nrbc", 0);
    db.integer("nebc", 0);
    db.integer("nbnseg", 6);
    db.integer("nthssf", 1);
    // One convection condition (ncbc) covers two segment sets, so the sumc arrays have two entries
    // while the sumf arrays have one.
    db.integer("nthssc", 2);
    db.integer("nthssr", 0);
    db.integer("nthsse", 0);
    db.integer("nsl2d", 1);
    db.integer("nsl3d", 1);
    db.integer("numnp", 4);
    db.integer("numsh12", 0);
    db.reals("energy sum", {150.0f * s, -30.0f * s});
    db.reals("ebal2d", {5.0f * s});
    // Here and in the other arrays ending in dt, the value is the matching sum times the 0.05 time
    // step: 5 * 0.05 = 0.25.
    db.reals("ebal2ddt", {0.25f * s});
    db.ints("conid3d", {3});
    db.reals("ebal3d", {-12.0f * s});
    db.reals("ebal3ddt", {-0.6f * s});
    db.reals("avtmpslv3d", {305.0f + s});
    db.reals("avtmpmsr3d", {340.0f + s});
    db.ints("idssfi", {1});
    db.reals("sumf", {100.0f * s});
    db.reals("sumfdt", {5.0f * s});
    db.reals("avtmpf", {330.0f + s});
    db.ints("idssci", {2, 3});
    db.reals("sumc", {-20.0f * s, -10.0f * s});
    db.reals("sumcdt", {-1.0f * s, -0.5f * s});
    db.reals("avtmpc", {300.0f + s, 295.0f + s});
    db.reals("t_top", {290.0f, 302.0f + 10.0f * s, 312.0f + 20.0f * s, 0.0f});
    // The -1.0e10 belongs to node 4, the one without shell temperatures; its top entry is 0.
    db.reals("t_bottom", {289.0f, 298.0f + 10.0f * s, 308.0f + 20.0f * s, -1.0e10f});
    db.integer("nummat", 2);
    db.ints("mat ids", {1, 2});
    db.reals("heat generated", {0.0f, 150.0f * s});
    db.reals("energy change", {100.0f * s, 20.0f * s});
    db.reals("average part temperature", {305.0f + 10.0f * s, 330.0f + 30.0f * s});
    db.real("sum heat generated", 150.0f * s);
    // Sum of the energy change entries, 100 + 20, and also 150 generated less the 30 lost by
    // convection.
    db.real("sum energy change", 120.0f * s);
  }
}
