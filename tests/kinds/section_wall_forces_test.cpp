// section_wall_forces_test.cpp -- translate_secforc and translate_rwforc: section forces with
// their moment references and id renumbering, incomplete section states passed over; rigid-wall
// forces with segment blocks and transducer summations in id order, and the walk that stops at a
// missing variable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::ints;
using testdb::reals;

// Builds small databases as lists of path and value entries, runs a translator on them through
// KindRun and compares the whole text, and mostly the console messages, with strings put together
// from the same numbers. A test starts from a metadata builder, appends numbered states and may
// then remove or overwrite single entries before the conversion. The expected text follows the
// same split, a header constant followed by one block for each state, so a change to a builder's
// values needs the matching text changed too. State paths carry a fixed run of five zeros before
// the number, which gives six digits only for states 1 to 9.
std::string state_dir(const std::string &kind_dir, int number) {
  return kind_dir + "/d00000" + std::to_string(number) + "/";
}

// ---------------------------------------------------------------------------------------------
// secforc: up to four sections; array a (x_force first, area last) holds 10 * (a + 1) + i + 1
// for section i.

const char *const kSectionArrays[] = {"x_force",    "y_force",    "z_force",    "total_force",
                                      "x_moment",   "y_moment",   "z_moment",   "total_moment",
                                      "x_centroid", "y_centroid", "z_centroid", "area"};

// The three value parts of each section's lines.
const char *const kForces[] = {
    "     1.1000E+01  2.1000E+01  3.1000E+01  4.1000E+01\n",
    "     1.2000E+01  2.2000E+01  3.2000E+01  4.2000E+01\n",
    "     1.3000E+01  2.3000E+01  3.3000E+01  4.3000E+01\n",
    "     1.4000E+01  2.4000E+01  3.4000E+01  4.4000E+01\n",
};
// Arrays 4 to 7 of kSectionArrays, one row for each section. For example y_moment is a = 5, so
// section i = 1 holds 10 * 6 + 1 + 1 = 62, the second number of the second row.
const char *const kMoments[] = {
    "     5.1000E+01  6.1000E+01  7.1000E+01  8.1000E+01\n",
    "     5.2000E+01  6.2000E+01  7.2000E+01  8.2000E+01\n",
    "     5.3000E+01  6.3000E+01  7.3000E+01  8.3000E+01\n",
    "     5.4000E+01  6.4000E+01  7.4000E+01  8.4000E+01\n",
};
// Arrays 8 to 11, where the values pass 100 and the exponent changes: the area of the last section
// is 10 * 12 + 3 + 1 = 124, printed 1.2400E+02. The second newline is the blank line that closes
// each section.
const char *const kCentroids[] = {
    "     9.1000E+01  1.0100E+02  1.1100E+02  1.2100E+02\n\n",
    "     9.2000E+01  1.0200E+02  1.1200E+02  1.2200E+02\n\n",
    "     9.3000E+01  1.0300E+02  1.1300E+02  1.2300E+02\n\n",
    "     9.4000E+01  1.0400E+02  1.1400E+02  1.2400E+02\n\n",
};
// The reference field of a section that has no rigid body, accelerometer or coordinate system. It
// is padded because the moments follow it directly on the same line.
const std::string kGlobal = "global system              ";

// Has to stay above kSecforcHeader, which copies it while the globals of this file are initialised
// in the order of their definitions.
const std::string kSectionHeadings =
    "\n\n"
    " line#1  section#     time        x-force     y-force     z-force    magnitude\n"
    " line#2  resultant  moments       x-moment    y-moment    z-moment   magnitude\n"
    " line#3  centroids                x           y           z            area  \n";

// Only the time depends on the state number (state 3 is at 1.5); the arrays are the same in all
// states, so the expected blocks of two states differ in their time field alone.
std::vector<Entry> section_state(int number, size_t n) {
  const std::string d = state_dir("/secforc", number);
  std::vector<Entry> e = {{d + "time", reals({0.5f * static_cast<float>(number)})}};
  // The bound is the number of names in kSectionArrays and has to change with it.
  for (size_t a = 0; a < 12; ++a) {
    std::vector<float> values;
    for (size_t i = 0; i < n; ++i) values.push_back(static_cast<float>(10 * (a + 1) + i + 1));
    e.push_back({d + kSectionArrays[a], reals(values)});
  }
  return e;
}

