// sensors.cpp -- the demo database's particle sensors: /cpm_sensor in the older form (three
// sensors, one list per output time) and /pg_sensor in the newer form (two bags with two sensor
// sets each), over two output times.
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// The per-sensor values of one output time; npart only for the older form.
void write_sensor_values(DemoWriter &db, const char *kind, int number, size_t sensors,
                         bool with_npart) {
  enter_demo_state(db, std::string("/") + kind, number);
  const float s = static_cast<float>(number);
  db.real("time", 0.002f * s);
  std::vector<float> v(sensors);
  auto put = [&](const char *name, float base, float step) {
    for (size_t i = 0; i < sensors; ++i) v[i] = base + step * static_cast<float>(i) * s;
    db.reals(name, v);
  };
  put("ave_velx", 10.0f, 1.5f);
  put("ave_vely", -2.0f, 0.5f);
  put("ave_velz", 0.0f, 0.25f);
  put("ave_velr", 10.2f, 1.4f);
  put("temp", 300.0f, 20.0f);
  put("rho", 1.2f, 0.05f);
  put("pressure", 1.0e5f, 5.0e3f);
  put("sensor_x", 0.1f, 0.1f);
  put("sensor_y", 0.0f, 0.05f);
  put("sensor_z", 0.3f, 0.0f);
  if (with_npart) put("npart", 120.7f, 33.3f);
}

}  // namespace

void write_demo_cpm_sensor(DemoWriter &db) {
  db.cd("/cpm_sensor/metadata");
  db.text("revision", "48400");
  db.integer("n_bags", 1);
  db.integer("nsensor", 3);
  for (int number = 1; number <= 2; ++number)
    write_sensor_values(db, "cpm_sensor", number, 3, true);
}

void write_demo_pg_sensor(DemoWriter &db) {
  db.cd("/pg_sensor/metadata");
  db.text("revision", "51200");
  db.integer("n_bags", 2);
  db.integer("n_set_sensor", 2);
  db.integer("n_struc", 0);
  db.integer("n_sensor", 4);
  db.ints("id_sensor", {1001, 1002, 2001, 2002});
  db.ints("n_seg_in_each_set", {1, 1, 0, 2});
  for (int number = 1; number <= 2; ++number)
    write_sensor_values(db, "pg_sensor", number, 4, false);
}
