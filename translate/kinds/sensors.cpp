// sensors.cpp -- translate_cpm_sensor and translate_pg_sensor: the sensor histories of particle
// airbags (/cpm_sensor) and of general particle sets (/pg_sensor). Databases up to revision 48400,
// or without bags, get the older sensor file (three lines per sensor); newer ones get a file
// grouped by bag and sensor set. One implementation serves both kinds under their own names.
#include "translate/kinds/sensors.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// What differs between the two kinds.
struct SensorNames {
  const char *kind_dir;
  const char *metadata_dir;
  const char *older_progress;
  const char *older_file;
  const char *older_first_header;
  const char *newer_progress;
  const char *newer_file;
};

constexpr SensorNames kCpm = {"/cpm_sensor",
                              "/cpm_sensor/metadata",
                              "Extracting CPM_SENSOR data",
                              "cpm_sensor",
                              "Airbag Particle sensor file\n",
                              "Extracting CPM_SENSOR from new database",
                              "trhist_cpm_sensor"};
constexpr SensorNames kPg = {"/pg_sensor",
                             "/pg_sensor/metadata",
                             "Extracting PG_SENSOR data",
                             "pg_sensor",
                             "Particle general sensor file\n",
                             "Extracting PG_SENSOR from new database",
                             "trhist_pg_sensor"};

// The databases after this revision that have bags store the newer form.
constexpr int64_t kLastOlderRevision = 48400;

// The per-sensor values of a state; the older form adds "npart".
enum Value { velx, vely, velz, velr, temp, rho, pressure, x, y, z, npart, kValues };
constexpr std::array<const char *, kValues> kValueNames = {
    "ave_velx", "ave_vely", "ave_velz", "ave_velr", "temp",    "rho",
    "pressure", "sensor_x", "sensor_y", "sensor_z", "npart"};

using SensorValues = std::array<ArrayBuffer<float>, kValues>;

// Reads the first count sensor values of the state; false at the first one missing or short.
bool read_values_of(int handle, int64_t sensors, size_t count, SensorValues &values) {
  for (size_t v = 0; v < count; ++v)
    if (!read_array(handle, kValueNames[v], sensors, values[v])) return false;
  return true;
}

// An integer of the metadata that counts something; 0 when it cannot be read or is negative.
int32_t read_count(int handle, const char *name) {
  int32_t value = 0;
  return read_value(handle, name, value) && value > 0 ? value : 0;
}

// The revision as a number: its leading decimal digits (0 when it has none).
int64_t revision_number(int handle) {
  int64_t number = 0;
  for (char c : read_text(handle, "../metadata/revision", 10)) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number;
}

