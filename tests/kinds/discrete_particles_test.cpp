// discrete_particles_test.cpp -- translate_demflow, translate_disbout and translate_dem_rcforc:
// their lines over several entities and states, their titles and legends, the counts they take
// from the first state (demflow) or from each state (disbout), and a state lacking an array,
// which ends the file before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::arrays;
using testdb::negated;

// The title lines of the metadata of these tests.
const std::string kTitleLines = testdb::title_text("kind test");

// A legend of two entries (ids 5 and 9), ten characters of title each.
std::vector<Entry> legend_entries(const std::string &metadata) {
  // Both titles share one character array, so the padding blanks place them: "chute" starts at
  // character 10. The same blanks show up before the line ends in kLegend, so a title changed here
  // must be changed there at equal width.
  return {{metadata + "/legend_ids", testdb::ints({5, 9})},
          {metadata + "/legend", testdb::chars("hopper    chute     ")}};
}
// The text that legend_entries gives in a written file. All three kinds of this file expect the
// same block, with the id right-aligned to nine characters.
const std::string kLegend =
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        5     hopper    \n"
    "        9     chute     \n"
    "{END LEGEND}\n\n";

// ---- demflow

const std::vector<std::string> kFlows = {"resultant", "mflow+", "mflow-"};

// A demflow state of two planes: array k holds sign·(k + 1 + 0.5·plane).
std::vector<Entry> flow_state(int number, float time, float sign, int planes = 2,
                              std::vector<std::string> names = kFlows) {
  // The trailing slash lets the array names be appended directly, which arrays() relies on as well
  // as "time".
  const std::string dir = testdb::state_dir("demflow", number) + "/";
  std::vector<Entry> e = {{dir + "time", testdb::reals({time})}};
  // k counts the given names and i the planes, both from 0. With sign 1, "mflow-" (k = 2) of the
  // second plane (i = 1) is 2 + 1 + 0.5 = 3.5, the last number of kPlanes. A shorter name list
  // that keeps the leading names leaves their values unchanged.
  return e += arrays(dir, names, planes, [sign](int k, int i) { return sign * (k + 1 + 0.5f * i); });
}

// Title and legend both go into the metadata directory here, unlike in beam_database. The number
// of a state is in its paths, so a list may begin with state 2.
std::vector<Entry> flow_database(const std::vector<std::vector<Entry>> &states) {
  std::vector<Entry> e = testdb::title_entries("/demflow/metadata", "kind test");
  e += legend_entries("/demflow/metadata");
  for (const std::vector<Entry> &s : states) e += s;
  return e;
}

const std::string kColumns = "                     mass flow        mass flow +      mass flow -\n";
// The rows of a state built with sign 1 and two planes. Tests with other signs or plane counts
// spell out their own rows.
const std::string kPlanes =
    "  plane           1  1.00000E+00      2.00000E+00      3.00000E+00\n"
    "  plane           2  1.50000E+00      2.50000E+00      3.50000E+00\n";

// The second state has sign -1, so the minus must take the place of a blank and leave the columns
// where they were. An empty line closes each state.
TEST(Demflow, WritesEveryPlaneOfEveryState) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_demflow, "demflow",
                        flow_database({flow_state(1, 0.5f, 1), flow_state(2, 1.0f, -1)})),
            kTitleLines + kLegend + " time 5.00000E-01\n" + kColumns + kPlanes + "\n" +
                " time 1.00000E+00\n" + kColumns +
                "  plane           1 -1.00000E+00     -2.00000E+00     -3.00000E+00\n"
                "  plane           2 -1.50000E+00     -2.50000E+00     -3.50000E+00\n\n");
  EXPECT_EQ(run.console(), run.messages("Extracting DEMFLOW data", "demflow", 2));
}

