// nodout_test.cpp -- translate_nodout and translate_nodouthf: the translational and rotational
// blocks of every state, 64-bit node ids and a 64-bit time, the rotation switch taken from the
// first state, states that cannot be read left out without trace, and a database spread over a
// family of files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;

const char *const kTranslational[] = {
    "x_displacement", "y_displacement", "z_displacement", "x_velocity",     "y_velocity",
    "z_velocity",     "x_acceleration", "y_acceleration", "z_acceleration", "x_coordinate",
    "y_coordinate",   "z_coordinate"};
const char *const kRotational[] = {
    "rx_displacement", "ry_displacement", "rz_displacement", "rx_velocity",    "ry_velocity",
    "rz_velocity",     "rx_acceleration", "ry_acceleration", "rz_acceleration"};

// The data of one state directory: data set s (1 or 2) of two nodes, with or without rotations,
// with one variable left out or cut to one value.
struct StateData {
  int s = 1;
  bool rotations = true;
  std::string missing;
  std::string cut;
};
StateData full(int s) { return {s, true, "", ""}; }
StateData without_rotations(int s) { return {s, false, "", ""}; }
StateData missing(int s, const char *name) { return {s, true, name, ""}; }
StateData cut(int s, const char *name) { return {s, true, "", name}; }

// Data set s: the time 0.25 (s = 1) or 2^24 + 1, which a 32-bit real cannot hold (s = 2); the
// cycle 100 * s; quantity q of the first node (q+1)*s, of the second -(q+1)*s/4; rotation q of the
// first node 10*(q+1)*s, of the second 0.
std::vector<Entry> state_entries(const std::string &dir, const StateData &d) {
  std::vector<Entry> entries;
  const auto add = [&](const std::string &name, testdb::Value value) {
    if (name == d.missing) return;
    if (name == d.cut) value.bytes.resize(value.bytes.size() / 2);
    entries.push_back({dir + "/" + name, std::move(value)});
  };
  const float s = static_cast<float>(d.s);
  add("time", testdb::doubles({d.s == 1 ? 0.25 : 16777217.0}));
  add("cycle", testdb::ints({100 * d.s}));
  for (int q = 0; q < 12; ++q)
    add(kTranslational[q], testdb::reals({(q + 1) * s, -(q + 1) * s / 4}));
  if (d.rotations)
    for (int q = 0; q < 9; ++q) add(kRotational[q], testdb::reals({10 * (q + 1) * s, 0.0f}));
  return entries;
}

// The metadata: node ids 3000000000 and 7 (in that order), and a legend.
std::vector<Entry> nodal_database(const std::string &kind, const std::vector<StateData> &states) {
  const std::string meta = "/" + kind + "/metadata/";
  std::vector<Entry> entries = {
      {meta + "title", testdb::chars("nodout test")},
      {meta + "date", testdb::chars("2024-02-29")},
      {meta + "version", testdb::chars("R7")},
      {meta + "ids", testdb::longs({3000000000LL, 7})},
      {meta + "legend_ids", testdb::ints({1, 2})},
      {meta + "legend", testdb::chars("tip node  root node ")},
  };
  for (size_t i = 0; i < states.size(); ++i) {
    char dir[32];
    std::snprintf(dir, sizeof dir, "/%s/d%6.6zu", kind.c_str(), i + 1);
    for (Entry &e : state_entries(dir, states[i])) entries.push_back(std::move(e));
  }
  return entries;
}

const std::string kHead =
    " nodout test\n"
    "                         zorvane (version R7)     date 2024-02-29\n"
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        1     tip node  \n"
    "        2     root node \n"
    "{END LEGEND}\n\n";

const std::string kTranslationalHeadings =
    "\n nodal point  x-disp     y-disp      z-disp      x-vel       y-vel       z-vel      "
    "x-accl      y-accl      z-accl      x-coor      y-coor      z-coor\n";
const std::string kRotationalHeadings =
    "\n nodal point  x-rot      y-rot       z-rot       x-rot vel   y-rot vel   z-rot vel   "
    "x-rot acc   y-rot acc   z-rot acc\n";

const std::string kStep1 =
    "\n\n\n n o d a l   p r i n t   o u t   f o r   t i m e  s t e p     100"
    "                              ( at time 2.5000000E-01 )\n";
const std::string kStep2 =
    "\n\n\n n o d a l   p r i n t   o u t   f o r   t i m e  s t e p     200"
    "                              ( at time 1.6777217E+07 )\n";

const std::string kTranslational1 =
    kStep1 + kTranslationalHeadings +
    "3000000000   1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00  5.0000E+00  6.0000E+00"
    "  7.0000E+00  8.0000E+00  9.0000E+00  1.0000E+01  1.1000E+01  1.2000E+01\n"
    "        7  -2.5000E-01 -5.0000E-01 -7.5000E-01 -1.0000E+00 -1.2500E+00 -1.5000E+00"
    " -1.7500E+00 -2.0000E+00 -2.2500E+00 -2.5000E+00 -2.7500E+00 -3.0000E+00\n";