// The lines of one state: section i has the id field ids[i] and the reference field refs[i].
std::string section_text(const std::string &time, const std::vector<std::string> &ids,
                         const std::vector<std::string> &refs) {
  std::string t;
  // refs needs an entry for each id, and there can be no more than four ids, the number of rows in
  // the value tables. The 27 blanks before the centroids cover the width of the id field (12) and
  // the time field (15).
  for (size_t i = 0; i < ids.size(); ++i)
    t += ids[i] + time + kForces[i] + refs[i] + kMoments[i] + std::string(27, ' ') + kCentroids[i];
  return t;
}

// Sections 10, 20, 30, 40: a rigid body and an accelerometer, an accelerometer, a coordinate
// system, nothing.
std::vector<Entry> four_sections() {
  // Section 10 names both a rigid body (5) and an accelerometer (6) to show which one is printed;
  // kFourRefs expects the rigid body.
  std::vector<Entry> e = testdb::title_entries("/secforc/metadata", "secforc test");
  // The legend is one run of 12 characters for two ids, hence 6 for each title: "cut A " belongs
  // to 10 and "cut B " to 20. The trailing blanks show up in kSecforcHeader.
  testdb::append(e, {{"/secforc/metadata/ids", ints({10, 20, 30, 40})},
                     {"/secforc/metadata/rigidbody", ints({5, 0, 0, 0})},
                     {"/secforc/metadata/accelerometer", ints({6, 7, 0, 0})},
                     {"/secforc/metadata/coordinate_system", ints({0, 0, 8, 0})},
                     {"/secforc/metadata/legend_ids", ints({10, 20})},
                     {"/secforc/metadata/legend", testdb::chars("cut A cut B ")}});
  return e;
}
const std::vector<std::string> kFourIds = {"          10", "          20", "          30",
                                           "          40"};
// In the order of the sections of four_sections. Accelerometer 6 appears nowhere, since section 10
// refers to its rigid body, and section 40, with zeros in all three arrays, falls back to the
// global system.
const std::vector<std::string> kFourRefs = {"rb ID =       5            ",
                                            "ac ID =       7            ",
                                            "cs ID =       8            ", kGlobal};
// Stands once at the top of the file: the legend and the column headings are not repeated for
// later states.
const std::string kSecforcHeader = testdb::title_text("secforc test") +
                                   "\n{BEGIN LEGEND}\n"
                                   " Entity #        Title\n"
                                   "       10     cut A \n"
                                   "       20     cut B \n"
                                   "{END LEGEND}\n\n" +
                                   kSectionHeadings;

// Two states are enough to show that the references, read from the metadata, are printed again
// with each state and that no heading comes between states.
TEST(Secforc, SectionsWithTheirMomentReferences) {
  std::vector<Entry> entries = four_sections();
  testdb::append(entries, section_state(1, 4));
  testdb::append(entries, section_state(2, 4));
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_secforc, "secforc", entries),
            kSecforcHeader + section_text("    5.00000E-01", kFourIds, kFourRefs) +
                section_text("    1.00000E+00", kFourIds, kFourRefs));
  EXPECT_EQ(run.console(), run.messages("Extracting SECFORC data", "secforc", 2));
}