// State 2 is given without "mflow-". State 3 is complete, yet it must not appear: the translator
// stops at the gap and does not skip over it. The count in the messages is then 1.
TEST(Demflow, AStateLackingAFlowEndsTheFile) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_demflow, "demflow",
                        flow_database({flow_state(1, 0.5f, 1),
                                       flow_state(2, 1.0f, 1, 2, {"resultant", "mflow+"}),
                                       flow_state(3, 1.5f, 1)})),
            kTitleLines + kLegend + " time 5.00000E-01\n" + kColumns + kPlanes + "\n");
  EXPECT_EQ(run.console(), run.messages("Extracting DEMFLOW data", "demflow", 1));
}

// The states are numbered 2 and 3, so there is no state 1 to take the plane count from. Both are
// still written and counted, with time and column lines but no rows, although each stores two
// planes.
TEST(Demflow, WithoutAFirstStateThereAreNoPlanes) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_demflow, "demflow",
                        flow_database({flow_state(2, 0.5f, 1), flow_state(3, 1.0f, 1)})),
            kTitleLines + kLegend + " time 5.00000E-01\n" + kColumns + "\n" +
                " time 1.00000E+00\n" + kColumns + "\n");
  EXPECT_EQ(run.console(), run.messages("Extracting DEMFLOW data", "demflow", 2));
}

// ---- disbout

const std::vector<std::string> kBeamValues = {
    "r_dis_axial", "r_dis_ns", "r_dis_nt", "axial_rot", "rot_s",   "rot_t",   "rslt_axial",
    "rslt_ns",     "rslt_nt",  "torsion",  "moment_s",  "moment_t", "axial_x", "axial_y",
    "axial_z",     "s_dir_x",  "s_dir_y",  "s_dir_z",   "t_dir_x", "t_dir_y", "t_dir_z"};

// A disbout state of `beams` beams (ids 31, 32, parts 4, 5, types 6, 7): array k holds
// k + 1 + 0.5·beam. A name in left_out is not written.
std::vector<Entry> beam_state(int number, int beams, const std::string &left_out = "") {
  // The id lists and the beam values are cut to the same length here, so that a state is
  // consistent unless a name is left out on purpose.
  const std::string dir = testdb::state_dir("disbout", number) + "/";
  // Shrinking keeps the leading ids: one beam leaves {31}, none leaves an array that is stored but
  // empty. A count above 2 would pad the lists with zeros, so 2 is the largest useful value.
  auto first = [beams](std::vector<int32_t> v) {
    v.resize(static_cast<size_t>(beams));
    return testdb::ints(v);
  };
  // Time and cycle follow from the state number: state 2 has time 1.0 and cycle 200, which is how
  // the headings in the expected texts tell the states apart.
  std::vector<Entry> e = {{dir + "time", testdb::reals({0.5f * number})},
                          {dir + "cycle", testdb::ints({100 * number})},
                          {dir + "nelb", first({31, 32})},
                          {dir + "matid", first({4, 5})},
                          {dir + "mtype", first({6, 7})}};
  // The order of kBeamValues is the order of printing. "t_dir_z" is k = 20, so beam 31 gets 21 and
  // beam 32 gets 21.5, the last numbers of their blocks.
  e += arrays(dir, kBeamValues, beams, [](int k, int i) { return k + 1 + 0.5f * i; });
  // Removal comes after all entries exist, so one parameter can leave out an id list as well as a
  // beam value. The whole path is compared, not just its end.
  std::erase_if(e, [&](const Entry &entry) { return entry.path == dir + left_out; });
  return e;
}

// The title lines come from the metadata, the legend from the kind directory.
std::vector<Entry> beam_database(const std::vector<std::vector<Entry>> &states,
                                 const std::string &legend_dir = "/disbout") {
  std::vector<Entry> e = testdb::title_entries("/disbout/metadata", "kind test");
  e += legend_entries(legend_dir);
  for (const std::vector<Entry> &s : states) e += s;
  return e;
}

// The heading stops before the cycle and the time. Each test appends them, with the cycle
// right-aligned to nine characters.
const std::string kBeamHeading =
    "\n d i s c r e t e  b e a m  o u t p u t  f o r   t i m e  s t e p";
