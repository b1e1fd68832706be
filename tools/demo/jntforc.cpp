// jntforc.cpp -- the demo database's joint forces: two joints (one reporting in its local system)
// with their energies, one translational and two rotational joint stiffnesses (one of them marked
// by its extras to keep the alpha/gamma/beta labels), three output times.
#include <cstdio>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

void metadata(DemoWriter &db, const char *section, const std::vector<int32_t> &ids,
              const char *titles) {
  char path[48];
  std::snprintf(path, sizeof path, "/jntforc/%s/metadata", section);
  db.cd(path);
  write_demo_titles(db, "m2t demo: a hinged arm");
  db.ints("ids", ids);
  db.ints("legend_ids", ids);
  db.text("legend", titles);
}

// n values that change with the state and the entry.
std::vector<float> values(int s, size_t n, float scale) {
  std::vector<float> v;
  for (size_t i = 0; i < n; ++i) v.push_back(scale * static_cast<float>(s) + static_cast<float>(i));
  return v;
}

}  // namespace

void write_demo_jntforc(DemoWriter &db) {
  metadata(db, "joints", {1, 2}, "shoulder       elbow          ");
  db.ints("local", {0, 1});
  metadata(db, "type0", {10}, "slider spring  ");
  metadata(db, "type1", {20, 21}, "arm stiffness  wrist stiffness");
  for (int s = 1; s <= 3; ++s) {
    enter_demo_state(db, "/jntforc/joints", s);
    db.real("time", 0.001f * static_cast<float>(s - 1));
    for (const char *name : {"x_force", "y_force", "z_force", "x_moment", "y_moment", "z_moment",
                             "resultant_force", "resultant_moment", "energy"})
      db.reals(name, values(s, 2, 12.5f));

    enter_demo_state(db, "/jntforc/type0", s);
    for (const char *name :
         {"phi_degrees", "d(phi)_dt", "theta_degrees", "d(theta)_dt", "psi_degrees", "d(psi)_dt",
          "phi_moment_stiffness", "phi_moment_damping", "phi_moment_total",
          "theta_moment_stiffness", "theta_moment_damping", "theta_moment_total",
          "psi_moment_stiffness", "psi_moment_damping", "psi_moment_total", "joint_energy"})
      db.reals(name, values(s, 1, 0.25f));

    enter_demo_state(db, "/jntforc/type1", s);
    db.real("time", 0.001f * static_cast<float>(s - 1));
    for (const char *name :
         {"alpha_degrees", "d(alpha)_dt", "gamma_degrees", "d(gamma)_dt", "beta_degrees",
          "d(beta)_dt", "alpha_moment_stiffness", "alpha_moment_damping", "alpha_moment_total",
          "gamma_scale_factor", "beta_moment_stiffness", "beta_moment_damping", "beta_moment_total",
          "joint_energy"})
      db.reals(name, values(s, 2, -3.0f));
    db.reals("joint_extra1", {1.0f, -4.0f});  // the second entry's extras add up to -8
    db.reals("joint_extra2", {2.0f, -4.0f});
  }
}
