// sensors.cpp -- translate_cpm_sensor and translate_pg_sensor: the sensor histories of particle
// airbags (/cpm_sensor) and of general particle sets (/pg_sensor). Databases up to revision 48400,
// or without bags, get the older sensor file (three lines per sensor); newer ones get a file
// grouped by bag and sensor set. Each layout is one kind of the contract (Older, Newer) that
// serves both under their own rows.
#include "translate/kinds/sensors.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// What differs between the two kinds beyond their rows (directory, older progress line).
struct SensorTexts {
  const char *older_file;
  const char *older_first_header;
  const char *newer_progress;
  const char *newer_file;
};

constexpr SensorTexts kCpm = {"cpm_sensor", "Airbag Particle sensor file\n",
                              "Extracting CPM_SENSOR from new database", "trhist_cpm_sensor"};
constexpr SensorTexts kPg = {"pg_sensor", "Particle general sensor file\n",
                             "Extracting PG_SENSOR from new database", "trhist_pg_sensor"};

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

// The revision of a metadata directory as a number: its leading decimal digits (0 when it has
// none).
int64_t revision_number(int handle, PathIn &metadata) {
  int64_t number = 0;
  for (char c : read_text(handle, metadata["revision"], 10)) {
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

// The older form: three lines per sensor.
template <const SensorTexts &texts>
struct Older {
  struct Setup {
    int32_t sensors;
  };
  struct State {
    float time;
    SensorValues v;
  };

  static Lines *setup(Translation &run, Setup &setup) {
    setup.sensors = read_count(run.handle(), "../metadata/nsensor");
    Lines *out = run.open(texts.older_file);
    if (!out) return nullptr;
    out->print_cold("%s", texts.older_first_header);
    out->print_cold("%5d%5d\n", setup.sensors, 16);
    out->print_cold(
        "         time\n            x            y            z\n           vx           vy       "
        "    vz\n         pres         dens         temp        npart\n\n\n");
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    return read_value(at.handle, "time", state.time) &&
                   read_values_of(at.handle, setup.sensors, kValues, state.v)
               ? Read::complete
               : Read::failed;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const SensorValues &v = state.v;
    out.print("%13.5E\n", state.time);
    for (size_t i = 0; i < static_cast<size_t>(setup.sensors); ++i) {
      out.print("%13.5E%13.5E%13.5E\n", v[x][i], v[y][i], v[z][i]);
      out.print("%13.5E%13.5E%13.5E%13.5E\n", v[velx][i], v[vely][i], v[velz][i], v[velr][i]);
      out.print("%13.5E%13.5E%13.5E%13d\n", v[pressure][i], v[rho][i], v[temp][i],
                truncated(v[npart][i]));
    }
  }
};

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
void write_sets(Lines &out, const SensorSets &sets, const SensorValues &v) {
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

// The newer form: the sensors grouped by bag and sensor set.
template <const SensorTexts &texts>
struct Newer {
  struct Setup {
    SensorSets sets;
    bool listed;
  };
  struct State {
    float time;
    SensorValues v;
    bool values;  // the sensors are listed
  };

  static const char *find(Translation &run, Setup &setup) {
    if (!run.enter((std::string(run.kind().dir) + "/metadata").c_str())) return nullptr;
    setup.listed = setup.sets.read(run.handle());
    return texts.newer_progress;
  }

  static Lines *setup(Translation &run, Setup &setup) {
    Lines *out = run.open(texts.newer_file);
    if (!out) return nullptr;
    out->print_cold("     CPM sensors output\n");
    out->print_cold("     Number of sensors:%5d\n\n\n", setup.sets.sensors);
    out->print_cold(
        "        id             x             y             z          velx          vely\n");
    out->print_cold(
        "                    velx          velr          temp          dens          pres\n");
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    if (!read_value(at.handle, "time", state.time)) return Read::failed;
    // A sensor value missing from the state leaves the state with its time alone.
    state.values =
        setup.listed && read_values_of(at.handle, setup.sets.sensors, npart, state.v);
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    out.print("   time=%13.5E\n", state.time);
    if (state.values) write_sets(out, setup.sets, state.v);
  }
};

// The form of the database: newer when the revision of its metadata is above the last older
// one and it has bags.
bool newer_form(int handle, const KindInfo &kind) {
  PathIn metadata((std::string(kind.dir) + "/metadata").c_str());
  int32_t bags = 0;
  if (!read_value(handle, metadata["n_bags"], bags)) bags = 0;
  return revision_number(handle, metadata) > kLastOlderRevision && bags != 0;
}

}  // namespace

void translate_cpm_sensor_new(Run &run, int handle) {
  translate_kind<Newer<kCpm>, KindRow::cpm_sensor>(run, handle);
}
void translate_pg_sensor_new(Run &run, int handle) {
  translate_kind<Newer<kPg>, KindRow::pg_sensor>(run, handle);
}

void translate_cpm_sensor(Run &run, int handle) {
  if (newer_form(handle, kind_info(KindRow::cpm_sensor)))
    translate_cpm_sensor_new(run, handle);
  else
    translate_kind<Older<kCpm>, KindRow::cpm_sensor>(run, handle);
}
void translate_pg_sensor(Run &run, int handle) {
  if (newer_form(handle, kind_info(KindRow::pg_sensor)))
    translate_pg_sensor_new(run, handle);
  else
    translate_kind<Older<kPg>, KindRow::pg_sensor>(run, handle);
}

}  // namespace m2t