// The values are k + 1 for the 21 names of kBeamValues, laid out as two rows of six and three rows
// of three.
const std::string kBeam31 =
    " beam/truss # =      31      part ID  =         4      material type=       6\n"
    " relative displ. axial   normal-s   normal-t  axial rot rotation-s rotation-t\n"
    "             1.000E+00  2.000E+00  3.000E+00  4.000E+00  5.000E+00  6.000E+00\n"
    " local resultant axial   normal-s   normal-t    torsion   moment-s  moment-t\n"
    "             7.000E+00  8.000E+00  9.000E+00  1.000E+01  1.100E+01  1.200E+01\n"
    " axial direction     x          y          z\n"
    "             1.300E+01  1.400E+01  1.500E+01\n"
    " s direction         x          y          z\n"
    "             1.600E+01  1.700E+01  1.800E+01\n"
    " t direction         x          y          z\n"
    "             1.900E+01  2.000E+01  2.100E+01\n\n";
// The second beam: every value is 0.5 above that of beam 31, and part and material type come from
// the second place of their lists.
const std::string kBeam32 =
    " beam/truss # =      32      part ID  =         5      material type=       7\n"
    " relative displ. axial   normal-s   normal-t  axial rot rotation-s rotation-t\n"
    "             1.500E+00  2.500E+00  3.500E+00  4.500E+00  5.500E+00  6.500E+00\n"
    " local resultant axial   normal-s   normal-t    torsion   moment-s  moment-t\n"
    "             7.500E+00  8.500E+00  9.500E+00  1.050E+01  1.150E+01  1.250E+01\n"
    " axial direction     x          y          z\n"
    "             1.350E+01  1.450E+01  1.550E+01\n"
    " s direction         x          y          z\n"
    "             1.650E+01  1.750E+01  1.850E+01\n"
    " t direction         x          y          z\n"
    "             1.950E+01  2.050E+01  2.150E+01\n\n";

// The beam count grows from one to two. If it were kept from state 1, as demflow keeps its plane
// count, the block of beam 32 would be absent from state 2.
TEST(Disbout, EachStateWritesItsOwnBeams) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_disbout, "disbout",
                        beam_database({beam_state(1, 1), beam_state(2, 2)})),
            kTitleLines + kLegend + kBeamHeading + "      100   ( at time 5.00000E-01 )\n\n" +
                kBeam31 + kBeamHeading + "      200   ( at time 1.00000E+00 )\n\n" + kBeam31 +
                kBeam32);
  EXPECT_EQ(run.console(), run.messages("Extracting DISBOUT data", "disbout", 2));
}

TEST(Disbout, AStateWithoutBeamsIsItsHeading) {
  // States 2 and 3 have no beams: an empty "nelb", and the other arrays stored empty (state 2)
  // or absent (state 3).
  std::vector<Entry> third = {{"/disbout/d000003/time", testdb::reals({1.5f})},
                              {"/disbout/d000003/cycle", testdb::ints({300})},
                              {"/disbout/d000003/nelb", testdb::ints({})}};
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_disbout, "disbout",
                        beam_database({beam_state(1, 1), beam_state(2, 0), third})),
            kTitleLines + kLegend + kBeamHeading + "      100   ( at time 5.00000E-01 )\n\n" +
                kBeam31 + kBeamHeading + "      200   ( at time 1.00000E+00 )\n\n" +
                kBeamHeading + "      300   ( at time 1.50000E+00 )\n\n");
  // A state with zero beams is not a missing state: it gets a heading, the conversion goes on to
  // the next one, and all three are counted.
  EXPECT_EQ(run.console(), run.messages("Extracting DISBOUT data", "disbout", 3));
}