// The range is 1 to the number of sections, here 3. If a value in it occurs twice, the expected
// ids in the range become the positions of their sections, while ids outside it stay as stored.
TEST(Secforc, IdsRenumberedOnlyWhenAValueInRangeRepeats) {
  struct Case {
    std::vector<int32_t> ids;
    std::vector<std::string> printed;
  };
  // In {1, 1, 5} the repeated 1 turns the first two ids into positions 1 and 2, and 5 is out of
  // range and stays. In {0, 3, 3} the two 3s sit at positions 2 and 3, so they print as 2 and 3
  // beside an unchanged 0. {2, 3, 1} lies wholly in range but repeats nothing, so it keeps its
  // order.
  const Case cases[] = {
      {{1, 1, 5}, {"           1", "           2", "           5"}},
      {{7, 9, 12}, {"           7", "           9", "          12"}},
      {{2, 3, 1}, {"           2", "           3", "           1"}},
      {{0, 3, 3}, {"           0", "           2", "           3"}},
      {{3, 3, -3}, {"           1", "           2", "          -3"}},
  };
  for (const Case &c : cases) {
    // No coordinate systems stored: every section refers to the global system.
    std::vector<Entry> entries = testdb::title_entries("/secforc/metadata", "secforc test");
    // There is no legend here either, so the expected header has just two newlines between the
    // title and the headings where kSecforcHeader has the legend block.
    testdb::append(entries, {{"/secforc/metadata/ids", ints(c.ids)},
                             {"/secforc/metadata/rigidbody", ints({0, 0, 0})},
                             {"/secforc/metadata/accelerometer", ints({0, 0, 0})}});
    testdb::append(entries, section_state(1, 3));
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_secforc, "secforc", entries),
              testdb::title_text("secforc test") + "\n\n" + kSectionHeadings +
                  section_text("    5.00000E-01", c.printed, {kGlobal, kGlobal, kGlobal}))
        << c.printed[0] << c.printed[1] << c.printed[2];
  }
}

// The state in the middle of three is damaged, so the test tells passing over a state from
// stopping at it: state 3 must still be written.
TEST(Secforc, AnIncompleteStateIsPassedOver) {
  // An array that is present but too short counts as incomplete, just like one that is absent;
  // total_moment with 3 values for 4 sections covers that.
  struct Case {
    const char *variable;
    int values;  // 0: left out, else written with this many values (of 4)
  };
  for (const Case &c :
       {Case{"time", 0}, Case{"x_force", 0}, Case{"total_moment", 3}, Case{"area", 0}}) {
    std::vector<Entry> entries = four_sections();
    for (int number = 1; number <= 3; ++number) testdb::append(entries, section_state(number, 4));
    const std::string path = state_dir("/secforc", 2) + c.variable;
    // Without a value replace_entry takes the entry out of the list; with one it puts the short
    // array in place of the full one.
    if (c.values == 0)
      testdb::replace_entry(entries, path);
    else
      testdb::replace_entry(entries, path, reals(std::vector<float>(c.values, 1.0f)));
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_secforc, "secforc", entries),
              kSecforcHeader + section_text("    5.00000E-01", kFourIds, kFourRefs) +
                  section_text("    1.50000E+00", kFourIds, kFourRefs))
        << c.variable;
    // The count in the closing message covers states 1 and 3 only, not the state passed over.
    EXPECT_EQ(run.console(), run.messages("Extracting SECFORC data", "secforc", 2));
  }
}

// A database with a complete state but no metadata is treated as having no secforc data: no
// console output, and no file at all rather than an empty one.
TEST(Secforc, WithoutMetadataNothingIsWritten) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_secforc, "secforc", section_state(1, 4)), "");
  EXPECT_EQ(run.console(), "");
  EXPECT_FALSE(run.exists("secforc"));
}

// ---------------------------------------------------------------------------------------------
// rwforc: walls 1 and 2 numbered 5 and 9, wall 1 with two segments; transducers 30, 10, 20.

const std::string kWallHeading =
    "\n\n    time       wall#   normal-force    x-force        y-force        z-force\n";

// The numbers printed for the walls, and used by the legend, are those of setid (5 and 9), while
// the segment directory wall001 goes by the position of the wall. Wall 2 has no such directory and
// so prints no segment block.
std::vector<Entry> walls_metadata() {
  std::vector<Entry> e = testdb::title_entries("/rwforc/forces/metadata", "rwforc test");
  testdb::append(e, {{"/rwforc/forces/metadata/ids", ints({1, 2})},
                     {"/rwforc/forces/metadata/setid", ints({5, 9})},
                     {"/rwforc/forces/metadata/legend_ids", ints({5})},
                     {"/rwforc/forces/metadata/legend", testdb::chars("front")},
                     {"/rwforc/wall001/metadata/ids", ints({1, 2})}});
  return e;
}

