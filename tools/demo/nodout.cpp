// nodout.cpp -- the demo database's nodal histories: four nodes of a swinging beam in /nodout
// (three output times, with rotations) and two of them sampled more often in /nodouthf (four
// output times, translations only).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// What differs between the two kinds.
struct NodalHistory {
  const char *kind;         // "nodout" or "nodouthf"
  std::vector<int32_t> ids;
  int states;
  float dt;
  bool rotations;
};

// One output time: node i of the beam lies at x = i and swings in y with the time.
void write_state(DemoWriter &db, const NodalHistory &h, int number) {
  enter_demo_state(db, std::string("/") + h.kind, number);
  const float t = h.dt * static_cast<float>(number - 1);
  const size_t n = h.ids.size();
  std::vector<float> zero(n, 0.0f), x(n), dy(n), vy(n), ay(n), y(n), rz(n), vrz(n);
  for (size_t i = 0; i < n; ++i) {
    const float r = static_cast<float>(i);
    x[i] = r;
    dy[i] = 0.5f * r * t;
    vy[i] = 0.5f * r;
    ay[i] = 0.0f - 0.25f * r * t;  // +0 at rest, not -0
    y[i] = dy[i];
    rz[i] = 0.5f * t;
    vrz[i] = 0.5f;
  }
  db.real("time", t);
  db.integer("cycle", 1 + 100 * (number - 1));
  db.reals("x_displacement", zero);
  db.reals("y_displacement", dy);
  db.reals("z_displacement", zero);
  db.reals("x_velocity", zero);
  db.reals("y_velocity", vy);
  db.reals("z_velocity", zero);
  db.reals("x_acceleration", zero);
  db.reals("y_acceleration", ay);
  db.reals("z_acceleration", zero);
  db.reals("x_coordinate", x);
  db.reals("y_coordinate", y);
  db.reals("z_coordinate", zero);
  if (!h.rotations) return;
  db.reals("rx_displacement", zero);
  db.reals("ry_displacement", zero);
  db.reals("rz_displacement", rz);
  db.reals("rx_velocity", zero);
  db.reals("ry_velocity", zero);
  db.reals("rz_velocity", vrz);
  db.reals("rx_acceleration", zero);
  db.reals("ry_acceleration", zero);
  db.reals("rz_acceleration", zero);
}

void write_history(DemoWriter &db, const NodalHistory &h) {
  char dir[32];
  std::snprintf(dir, sizeof dir, "/%s/metadata", h.kind);
  db.cd(dir);
  write_demo_titles(db, "m2t demo: a swinging beam");
  db.text("revision", "7.1");
  db.ints("ids", h.ids);
  db.ints("legend_ids", h.ids);
  std::string legend;
  for (int32_t id : h.ids) {
    char title[71];
    std::snprintf(title, sizeof title, "%-70s", ("beam node " + std::to_string(id)).c_str());
    legend += title;
  }
  db.text("legend", legend);
  for (int number = 1; number <= h.states; ++number) write_state(db, h, number);
}

}  // namespace

void write_demo_nodout(DemoWriter &db) {
  write_history(db, {"nodout", {101, 102, 103, 104}, 3, 0.01f, true});
}

void write_demo_nodouthf(DemoWriter &db) {
  write_history(db, {"nodouthf", {101, 104}, 4, 0.005f, false});
}