const std::string kRotational1 =
    kStep1 + kRotationalHeadings +
    "3000000000   1.0000E+01  2.0000E+01  3.0000E+01  4.0000E+01  5.0000E+01  6.0000E+01"
    "  7.0000E+01  8.0000E+01  9.0000E+01\n"
    "        7   0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00"
    "  0.0000E+00  0.0000E+00  0.0000E+00\n";
const std::string kTranslational2 =
    kStep2 + kTranslationalHeadings +
    "3000000000   2.0000E+00  4.0000E+00  6.0000E+00  8.0000E+00  1.0000E+01  1.2000E+01"
    "  1.4000E+01  1.6000E+01  1.8000E+01  2.0000E+01  2.2000E+01  2.4000E+01\n"
    "        7  -5.0000E-01 -1.0000E+00 -1.5000E+00 -2.0000E+00 -2.5000E+00 -3.0000E+00"
    " -3.5000E+00 -4.0000E+00 -4.5000E+00 -5.0000E+00 -5.5000E+00 -6.0000E+00\n";
const std::string kRotational2 =
    kStep2 + kRotationalHeadings +
    "3000000000   2.0000E+01  4.0000E+01  6.0000E+01  8.0000E+01  1.0000E+02  1.2000E+02"
    "  1.4000E+02  1.6000E+02  1.8000E+02\n"
    "        7   0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00"
    "  0.0000E+00  0.0000E+00  0.0000E+00\n";

class Nodout : public ::testing::Test {
 protected:
  // Converts the entries (written as one file, or as a family with members of at most max_size
  // bytes) with translate, which must return 0, and returns the file `kind`.
  std::string convert(const std::vector<Entry> &entries,
                      void (*translate)(m2t::Run &, int) = m2t::translate_nodout,
                      const std::string &kind = "nodout", int64_t max_size = 0) {
    return run_.convert(translate, kind, entries, {.max_size = max_size});
  }

  std::string messages(int states, const std::string &kind = "nodout") const {
    return run_.messages("Extracting NODOUT data", kind, states);
  }

  testdb::KindRun run_;
};

TEST_F(Nodout, TranslationsAndRotationsOfEveryState) {
  EXPECT_EQ(convert(nodal_database("nodout", {full(1), full(2)})),
            kHead + kTranslational1 + kRotational1 + kTranslational2 + kRotational2);
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Nodout, NodouthfHasTheSameLayoutUnderItsOwnName) {
  EXPECT_EQ(convert(nodal_database("nodouthf", {full(1), full(2)}), m2t::translate_nodouthf,
                    "nodouthf"),
            kHead + kTranslational1 + kRotational1 + kTranslational2 + kRotational2);
  EXPECT_EQ(run_.console(), messages(2, "nodouthf"));
  EXPECT_FALSE(run_.exists("nodout"));
}

TEST_F(Nodout, AFamilyOfFilesGivesTheSameText) {
  const std::vector<Entry> entries = nodal_database("nodout", {full(1), full(2), full(1)});
  const std::string expected = kHead + kTranslational1 + kRotational1 + kTranslational2 +
                               kRotational2 + kTranslational1 + kRotational1;
  EXPECT_EQ(convert(entries), expected);
  EXPECT_EQ(convert(entries, m2t::translate_nodout, "nodout", 2000), expected);
  EXPECT_TRUE(std::filesystem::exists(run_.database() + "%002"));
  EXPECT_EQ(run_.console(), messages(3));
}

TEST_F(Nodout, RotationsAreDecidedByTheFirstState) {
  // Without rotations in the first state, no state gets them.
  EXPECT_EQ(convert(nodal_database("nodout", {without_rotations(1), full(2)})),
            kHead + kTranslational1 + kTranslational2);
  EXPECT_EQ(run_.console(), messages(2));

  // With them, a state that lacks one keeps its translations and is counted.
  for (const StateData &second :
       {without_rotations(2), missing(2, "rz_acceleration"), cut(2, "rx_displacement")}) {
    SCOPED_TRACE(second.missing + second.cut);
    EXPECT_EQ(convert(nodal_database("nodout", {full(1), second, full(1)})),
              kHead + kTranslational1 + kRotational1 + kTranslational2 + kTranslational1 +
                  kRotational1);
    EXPECT_EQ(run_.console(), messages(3));
  }
}

TEST_F(Nodout, AStateThatCannotBeReadLeavesNoTrace) {
  for (const StateData &broken :
       {missing(1, "time"), missing(1, "cycle"), missing(1, "x_velocity"),
        missing(1, "z_coordinate"), cut(1, "x_displacement")}) {
    SCOPED_TRACE(broken.missing + broken.cut);
    EXPECT_EQ(convert(nodal_database("nodout", {full(1), broken, full(2)})),
              kHead + kTranslational1 + kRotational1 + kTranslational2 + kRotational2);
    EXPECT_EQ(run_.console(), messages(2));
  }
}

TEST_F(Nodout, WithoutMetadataNothingIsWritten) {
  std::vector<Entry> entries = nodal_database("nodout", {full(1)});
  std::erase_if(entries, [](const Entry &e) { return e.path.starts_with("/nodout/metadata"); });
  EXPECT_EQ(convert(entries), "");
  EXPECT_EQ(run_.console(), "");
  EXPECT_FALSE(run_.exists("nodout"));
}

}  // namespace