// The three arrays run in parallel and are stored out of order on purpose. Sorting by id has to
// carry the other two along: id 10 goes with node set 100 and wall 1.
std::vector<Entry> transducers_metadata() {
  return {{"/rwforc/transducer/metadata/ids", ints({30, 10, 20})},
          {"/rwforc/transducer/metadata/nodeset", ints({300, 100, 200})},
          {"/rwforc/transducer/metadata/rigidwall", ints({3, 1, 2})}};
}

// State `number` at time number / 2: the walls' forces, wall 1's segments and, with
// transducers, their forces.
std::vector<Entry> wall_state(int number, bool transducers) {
  // The walls, the segments of wall 1 and the transducers keep separate state directories under
  // the same number, so a test can remove a variable from one of them and leave the others
  // complete.
  const std::string d = state_dir("/rwforc/forces", number);
  const std::string w = state_dir("/rwforc/wall001", number);
  std::vector<Entry> e = {{d + "time", reals({0.5f * static_cast<float>(number)})},
                          {d + "x_force", reals({1, 2})},
                          {d + "y_force", reals({3, 4})},
                          {d + "z_force", reals({5, 6})},
                          {d + "normal_force", reals({7, 8})},
                          {w + "x_force", reals({10, 20})},
                          {w + "y_force", reals({30, 40})},
                          {w + "z_force", reals({50, 60})},
                          {w + "total_x", reals({30})},
                          {w + "total_y", reals({70})},
                          {w + "total_z", reals({110})}};
  // The forces follow the stored order 30, 10, 20, and their digits tell the transducers apart: 33
  // and 3000 belong to id 30, 11 and 1000 to id 10. The cycle is 77 for state 1 and 154 for state
  // 2.
  if (transducers) {
    const std::string t = state_dir("/rwforc/transducer", number);
    testdb::append(e, {{t + "cycle", ints({77 * number})},
                       {t + "x_force", reals({33, 11, 22})},
                       {t + "y_force", reals({-33, -11, -22})},
                       {t + "z_force", reals({3000, 1000, 2000})}});
  }
  return e;
}

// Leaves out kWallHeading, because that heading comes once without transducers but again for each
// state with them.
const std::string kRwforcHeader = testdb::title_text("rwforc test") +
                                  "\n{BEGIN LEGEND}\n"
                                  " Entity #        Title\n"
                                  "        5     front\n"
                                  "{END LEGEND}\n\n";

// The wall lines of a state at time 0.5 * number (1 or 2); without the segment block when cut.
std::string wall_lines(int number, bool segments = true) {
  const std::string time = number == 1 ? " 5.00000E-01" : " 1.00000E+00";
  std::string t = time + "       5   7.000000E+00   1.000000E+00   3.000000E+00   5.000000E+00\n";
  // A cut ends the walls of the state, not just the block: the line of wall 9, which would follow
  // the segments, is left out too.
  if (!segments) return t;
  // The totals are stored values that agree with the segments, 10 + 20 = 30, 30 + 40 = 70 and 50 +
  // 60 = 110.
  t += "                seg#    \n"
       "                   1                  1.000000E+01   3.000000E+01   5.000000E+01\n"
       "                   2                  2.000000E+01   4.000000E+01   6.000000E+01\n"
       "  total force                         3.000000E+01   7.000000E+01   1.100000E+02\n";
  return t + time + "       9   8.000000E+00   2.000000E+00   4.000000E+00   6.000000E+00\n";
}

// Expects the transducers sorted by id, 10, 20, 30, and so not in the order of
// transducers_metadata. Like wall_lines it has texts for states 1 and 2 only; another number would
// get those of state 2.
std::string summation_lines(int number) {
  const std::string time = number == 1 ? " 5.00000E-01" : " 1.00000E+00";
  return std::string("\n\n\n") +
         "r i g i d   w a l l   n o d e   s e t   f o r c e   s u m m a t i o n s\n" +
         (number == 1 ? "f o r   t i m e   s t e p        77   ( at time  5.00000E-01 )\n\n"
                      : "f o r   t i m e   s t e p       154   ( at time  1.00000E+00 )\n\n") +
         "    time       wall #   transducer node set #    x-force      y-force      z-force\n" +
         time + "          1         10        100  1.10000E+01 -1.10000E+01  1.00000E+03\n" +
         time + "          2         20        200  2.20000E+01 -2.20000E+01  2.00000E+03\n" +
         time + "          3         30        300  3.30000E+01 -3.30000E+01  3.00000E+03\n" +
         "\n\n";
}