// A particle count stored as a real, truncated toward zero; held at the limits of a 32-bit
// integer, and 0 when it is not a number.
int32_t truncated(float value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<float>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// The older form, from the metadata directory that run has entered.
int translate_older(Translation &run, const SensorNames &names) {
  const int handle = run.handle();
  const int32_t sensors = read_count(handle, "../metadata/nsensor");
  run.progress(names.older_progress);
  OutputFile *out = run.open(names.older_file);
  if (!out) return 0;
  out->print_cold("%s", names.older_first_header);
  out->print_cold("%5d%5d\n", sensors, 16);
  out->print_cold(
      "         time\n            x            y            z\n           vx           vy       "
      "    vz\n         pres         dens         temp        npart\n\n\n");

  SensorValues v;
  for ([[maybe_unused]] const State &s : run.states(names.kind_dir)) {
    float time;
    if (!read_value(handle, "time", time) || !read_values_of(handle, sensors, kValues, v)) break;
    out->print("%13.5E\n", time);
    for (size_t i = 0; i < static_cast<size_t>(sensors); ++i) {
      out->print("%13.5E%13.5E%13.5E\n", v[x][i], v[y][i], v[z][i]);
      out->print("%13.5E%13.5E%13.5E%13.5E\n", v[velx][i], v[vely][i], v[velz][i], v[velr][i]);
      out->print("%13.5E%13.5E%13.5E%13d\n", v[pressure][i], v[rho][i], v[temp][i],
                 truncated(v[npart][i]));
    }
    run.count_state();
  }
  return 0;
}

// The sensors of the newer form: their numbers and how many of them each pair of bag and
// sensor set holds, pairs bag after bag.
struct SensorSets {
  int32_t bags = 0;
  int32_t sets = 0;
  int32_t sensors = 0;
  ArrayBuffer<int32_t> ids;
  ArrayBuffer<int32_t> counts;

  // False when the sensor numbers or the set counts cannot be read: no sensor can be listed.
  bool read(int handle) {
    bags = read_count(handle, "n_bags");
    sets = read_count(handle, "n_set_sensor");
    sensors = read_count(handle, "n_sensor");
    return read_array(handle, "id_sensor", sensors, ids) &&
           read_array(handle, "n_seg_in_each_set", int64_t{bags} * sets, counts);
  }
};

// One state's pairs: a pair holding sensors lists those that follow the previous pairs' ones.
void write_sets(OutputFile &out, const SensorSets &sets, const SensorValues &v) {
  size_t next = 0;
  size_t k = 0;
  for (int32_t b = 1; b <= sets.bags; ++b) {
    for (int32_t s = 1; s <= sets.sets; ++s, ++k) {
      const int32_t count = sets.counts[k];
      if (count == 0) continue;
      out.print("          Bag ID, Sensor set:%10d%10d\n", b, s);
      // A negative count lists no sensor and leaves the next pair where this one started.
      const size_t end = count > 0 ? next + static_cast<size_t>(count) : next;
      for (size_t j = next; j < end && j < sets.ids.size(); ++j) {
        out.print("%10d%14.4e%14.4e%14.4e%14.4e%14.4e\n", sets.ids[j], v[x][j], v[y][j], v[z][j],
                  v[velx][j], v[vely][j]);
        out.print("          %14.4e%14.4e%14.4e%14.4e%14.4e\n", v[velz][j], v[velr][j], v[temp][j],
                  v[rho][j], v[pressure][j]);
      }
      out.print("\n");
      next = end;
    }
  }
}

int translate_newer(int handle, const SensorNames &names) {
  Translation run(handle);
  if (!run.enter(names.metadata_dir)) return 0;
  SensorSets sets;
  const bool listed = sets.read(handle);
  run.progress(names.newer_progress);
  OutputFile *out = run.open(names.newer_file);
  if (!out) return 0;
  out->print_cold("     CPM sensors output\n");
  out->print_cold("     Number of sensors:%5d\n\n\n", sets.sensors);
  out->print_cold(
      "        id             x             y             z          velx          vely\n");
  out->print_cold(
      "                    velx          velr          temp          dens          pres\n");

  SensorValues v;
  for ([[maybe_unused]] const State &s : run.states(names.kind_dir)) {
    float time;
    if (!read_value(handle, "time", time)) break;
    out->print("   time=%13.5E\n", time);
    // A sensor value missing from the state leaves the state with its time alone.
    if (listed && read_values_of(handle, sets.sensors, npart, v)) write_sets(*out, sets, v);
    run.count_state();
  }
  return 0;
}

// The form of the database: newer when its revision is above the last older one and it has bags.
int translate_sensors(int handle, const SensorNames &names) {
  Translation run(handle);
  if (!run.enter(names.metadata_dir)) return 0;
  int32_t bags = 0;
  if (!read_value(handle, "../metadata/n_bags", bags)) bags = 0;
  if (revision_number(handle) > kLastOlderRevision && bags != 0)
    return translate_newer(handle, names);
  return translate_older(run, names);
}

}  // namespace

int translate_cpm_sensor(int handle) { return translate_sensors(handle, kCpm); }
int translate_pg_sensor(int handle) { return translate_sensors(handle, kPg); }
int translate_cpm_sensor_new(int handle) { return translate_newer(handle, kCpm); }
int translate_pg_sensor_new(int handle) { return translate_newer(handle, kPg); }

}  // namespace m2t
