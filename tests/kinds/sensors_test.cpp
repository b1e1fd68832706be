// sensors_test.cpp -- translate_cpm_sensor and translate_pg_sensor: the choice between the older
// and the newer layout, and both layouts under each kind's names.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::state_dir;
using testdb::without;

// One row of this table drives the whole suite for one translator. The two kinds share the
// expected header and sensor lines, so a row holds just what differs: the path and file names, the
// progress lines, and the first line of the older file. The newer layout needs no first-line field
// because both kinds are expected to write the same header there.
struct Kind {
  void (*translator)(m2t::Run &, int);
  std::string kind;
  std::string older_progress, older_file, older_first_line;
  std::string newer_progress, newer_file;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Kind. Without it a failing test would print the parameter as raw bytes instead of its kind.
void PrintTo(const Kind &k, std::ostream *os) { *os << k.kind; }

const Kind kKinds[] = {
    {m2t::translate_cpm_sensor, "cpm_sensor", "Extracting CPM_SENSOR data", "cpm_sensor",
     "Airbag Particle sensor file\n", "Extracting CPM_SENSOR from new database",
     "trhist_cpm_sensor"},
    {m2t::translate_pg_sensor, "pg_sensor", "Extracting PG_SENSOR data", "pg_sensor",
     "Particle general sensor file\n", "Extracting PG_SENSOR from new database",
     "trhist_pg_sensor"},
};

// The position in this list fixes the number each array holds: array k of the first sensor is k +
// 1, so ave_velx is 1, temp is 5 and sensor_x is 8. Reordering the names changes every expected
// sensor line below.
const char *const kValues[] = {"ave_velx", "ave_vely", "ave_velz", "ave_velr", "temp",
                               "rho",      "pressure", "sensor_x", "sensor_y", "sensor_z"};

// `sensors` sensors in `states` states at times 0.5, 1.0, ...: value k of sensor i holds
// k + 1 + i, "npart" 3.9 and -2.7. The metadata describes both forms: the older one with
// "nsensor", the newer one with sensors 101, 202, 203 in two bags of two sensor sets whose counts
// are 1, 0, 0, 2. The revision and "n_bags" are the caller's.
std::vector<Entry> sensor_db(const std::string &kind, int sensors, int states) {
  const std::string meta = "/" + kind + "/metadata/";
  // The three ids and the four set counts stay the same whatever `sensors` is. The two-sensor
  // tests can share them because the older layout prints no ids.
  std::vector<Entry> e = {
      {meta + "nsensor", testdb::ints({sensors})},
      {meta + "n_set_sensor", testdb::ints({2})},
      {meta + "n_struc", testdb::ints({0})},
      {meta + "n_sensor", testdb::ints({sensors})},
      {meta + "id_sensor", testdb::ints({101, 202, 203})},
      {meta + "n_seg_in_each_set", testdb::ints({1, 0, 0, 2})},
  };
  for (int s = 1; s <= states; ++s) {
    const std::string dir = state_dir(kind, s) + "/";
    // State 1 is at 0.5 and state 2 at 1.0, the two times spelled out in the expected texts. Apart
    // from the time, all states hold equal values, so one block of sensor lines serves for each of
    // them.
    e.push_back({dir + "time", testdb::reals({0.5f * static_cast<float>(s)})});
    for (int k = 0; k < 10; ++k) {
      std::vector<float> v;
      for (int i = 0; i < sensors; ++i) v.push_back(static_cast<float>(k + 1 + i));
      e.push_back({dir + kValues[k], testdb::reals(v)});
    }
    // The fractions show the conversion to a whole number: 3.9 is printed as 3 and -2.7 as -2, so
    // it cuts toward zero and does not round. There are three values even for two sensors.
    e.push_back({dir + "npart", testdb::reals({3.9f, -2.7f, 0.0f})});
  }
  return e;
}

// An empty optional leaves the entry out of the database altogether, which is a different case
// from an entry holding 0. The choice of layout is tested with both.
std::vector<Entry> with_form(std::vector<Entry> e, const std::string &kind,
                             std::optional<std::string> revision, std::optional<int32_t> bags) {
  if (revision) e.push_back({"/" + kind + "/metadata/revision", testdb::chars(*revision)});
  if (bags) e.push_back({"/" + kind + "/metadata/n_bags", testdb::ints({*bags})});
  return e;
}

const std::string kOlderHeader =
    "    2   16\n"
    "         time\n"
    "            x            y            z\n"
    "           vx           vy           vz\n"
    "         pres         dens         temp        npart\n\n\n";
// Three lines per sensor, in another order than kValues: the position (arrays 7 to 9, so 8, 9, 10
// for the first sensor), the four velocities (1 to 4), then pressure, density and temperature
// running backwards (7, 6, 5) with the whole-number npart. The second sensor's values are one
// higher, its npart excepted.
const std::string kOlderSensors =
    "  8.00000E+00  9.00000E+00  1.00000E+01\n"
    "  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00\n"
    "  7.00000E+00  6.00000E+00  5.00000E+00            3\n"
    "  9.00000E+00  1.00000E+01  1.10000E+01\n"
    "  2.00000E+00  3.00000E+00  4.00000E+00  5.00000E+00\n"
    "  8.00000E+00  7.00000E+00  6.00000E+00           -2\n";

// The sensor count is written into this text, so it fits databases made with three sensors.
const std::string kNewerHeader =
    "     CPM sensors output\n"
    "     Number of sensors:    3\n\n\n"
    "        id             x             y             z          velx          vely\n"
    "                    velx          velr          temp          dens          pres\n";
// Indexed by state number minus one.
const std::string kNewerTimes[] = {"   time=  5.00000E-01\n", "   time=  1.00000E+00\n"};
// The two lines of each sensor.
const std::string kNewerSensor[] = {
    "       101    8.0000e+00    9.0000e+00    1.0000e+01    1.0000e+00    2.0000e+00\n"
    "              3.0000e+00    4.0000e+00    5.0000e+00    6.0000e+00    7.0000e+00\n",
    "       202    9.0000e+00    1.0000e+01    1.1000e+01    2.0000e+00    3.0000e+00\n"
    "              4.0000e+00    5.0000e+00    6.0000e+00    7.0000e+00    8.0000e+00\n",
    "       203    1.0000e+01    1.1000e+01    1.2000e+01    3.0000e+00    4.0000e+00\n"
    "              5.0000e+00    6.0000e+00    7.0000e+00    8.0000e+00    9.0000e+00\n",
};
// The padding is fixed rather than computed, so the columns line up for one-digit bag and set
// numbers, which is what these tests use.
std::string pair_line(int bag, int set) {
  return "          Bag ID, Sensor set:         " + std::to_string(bag) + "         " +
         std::to_string(set) + "\n";
}
// Bag 1 set 1 lists the first sensor, bag 2 set 2 the next two.
const std::string kNewerSets =
    pair_line(1, 1) + kNewerSensor[0] + "\n" + pair_line(2, 2) + kNewerSensor[1] + kNewerSensor[2] + "\n";

// Each test runs once per Kind. GoogleTest builds a new fixture for every run, so run_ starts
// fresh in each test but is shared by the conversions made inside one test.
class Sensors : public ::testing::TestWithParam<Kind> {
 protected:
  void convert(const std::vector<Entry> &entries) { run_.convert(GetParam().translator, entries); }
  // The flag picks the progress line and the file name together, since the layout decides both.
  // `states` is the number of states the translator is expected to report.
  std::string messages(bool newer, int states) const {
    const Kind &k = GetParam();
    return run_.messages(newer ? k.newer_progress : k.older_progress,
                         newer ? k.newer_file : k.older_file, states);
  }
  testdb::KindRun run_;
};

TEST_P(Sensors, OlderLayout) {
  const Kind &k = GetParam();
  // 48400 is the highest revision that still gives the older layout; the newer test uses the next
  // number, so the pair pins the boundary from both sides.
  convert(with_form(sensor_db(k.kind, 2, 2), k.kind, "48400", 1));
  EXPECT_EQ(run_.file(k.older_file), k.older_first_line + kOlderHeader + "  5.00000E-01\n" +
                                         kOlderSensors + "  1.00000E+00\n" + kOlderSensors);
  EXPECT_EQ(run_.out, messages(false, 2));
}

TEST_P(Sensors, NewerLayout) {
  const Kind &k = GetParam();
  convert(with_form(sensor_db(k.kind, 3, 2), k.kind, "48401", 2));
  EXPECT_EQ(run_.file(k.newer_file),
            kNewerHeader + kNewerTimes[0] + kNewerSets + kNewerTimes[1] + kNewerSets);
  EXPECT_EQ(run_.out, messages(true, 2));
  // The layouts exclude each other: choosing the newer one must not leave a file under the older
  // name.
  EXPECT_FALSE(run_.exists(k.older_file));
}

TEST_P(Sensors, TheRevisionAndTheBagsChooseTheLayout) {
  const Kind &k = GetParam();
  struct Case {
    std::optional<std::string> revision;
    std::optional<int32_t> bags;
    bool newer;
  };
  // Together the rows say that the newer layout needs a revision whose leading digits give at
  // least 48401 and a bag count that is present and not 0. So -1 bags still choose it, as do a
  // trailing " beta" and leading zeros. "4840.1" stops at the dot and counts as 4840, "R48401" has
  // no leading digits, and a missing entry on either side falls back to the older layout.
  const Case cases[] = {
      {"48400", 1, false},     {"48401", 1, true},         {"48401", 0, false},
      {"48401", -1, true},     {"48401 beta", 1, true},    {"00048401", 1, true},
      {"4840.1", 1, false},    {std::nullopt, 1, false},   {"48401", std::nullopt, false},
      {"R48401", 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.revision.value_or("(none)") + " with " +
                 (c.bags ? std::to_string(*c.bags) : "(none)"));
    // Files of the previous case would otherwise still be there, and the check that the other
    // layout's file is absent would fail as soon as the choice changes from one case to the next.
    run_.clear();
    convert(with_form(sensor_db(k.kind, 3, 1), k.kind, c.revision, c.bags));
    EXPECT_EQ(run_.exists(k.newer_file), c.newer);
    EXPECT_EQ(run_.exists(k.older_file), !c.newer);
    // Just the first line of the messages is compared, because the progress line alone tells which
    // layout was chosen.
    EXPECT_EQ(run_.out.substr(0, run_.out.find('\n')),
              c.newer ? k.newer_progress : k.older_progress);
  }
}

TEST_P(Sensors, OlderLayoutEndsAtAMissingSensorArray) {
  const Kind &k = GetParam();
  // The time, the first and the last of the value arrays, and npart stand for the arrays the older
  // layout requires.
  for (const char *name : {"time", "ave_velx", "sensor_z", "npart"}) {
    SCOPED_TRACE(name);
    // The array is taken from state 2 of 3. State 3 is complete, yet the expected file stops after
    // state 1, so a gap ends the conversion instead of being skipped.
    convert(with_form(without(sensor_db(k.kind, 2, 3), state_dir(k.kind, 2) + "/" + name), k.kind,
                      "48400", 1));
    EXPECT_EQ(run_.file(k.older_file),
              k.older_first_line + kOlderHeader + "  5.00000E-01\n" + kOlderSensors);
    EXPECT_EQ(run_.out, messages(false, 1));
  }
}

TEST_P(Sensors, NewerLayoutEndsOnlyWithoutTime) {
  const Kind &k = GetParam();
  std::vector<Entry> e = with_form(sensor_db(k.kind, 3, 2), k.kind, "50000", 2);
  // Without its time, state 2 leaves nothing in the file and is not counted in the messages.
  convert(without(e, state_dir(k.kind, 2) + "/time"));
  EXPECT_EQ(run_.file(k.newer_file), kNewerHeader + kNewerTimes[0] + kNewerSets);
  EXPECT_EQ(run_.out, messages(true, 1));

  // Without one of its sensor values, a state keeps its time line alone.
  convert(without(e, state_dir(k.kind, 2) + "/pressure"));
  EXPECT_EQ(run_.file(k.newer_file), kNewerHeader + kNewerTimes[0] + kNewerSets + kNewerTimes[1]);
  EXPECT_EQ(run_.out, messages(true, 2));
}

TEST_P(Sensors, NewerLayoutSetCounts) {
  const Kind &k = GetParam();
  struct Case {
    std::vector<int32_t> counts;
    std::string sets;
  };
  // The four counts belong to bag 1 set 1, bag 1 set 2, bag 2 set 1 and bag 2 set 2, and each
  // takes the next sensors from one running position. With {2, 0, 4, 0} the first pair takes
  // sensors 101 and 202, and the third asks for four but finds just 203. A count of 0 writes no
  // pair line, while -1 writes the line with no sensors under it.
  const Case cases[] = {
      {{0, 3, 0, 0}, pair_line(1, 2) + kNewerSensor[0] + kNewerSensor[1] + kNewerSensor[2] + "\n"},
      // counts past the last sensor list the sensors there are
      {{2, 0, 4, 0}, pair_line(1, 1) + kNewerSensor[0] + kNewerSensor[1] + "\n" + pair_line(2, 1) +
                         kNewerSensor[2] + "\n"},
      // a negative count lists no sensor and the next pair starts where it did
      {{-1, 1, 0, 2}, pair_line(1, 1) + "\n" + pair_line(1, 2) + kNewerSensor[0] + "\n" +
                          pair_line(2, 2) + kNewerSensor[1] + kNewerSensor[2] + "\n"},
      // counts that cannot be read (too few) list nothing
      {{1, 0, 0}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.counts));
    std::vector<Entry> e = with_form(sensor_db(k.kind, 3, 1), k.kind, "48401", 2);
    // sensor_db already gave this path the counts 1, 0, 0, 2. The expected texts rely on the entry
    // added later taking its place.
    e.push_back({"/" + k.kind + "/metadata/n_seg_in_each_set", testdb::ints(c.counts)});
    convert(e);
    EXPECT_EQ(run_.file(k.newer_file), kNewerHeader + kNewerTimes[0] + c.sets);
  }
}

// The kind becomes the last part of each test's name. GoogleTest demands that these names be
// unique and hold nothing but letters, digits and underscores, so a new row in kKinds needs a kind
// that meets this.
INSTANTIATE_TEST_SUITE_P(Kinds, Sensors, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return info.param.kind; });

}  // namespace