TEST(Disbout, ALegendInTheMetadataIsNotTheKinds) {
  // The legend block is read in /disbout: with its lists only in the metadata, it has no rows.
  testdb::KindRun run;
  // Without rows the legend shrinks to two line breaks, with neither the BEGIN nor the END line.
  // The title still comes from the metadata.
  EXPECT_EQ(run.convert(m2t::translate_disbout, "disbout",
                        beam_database({beam_state(1, 1)}, "/disbout/metadata")),
            kTitleLines + "\n\n" + kBeamHeading + "      100   ( at time 5.00000E-01 )\n\n" +
                kBeam31);
  EXPECT_EQ(run.console(), run.messages("Extracting DISBOUT data", "disbout", 1));
}

TEST(Disbout, AStateLackingAnArrayEndsTheFile) {
  // The names cover the beam count, a heading value, an id list and the very last value array. In
  // each case not even the heading of state 2 is written, so a gap must be noticed before any
  // output of that state.
  for (const char *missing : {"nelb", "cycle", "mtype", "t_dir_z"}) {
    SCOPED_TRACE(missing);
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_disbout, "disbout",
                          beam_database({beam_state(1, 2), beam_state(2, 2, missing),
                                         beam_state(3, 2)})),
              kTitleLines + kLegend + kBeamHeading + "      100   ( at time 5.00000E-01 )\n\n" +
                  kBeam31 + kBeam32);
    EXPECT_EQ(run.console(), run.messages("Extracting DISBOUT data", "disbout", 1));
  }
}

// The database has content, but of another kind. The check on existence is needed because the
// empty text alone would not tell a missing file from an empty one.
TEST(Disbout, WithoutItsDirectoryNothingIsWritten) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_disbout, "disbout", {{"/other/x", testdb::ints({1})}}), "");
  EXPECT_EQ(run.console(), "");
  EXPECT_FALSE(run.exists("disbout"));
}

// ---- dem_rcforc

std::vector<Entry> force_state(int number, float sign, int entries = 2) {
  // The parameter entries sets the length of the force arrays only. The ids are stored once in the
  // metadata, so a state can be made shorter than the id list.
  const std::string dir = testdb::state_dir("dem_rcforc", number) + "/";
  std::vector<Entry> e = {{dir + "time", testdb::reals({0.5f * number})}};
  return e += arrays(dir, {"x_force", "y_force", "z_force"}, entries,
                     [sign](int k, int i) { return sign * (k + 1 + 0.5f * i); });
}

TEST(DemRcforc, WritesEveryEntryOnTwoLinesWithoutTitle) {
  testdb::KindRun run;
  // These ids label the "master" lines. The legend has its own list, "legend_ids", which happens
  // to hold the same numbers.
  std::vector<Entry> db = {{"/dem_rcforc/metadata/ids", testdb::ints({5, 9})}};
  // Title entries are stored on purpose although the expected text starts with the legend: the
  // test shows that this kind leaves them unused.
  db += testdb::title_entries("/dem_rcforc/metadata", "kind test");
  db += legend_entries("/dem_rcforc/metadata");
  db += force_state(1, 1);
  db += force_state(2, -1);
  db += force_state(3, 1, 1);  // one entry short: the file ends before it
  // Each entry takes two lines, the first holding two blanks only, and repeats the time of its
  // state.
  const std::string state1 =
      "  \n  master          5 time 5.00000E-01  x  1.00000E+00  y  2.00000E+00  z  3.00000E+00\n"
      "  \n  master          9 time 5.00000E-01  x  1.50000E+00  y  2.50000E+00  z  3.50000E+00\n";
  const std::string state2 =
      "  \n  master          5 time 1.00000E+00  x -1.00000E+00  y -2.00000E+00  z -3.00000E+00\n"
      "  \n  master          9 time 1.00000E+00  x -1.50000E+00  y -2.50000E+00  z -3.50000E+00\n";
  // State 3 has values for id 5 but none for id 9. Nothing of it is expected, not even the line
  // that its data could fill, and the count stays at 2.
  EXPECT_EQ(run.convert(m2t::translate_dem_rcforc, "demrcf", db), kLegend + state1 + state2);
  EXPECT_EQ(run.console(), run.messages("Extracting DEM RCFORC data", "demrcf", 2));
}

}  // namespace