std::vector<Entry> rwforc_database(bool transducers, int states) {
  std::vector<Entry> e = walls_metadata();
  if (transducers) testdb::append(e, transducers_metadata());
  for (int number = 1; number <= states; ++number)
    testdb::append(e, wall_state(number, transducers));
  return e;
}

TEST(Rwforc, WithoutTransducersOneHeading) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_rwforc, "rwforc", rwforc_database(false, 2)),
            kRwforcHeader + kWallHeading + wall_lines(1) + wall_lines(2));
  EXPECT_EQ(run.console(), run.messages("Extracting RWFORC data", "rwforc", 2));
}

// The heading is repeated before state 2 because the summations of state 1 come between the wall
// lines.
const std::string kWithTransducers = kRwforcHeader + kWallHeading + wall_lines(1) +
                                     summation_lines(1) + kWallHeading + wall_lines(2) +
                                     summation_lines(2);

TEST(Rwforc, TransducersInIdOrderWithAHeadingPerState) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_rwforc, "rwforc", rwforc_database(true, 2)),
            kWithTransducers);
  EXPECT_EQ(run.console(), run.messages("Extracting RWFORC data", "rwforc", 2));
}

// A size limit of 1000 spreads the same entries over several database files, so reads have to go
// on from one member to the next without a change in the text.
TEST(Rwforc, AFamilyOfSeveralMembersGivesTheSameText) {
  testdb::KindRun run;
  EXPECT_EQ(
      run.convert(m2t::translate_rwforc, "rwforc", rwforc_database(true, 2), {.max_size = 1000}),
      kWithTransducers);
  // Makes sure that the limit really split the database; with a single file the comparison above
  // would prove nothing new.
  EXPECT_GT(run.members, 2);
}

// The outer ids lie 4000000000 apart, more than a 32-bit int can hold, so an order taken from the
// difference of two ids would come out wrong.
TEST(Rwforc, TransducerIdsFarApartStillSortInOrder) {
  std::vector<Entry> entries = rwforc_database(true, 1);
  testdb::replace_entry(entries, "/rwforc/transducer/metadata/ids",
                        ints({2000000000, -2000000000, 0}));
  testdb::KindRun run;
  const std::string text = run.convert(m2t::translate_rwforc, "rwforc", entries);
  // Each search text joins the id with its node set, so the test also fails if sorting moves the
  // ids without their node sets.
  const size_t lowest = text.find(" -2000000000        100 ");
  const size_t middle = text.find("          0        200 ");
  const size_t highest = text.find(" 2000000000        300 ");
  // One check covers all three searches: npos is the largest size_t, so once highest is known to
  // be found, the two comparisons below can hold only if middle and lowest were found as well.
  ASSERT_NE(highest, std::string::npos);
  EXPECT_LT(lowest, middle);
  EXPECT_LT(middle, highest);
}

TEST(Rwforc, AMissingVariableEndsTheWalk) {
  struct Case {
    bool transducers;
    std::string removed;
    std::string expected;
  };
  // What remains of state 2 depends on where the reads stop. Without normal_force none of its wall
  // lines appear; without the transducers' cycle or z_force its wall lines are already out, but no
  // part of the summation follows.
  const Case cases[] = {
      {false, "/rwforc/forces/d000002/normal_force", kRwforcHeader + kWallHeading + wall_lines(1)},
      // with transducers the heading of the state comes before its reads
      {true, "/rwforc/forces/d000002/time",
       kRwforcHeader + kWallHeading + wall_lines(1) + summation_lines(1) + kWallHeading},
      {true, "/rwforc/transducer/d000002/cycle",
       kRwforcHeader + kWallHeading + wall_lines(1) + summation_lines(1) + kWallHeading +
           wall_lines(2)},
      {true, "/rwforc/transducer/d000002/z_force",
       kRwforcHeader + kWallHeading + wall_lines(1) + summation_lines(1) + kWallHeading +
           wall_lines(2)},
  };
  for (const Case &c : cases) {
    // Three states are stored so that a complete state 3 follows the damaged one; it must not
    // appear.
    std::vector<Entry> entries = rwforc_database(c.transducers, 3);
    testdb::replace_entry(entries, c.removed);
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_rwforc, "rwforc", entries), c.expected) << c.removed;
    // Only state 1 is counted, even where the heading or the wall lines of state 2 were written.
    EXPECT_EQ(run.console(), run.messages("Extracting RWFORC data", "rwforc", 1)) << c.removed;
  }
}

