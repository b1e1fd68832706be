// discrete_particles.cpp -- the demo database's discrete elements and tracers: mass flow through
// two planes (/demflow), discrete beams whose number grows from one state to the next
// (/disbout), contact forces on two masters (/dem_rcforc) and two ALE tracers (/traleh), two
// output times each.
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// Enters state `state` of kind and writes its time.
void enter_state(DemoWriter &db, const char *kind, int state) {
  enter_demo_state(db, std::string("/") + kind, state);
  db.real("time", 0.01f * static_cast<float>(state));
}

// n values of the k-th array of a state: they differ per array, state and entity.
std::vector<float> values(size_t k, int n, int state) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i)
    v.push_back(0.25f * static_cast<float>(k + 1) - 0.5f * static_cast<float>(i) +
                0.125f * static_cast<float>(state));
  return v;
}

void write_arrays(DemoWriter &db, const std::vector<std::string> &names, int n, int state) {
  for (size_t k = 0; k < names.size(); ++k) db.reals(names[k].c_str(), values(k, n, state));
}

void legend(DemoWriter &db, const std::vector<int32_t> &ids, const std::string &titles) {
  db.ints("legend_ids", ids);
  db.text("legend", titles);
}

}  // namespace

void write_demo_demflow(DemoWriter &db) {
  db.cd("/demflow/metadata");
  write_demo_titles(db, "m2t demo: discrete elements through two planes");
  legend(db, {1, 2}, "inlet     outlet    ");
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "demflow", state);
    write_arrays(db, {"resultant", "mflow+", "mflow-"}, 2, state);
  }
}

void write_demo_disbout(DemoWriter &db) {
  db.cd("/disbout/metadata");
  write_demo_titles(db, "m2t demo: discrete beams");
  db.cd("/disbout");  // the beams' legend stands in the kind directory
  legend(db, {31, 32}, "spring    damper    ");
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "disbout", state);
    db.integer("cycle", 100 * state);
    const int beams = state;  // a beam more in the second state
    std::vector<int32_t> ids = {31, 32};
    ids.resize(static_cast<size_t>(beams));
    db.ints("nelb", ids);
    db.ints("matid", std::vector<int32_t>(ids.size(), 4));
    db.ints("mtype", std::vector<int32_t>(ids.size(), 6));
    write_arrays(db,
                 {"r_dis_axial", "r_dis_ns", "r_dis_nt", "axial_rot", "rot_s", "rot_t",
                  "rslt_axial", "rslt_ns", "rslt_nt", "torsion", "moment_s", "moment_t",
                  "axial_x", "axial_y", "axial_z", "s_dir_x", "s_dir_y", "s_dir_z", "t_dir_x",
                  "t_dir_y", "t_dir_z"},
                 beams, state);
  }
}

void write_demo_dem_rcforc(DemoWriter &db) {
  db.cd("/dem_rcforc/metadata");
  db.ints("ids", {5, 9});
  legend(db, {5, 9}, "hopper    chute     ");
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "dem_rcforc", state);
    write_arrays(db, {"x_force", "y_force", "z_force"}, 2, state);
  }
}

void write_demo_traleh(DemoWriter &db) {
  db.cd("/traleh/metadata");
  db.text("title", "m2t demo: ALE tracers");
  std::vector<std::string> names = {"x",  "y",  "z",   "vx",  "vy",  "vz",  "sx",   "sy",
                                    "sz", "sxy", "syz", "szx", "efp", "rho", "rvol"};
  for (int k = 1; k <= 15; ++k) names.push_back((k < 10 ? "hv0" : "hv") + std::to_string(k));
  for (int state = 1; state <= 2; ++state) {
    enter_state(db, "traleh", state);
    db.ints("iop", {1200 + state, 1300 + state});
    write_arrays(db, names, 2, state);
  }
}
