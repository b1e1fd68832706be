// rbdout.cpp -- the demo database's rigid body motion: two rigid bodies and a nodal rigid body
// turning about z, and a second state that adds a fourth body with a list of its own.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// Writes `name` with n values: base plus step times the body's number.
void per_body(DemoWriter &db, const char *name, int n, float base, float step) {
  std::vector<float> values;
  for (int i = 0; i < n; ++i) values.push_back(base + step * static_cast<float>(i));
  db.reals(name, values);
}

void write_state(DemoWriter &db, int number, int bodies) {
  enter_demo_state(db, "/rbdout", number);
  const float t = 0.01f * static_cast<float>(number - 1);
  db.real("time", t);
  db.integer("cycle", 1 + 1000 * (number - 1));
  const float angle = 2.0f * t;
  const float c = std::cos(angle), s = std::sin(angle);
  for (const char *axis : {"x", "y", "z"}) {
    char name[24];
    std::snprintf(name, sizeof name, "global_%s", axis);
    per_body(db, name, bodies, axis[0] == 'z' ? 0.0f : 1.0f, 0.5f);
  }
  for (const char *frame : {"global", "local"}) {
    for (const char *quantity : {"d", "rd", "v", "rv", "a", "ra"}) {
      for (const char *axis : {"x", "y", "z"}) {
        char name[24];
        std::snprintf(name, sizeof name, "%s_%s%s", frame, quantity, axis);
        const bool rotation = quantity[0] == 'r';
        per_body(db, name, bodies, rotation && axis[0] == 'z' ? angle : 0.1f * t,
                 rotation ? 0.0f : 0.01f);
      }
    }
  }
  db.reals("dircos_11", std::vector<float>(bodies, c));
  db.reals("dircos_12", std::vector<float>(bodies, 0.0f - s));
  db.reals("dircos_13", std::vector<float>(bodies, 0.0f));
  db.reals("dircos_21", std::vector<float>(bodies, s));
  db.reals("dircos_22", std::vector<float>(bodies, c));
  db.reals("dircos_23", std::vector<float>(bodies, 0.0f));
  db.reals("dircos_31", std::vector<float>(bodies, 0.0f));
  db.reals("dircos_32", std::vector<float>(bodies, 0.0f));
  db.reals("dircos_33", std::vector<float>(bodies, 1.0f));
}

}  // namespace

void write_demo_rbdout(DemoWriter &db) {
  db.cd("/rbdout/metadata");
  write_demo_titles(db, "m2t demo: turning rigid bodies");
  db.ints("ids", {1, 2, 90});
  db.integer("num_nodal", 1);
  write_state(db, 1, 3);
  write_state(db, 2, 4);
  db.ints("ids", {1, 2, 3, 90});  // a fourth body joins; the nodal body stays last
  db.integer("num_nodal", 1);
}