TEST(Rwforc, AMissingSegmentBlockCutsOnlyThatStatesWalls) {
  // Wall 2 has segments too, but none of its state directories exist: its reads must not fall
  // on wall 1's directory entered just before.
  std::vector<Entry> entries = rwforc_database(true, 2);
  entries.push_back({"/rwforc/wall002/metadata/ids", ints({1, 2})});
  // In state 1 the segments of wall 1 now lack a total, so the walls end after the line of wall 5,
  // yet the summation and the whole of state 2 still follow.
  testdb::replace_entry(entries, "/rwforc/wall001/d000001/total_y");
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_rwforc, "rwforc", entries),
            kRwforcHeader + kWallHeading + wall_lines(1, false) + summation_lines(1) +
                kWallHeading + wall_lines(2) + summation_lines(2));
  // Both states count, unlike those that lack a variable of the walls or the transducers
  // themselves.
  EXPECT_EQ(run.console(), run.messages("Extracting RWFORC data", "rwforc", 2));
}

// Directory names pad the wall number to three digits, as in wall001, and grow to four from wall
// 1000 on.
TEST(Rwforc, WallsBeyond999) {
  // 1000 walls, the last of them (wall1000) with one segment.
  std::vector<Entry> entries = testdb::title_entries("/rwforc/forces/metadata", "rwforc test");
  const std::vector<float> zeros(1000, 0.0f);
  // All ids are 1 and all set ids are 4, so only the position of a wall can lead to wall1000.
  testdb::append(entries, {{"/rwforc/forces/metadata/ids", ints(std::vector<int32_t>(1000, 1))},
                           {"/rwforc/forces/metadata/setid", ints(std::vector<int32_t>(1000, 4))},
                           {"/rwforc/wall1000/metadata/ids", ints({1})},
                           {"/rwforc/forces/d000001/time", reals({0.5f})},
                           {"/rwforc/forces/d000001/x_force", reals(zeros)},
                           {"/rwforc/forces/d000001/y_force", reals(zeros)},
                           {"/rwforc/forces/d000001/z_force", reals(zeros)},
                           {"/rwforc/forces/d000001/normal_force", reals(zeros)},
                           {"/rwforc/wall1000/d000001/x_force", reals({1})},
                           {"/rwforc/wall1000/d000001/y_force", reals({2})},
                           {"/rwforc/wall1000/d000001/z_force", reals({3})},
                           {"/rwforc/wall1000/d000001/total_x", reals({1})},
                           {"/rwforc/wall1000/d000001/total_y", reals({2})},
                           {"/rwforc/wall1000/d000001/total_z", reals({3})}});
  std::string expected = testdb::title_text("rwforc test") + "\n\n" + kWallHeading;
  for (int i = 0; i < 1000; ++i)
    expected +=
        " 5.00000E-01       4   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00\n";
  // The block comes after the last of the 1000 equal lines; printed after any other wall it would
  // break the comparison. With one segment the totals equal its forces.
  expected +=
      "                seg#    \n"
      "                   1                  1.000000E+00   2.000000E+00   3.000000E+00\n"
      "  total force                         1.000000E+00   2.000000E+00   3.000000E+00\n";
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_rwforc, "rwforc", entries), expected);
}

// The walls have a complete state but no metadata, which again must leave neither a file nor a
// message.
TEST(Rwforc, WithoutMetadataNothingIsWritten) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_rwforc, "rwforc", wall_state(1, false)), "");
  EXPECT_EQ(run.console(), "");
  EXPECT_FALSE(run.exists("rwforc"));
}

}  // namespace
