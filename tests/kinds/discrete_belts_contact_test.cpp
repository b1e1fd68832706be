// discrete_belts_contact_test.cpp -- translate_deforc, translate_sbtout, translate_gceout and
// translate_sleout: their headings and legends, the per-state blocks, the groups and columns that
// depend on the metadata or the first state, and the end at a missing variable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::ints;
using testdb::reals;
using testdb::state_dir;

// The title lines of the metadata of these tests: "test run", version T1.
const std::string kTitle = testdb::title_text("test run", "T1");

// A legend of one entity, "part", written by output_legend.
void add_legend(std::vector<Entry> &e, const std::string &kind) {
  // Ids and titles are parallel: the single id 1 goes with the single title "part". kLegend holds
  // the text expected for exactly this pair, so changing either value here means changing the row
  // there.
  e.push_back({"/" + kind + "/metadata/legend_ids", ints({1})});
  e.push_back({"/" + kind + "/metadata/legend", testdb::chars("part")});
}
// Text expected for the entity stored by add_legend. It ends with its own blank line, so the block
// that follows it in an expected file is appended without a separator.
const std::string kLegend =
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        1     part\n"
    "{END LEGEND}\n\n";

// A kind of this family: its translator, its output file (the kind's name) and progress line.
struct Kind {
  // Plain function pointer, so one helper can run any of the four translators, which share this
  // signature.
  void (*translator)(m2t::Run &, int);
  // Serves both as the output name given to KindRun and as the kind passed to state_dir, so it has
  // to equal the directory name used in the entries.
  std::string name;
  // Handed to KindRun::messages to build the expected console text. A wording change in a
  // translator's progress line has to be repeated here.
  std::string progress;
};
const Kind kDeforc{m2t::translate_deforc, "deforc", "Extracting DEFORC data"};
const Kind kSbtout{m2t::translate_sbtout, "sbtout", "Extracting SBTOUT data"};
const Kind kGceout{m2t::translate_gceout, "gceout", "Extracting GCEOUT data"};
const Kind kSleout{m2t::translate_sleout, "sleout", "Extracting SLEOUT data"};

// The metadata entries followed by states 1 to n of add_state.
template <class AddState>
std::vector<Entry> with_states(std::vector<Entry> entries, AddState add_state, int n) {
  // States are numbered from 1, and the number is also passed to add_state to vary the values. The
  // entries came in by value, so the caller's metadata list stays as it was and can be reused.
  for (int s = 1; s <= n; ++s) add_state(entries, s);
  return entries;
}

// Converts entries with the kind's translator: the file holds expected and the console reports
// `states` states.
void expect_conversion(const Kind &kind, const std::vector<Entry> &entries,
                       const std::string &expected, int states) {
  // A new run for each call keeps console text from an earlier conversion out of the comparison.
  // The console is compared after convert, once the translator has written its messages.
  testdb::KindRun run;
  EXPECT_EQ(run.convert(kind.translator, kind.name, entries), expected);
  EXPECT_EQ(run.console(), run.messages(kind.progress, kind.name, states));
}

// Converts three states of which the second lacks `variable`: the file keeps the first.
template <class AddState>
void expect_end_at_missing(const Kind &kind, const std::vector<Entry> &metadata,
                           AddState add_state, const std::string &variable,
                           const std::string &expected) {
  // Callers loop over several variables, so the trace tells which one was missing when an
  // expectation fails.
  SCOPED_TRACE(variable);
  // Only the entry of state 2 is removed; state 3 stays complete. That separates stopping from
  // skipping: a translator that passed over state 2 and went on would write state 3 and report two
  // states, whereas one state is expected. For deforc and "x_force" the removed path is
  // state_dir("deforc", 2) + "/x_force".
  expect_conversion(kind,
                    testdb::without(with_states(metadata, add_state, 3),
                                    state_dir(kind.name, 2) + "/" + variable),
                    expected, 1);
}

// ---------------------------------------------------------------------------------------------
// deforc

std::vector<Entry> deforc_metadata() {
  std::vector<Entry> e = testdb::title_entries("/deforc/metadata", "test run", "T1");
  add_legend(e, "deforc");
  // The ids and the irot flags below are matched by position: element 21 has flag 0 and element 22
  // has flag 1.
  e.push_back({"/deforc/metadata/ids", ints({21, 22})});
  e.push_back({"/deforc/metadata/irot", ints({0, 1})});  // 22 is rotational
  return e;
}

// Only the time and the first x_force depend on s: state 1 gives 0.5 and 1, state 2 gives 1.0 and
// 2. Values read from the wrong state therefore show up in the output. Each array holds element 21
// first, then element 22.
void add_deforc_state(std::vector<Entry> &e, int s) {
  const std::string d = state_dir("deforc", s) + "/";
  const float k = static_cast<float>(s);
  e.push_back({d + "time", reals({0.5f * k})});
  e.push_back({d + "x_force", reals({1 * k, 6})});
  e.push_back({d + "y_force", reals({2, 7})});
  e.push_back({d + "z_force", reals({3, 8})});
  e.push_back({d + "resultant_force", reals({4, 9})});
  e.push_back({d + "displacement", reals({5, -10})});
}

// Expected block of one state. Time and x-force arrive already formatted because only they differ
// between states. Both elements read the same variables; the irot flag changes the labels alone,
// so the second value of x_force, 6, appears under "x-moment" and the displacement -10 under
// "relative rotation". The resultant 4 is not the length of (1, 2, 3), about 3.74, so it has to
// come from the stored variable.
std::string deforc_state(const std::string &time, const std::string &x_force) {
  return "\n time.........................   " + time + "\n" +
         " spring/damper number.........        21\n"
         " x-force......................   " + x_force + "\n" +
         " y-force......................   2.00000E+00\n"
         " z-force......................   3.00000E+00\n"
         " resultant force..............   4.00000E+00\n"
         " change in length.............   5.00000E+00\n"
         " spring/damper number.........        22\n"
         " x-moment.....................   6.00000E+00\n"
         " y-moment.....................   7.00000E+00\n"
         " z-moment.....................   8.00000E+00\n"
         " resultant moment.............   9.00000E+00\n"
         " relative rotation............  -1.00000E+01\n";
}

// Title and legend are expected once, ahead of both states; each state block then carries its own
// time line.
TEST(Deforc, TranslationalAndRotationalElements) {
  expect_conversion(kDeforc, with_states(deforc_metadata(), add_deforc_state, 2),
                    kTitle + kLegend + deforc_state("5.00000E-01", "1.00000E+00") +
                        deforc_state("1.00000E+00", "2.00000E+00"),
                    2);
}

// The variables tried are the first, an early and the last one stored for a state. Even when only
// the last is absent, no part of state 2 may reach the file.
TEST(Deforc, AStateLackingAVariableEndsTheFileBeforeIt) {
  for (const char *variable : {"time", "x_force", "displacement"})
    expect_end_at_missing(kDeforc, deforc_metadata(), add_deforc_state, variable,
                          kTitle + kLegend + deforc_state("5.00000E-01", "1.00000E+00"));
}

// A complete state is present but no metadata. The translator is expected to leave before it
// creates the file or prints its progress line, hence the check for an empty console as well.
TEST(Deforc, WithoutMetadataNothingIsWritten) {
  std::vector<Entry> e;
  add_deforc_state(e, 1);
  testdb::KindRun run;
  run.convert(m2t::translate_deforc, "deforc", e);
  EXPECT_FALSE(run.exists("deforc"));
  EXPECT_EQ(run.console(), "");
}

// ---------------------------------------------------------------------------------------------
// sbtout

const std::string kSbtHeading = "\n\n\n\n S E A T B E L T    O U T P U T\n\n";

// Two belts, one slip ring and one retractor: the three id lists set how many blocks of each group
// a state prints.
std::vector<Entry> sbtout_metadata() {
  std::vector<Entry> e = testdb::title_entries("/sbtout/metadata", "test run", "T1");
  add_legend(e, "sbtout");
  e.push_back({"/sbtout/metadata/belt_ids", ints({1, 2})});
  e.push_back({"/sbtout/metadata/slipring_ids", ints({11})});
  e.push_back({"/sbtout/metadata/retractor_ids", ints({21})});
  return e;
}

// Only the time changes with s, so kBelts and kRingsAndRetractors serve for every state. The
// fractions are powers of two, which a float holds exactly, so the printed digits carry no
// rounding error.
void add_sbtout_state(std::vector<Entry> &e, int s) {
  const std::string d = state_dir("sbtout", s) + "/";
  e.push_back({d + "time", reals({0.5f * static_cast<float>(s)})});
  e.push_back({d + "belt_force", reals({100, 200})});
  e.push_back({d + "belt_length", reals({0.5f, 0.25f})});
  e.push_back({d + "ring_slip", reals({-0.125f})});
  e.push_back({d + "retractor_pull_out", reals({0.0625f})});
  e.push_back({d + "retractor_force", reals({300})});
}

// Belts come first, each pairing the force and length at the same position: belt 2 gets 200 and
// 0.25.
const std::string kBelts =
    "\n seat belt number...............       1\n"
    " force..........................     1.00000E+02\n"
    " current length.................     5.00000E-01\n"
    "\n seat belt number...............       2\n"
    " force..........................     2.00000E+02\n"
    " current length.................     2.50000E-01\n";
// Kept apart from kBelts so that OnlyBelts can expect a state without these two groups.
const std::string kRingsAndRetractors =
    "\n slip ring number...............      11\n"
    " total slip from side 1 to .....    -1.25000E-01\n"
    "\n retractor number...............      21\n"
    " pull-out to date...............   6.25000E-02\n"
    " force in attached element......   3.00000E+02\n";

// The seat belt heading is expected once after the legend, while the time line is repeated for
// each state.
TEST(Sbtout, BeltsSlipRingsAndRetractors) {
  expect_conversion(kSbtout, with_states(sbtout_metadata(), add_sbtout_state, 2),
                    kTitle + kLegend + kSbtHeading +
                        "\n\n time...........................     5.00000E-01\n" + kBelts +
                        kRingsAndRetractors +
                        "\n\n time...........................     1.00000E+00\n" + kBelts +
                        kRingsAndRetractors,
                    2);
}

// Slip ring ids of length 0 count as none, as absent retractor ids do: their values are not read.
TEST(Sbtout, OnlyBelts) {
  // Both ways of having no entities are covered at once: the slip ring ids are removed and put
  // back with length 0, while the retractor ids stay absent.
  std::vector<Entry> e = testdb::without(sbtout_metadata(), "/sbtout/metadata/slipring_ids",
                                         "/sbtout/metadata/retractor_ids");
  e.push_back({"/sbtout/metadata/slipring_ids", ints({})});
  const std::string d = state_dir("sbtout", 1) + "/";
  // The state leaves out ring_slip, retractor_pull_out and retractor_force. Were they still
  // required without matching ids, the state would count as incomplete and its belts would be
  // missing from the file.
  e.push_back({d + "time", reals({0.5f})});
  e.push_back({d + "belt_force", reals({100, 200})});
  e.push_back({d + "belt_length", reals({0.5f, 0.25f})});
  EXPECT_EQ(testdb::KindRun().convert(m2t::translate_sbtout, "sbtout", e),
            kTitle + kLegend + kSbtHeading +
                "\n\n time...........................     5.00000E-01\n" + kBelts);
}

// Here the metadata lists a slip ring and a retractor, so ring_slip and retractor_force are
// required and their absence ends the file, in contrast to OnlyBelts.
TEST(Sbtout, AStateLackingAVariableEndsTheFileBeforeIt) {
  for (const char *variable : {"time", "belt_length", "ring_slip", "retractor_force"})
    expect_end_at_missing(kSbtout, sbtout_metadata(), add_sbtout_state, variable,
                          kTitle + kLegend + kSbtHeading +
                              "\n\n time...........................     5.00000E-01\n" + kBelts +
                              kRingsAndRetractors);
}

// ---------------------------------------------------------------------------------------------
// gceout

const std::string kGceHeading =
    "\n\n\n\n c o n t a c t   e n t i t i e s   r e s u l t a n t s\n\n\n\n"
    "       material#   time      x-force     y-force     z-force    magnitude\n"
    "line#2  resultant moments    x-moment    y-moment    z-moment   magnitude\n";

std::vector<Entry> gceout_metadata() {
  std::vector<Entry> e = testdb::title_entries("/gceout/metadata", "test run", "T1");
  add_legend(e, "gceout");  // not written: the kind has no legend
  e.push_back({"/gceout/metadata/ids", ints({7, 9})});
  return e;
}

// Entity 9 has the negated components of entity 7 and ten times its magnitudes, so swapped
// entities would show. The magnitudes do not follow from the components: (1, 2, 3) has length of
// about 3.74, yet 7 is stored and expected, so the translator has to print the stored value.
void add_gceout_state(std::vector<Entry> &e, int s) {
  const std::string d = state_dir("gceout", s) + "/";
  e.push_back({d + "time", reals({0.5f * static_cast<float>(s)})});
  e.push_back({d + "x_force", reals({1, -1})});
  e.push_back({d + "y_force", reals({2, -2})});
  e.push_back({d + "z_force", reals({3, -3})});
  e.push_back({d + "x_moment", reals({4, -4})});
  e.push_back({d + "y_moment", reals({5, -5})});
  e.push_back({d + "z_moment", reals({6, -6})});
  e.push_back({d + "force_magnitude", reals({7, 70})});
  e.push_back({d + "moment_magnitude", reals({8, 80})});
}

// The argument t must come padded to the 12 characters of its column, such as "  5.0000E-01".
// Forces and their magnitude stand on the first line of an entity, moments on the second, and the
// blank line follows the last entity only.
std::string gceout_state(const std::string &t) {
  return "           7  " + t + "  1.0000E+00  2.0000E+00  3.0000E+00  7.0000E+00\n" +
         "                            4.0000E+00  5.0000E+00  6.0000E+00  8.0000E+00\n" +
         "           9  " + t + " -1.0000E+00 -2.0000E+00 -3.0000E+00  7.0000E+01\n" +
         "                           -4.0000E+00 -5.0000E+00 -6.0000E+00  8.0000E+01\n\n";
}

// The expected text goes from the title straight to the heading, although the metadata stores a
// legend.
TEST(Gceout, HeadingOnceAndTwoLinesPerEntity) {
  expect_conversion(kGceout, with_states(gceout_metadata(), add_gceout_state, 2),
                    kTitle + kGceHeading + gceout_state("  5.0000E-01") +
                        gceout_state("  1.0000E+00"),
                    2);
}

TEST(Gceout, AStateLackingAVariableEndsTheFileBeforeIt) {
  for (const char *variable : {"time", "x_force", "moment_magnitude"})
    expect_end_at_missing(kGceout, gceout_metadata(), add_gceout_state, variable,
                          kTitle + kGceHeading + gceout_state("  5.0000E-01"));
}

// ---------------------------------------------------------------------------------------------
// sleout

// Interfaces 1 (single-sided), 2 and 3; interface 3 is a transducer.
std::vector<Entry> sleout_metadata() {
  std::vector<Entry> e = testdb::title_entries("/sleout/metadata", "test run", "T1");
  add_legend(e, "sleout");
  // The three arrays run in parallel, one value per interface. The single_sided flags also fix the
  // length of "master" in each state: with 1, 0, 0 it holds two values.
  e.push_back({"/sleout/metadata/ids", ints({1, 2, 3})});
  e.push_back({"/sleout/metadata/single_sided", ints({1, 0, 0})});
  e.push_back({"/sleout/metadata/is_transducer", ints({0, 0, 1})});
  return e;
}

// The master array is shorter than slave, so its position advances only at double-sided
// interfaces: interface 2 takes 20 and interface 3 takes 30. The totals agree with the rows: 1 + 2
// + 3 = 6, 20 + 30 = 50, 6 + 50 = 56, and the friction values add up to 0.75.
void add_sleout_state(std::vector<Entry> &e, int s) {
  const std::string d = state_dir("sleout", s) + "/";
  e.push_back({d + "time", reals({0.5f * static_cast<float>(s)})});
  e.push_back({d + "cycle", ints({100 * s})});
  e.push_back({d + "slave", reals({1, 2, 3})});
  e.push_back({d + "master", reals({20, 30})});  // interfaces 2 and 3
  e.push_back({d + "total_slave", reals({6})});
  e.push_back({d + "total_master", reals({50})});
  e.push_back({d + "total_energy", reals({56})});
  e.push_back({d + "total_friction", reals({0.75f})});
  e.push_back({d + "friction_energy", reals({0.125f, 0.25f, 0.375f})});
}

// Interface 1 is single-sided, so its master column shows zero and the first stored master value,
// 20, lands in the row of interface 2. Time and cycle are passed padded to 14 characters each, as
// in " 5.0000000E-01".
std::string sleout_state(const std::string &time, const std::string &cycle) {
  return "\n\n\n contact interface energy file, time=" + time + "\n" +
         "    #            slave       master        cycle=" + cycle +
         "    frictional  transducer\n\n" +
         "         1   1.0000E+00   0.0000E+00                               1.2500E-01       0\n"
         "         2   2.0000E+00   2.0000E+01                               2.5000E-01       0\n"
         "         3   3.0000E+00   3.0000E+01                               3.7500E-01       1\n"
         "\n summary   total slave side= 6.0000000E+00\n"
         "           total mastr side= 5.0000000E+01\n"
         "           total energy    = 5.6000000E+01\n"
         "           friction energy = 7.5000000E-01\n\n\n\n";
}

// Cycle is 100 times the state number, so the two blocks differ in both time and cycle.
TEST(Sleout, MasterValuesOnlyForDoubleSidedInterfaces) {
  expect_conversion(kSleout, with_states(sleout_metadata(), add_sleout_state, 2),
                    kTitle + kLegend + sleout_state(" 5.0000000E-01", "           100") +
                        sleout_state(" 1.0000000E+00", "           200"),
                    2);
}

// The friction columns follow the first state, the transducer column an "is_transducer" of one
// value per interface.
TEST(Sleout, FrictionAndTransducerColumns) {
  struct Case {
    // Decides whether state 1 stores total_friction and friction_energy; state 2 stores them in
    // every case.
    bool friction_in_first_state;
    // Flags to store as "is_transducer"; an empty list means the entry is left out altogether.
    std::vector<int32_t> transducers;
    // Rest of the heading line after the cycle number, including the blank line below it.
    std::string heading_end;
    std::string row;
    std::string summary_end;
  };
  const std::string friction_summary =
      "           total energy    = 5.6000000E+01\n"
      "           friction energy = 7.5000000E-01\n\n\n\n";
  const std::string plain_summary = "           total energy    = 5.6000000E+01\n\n\n\n";
  // There is one interface, so only a list of one flag fits: {1} turns the transducer column on,
  // while {1, 0} and the absent entry leave it off. With transducers but no friction, the friction
  // column stays blank instead of closing up, so the flag keeps its position on the line.
  const Case cases[] = {
      {true, {1}, "    frictional  transducer\n\n",
       "         5   1.0000E+00   2.0000E+01                               1.2500E-01       1\n",
       friction_summary},
      {true, {1, 0}, "    frictional\n\n",
       "         5   1.0000E+00   2.0000E+01                               1.2500E-01\n",
       friction_summary},
      {false, {1}, "                transducer\n\n",
       "         5   1.0000E+00   2.0000E+01                                                1\n",
       plain_summary},
      {false, {}, "\n\n", "         5   1.0000E+00   2.0000E+01\n", plain_summary},
  };
  for (const Case &c : cases) {
    // The heading ends differ between all four cases, so this text identifies the failing one.
    SCOPED_TRACE(c.heading_end);
    std::vector<Entry> e = testdb::title_entries("/sleout/metadata", "test run", "T1");
    e.push_back({"/sleout/metadata/ids", ints({5})});
    e.push_back({"/sleout/metadata/single_sided", ints({0})});
    if (!c.transducers.empty())
      e.push_back({"/sleout/metadata/is_transducer", ints(c.transducers)});
    std::string expected = kTitle + "\n\n";  // a legend call without rows
    for (int s = 1; s <= 2; ++s) {
      const std::string d = state_dir("sleout", s) + "/";
      // Time, cycle and the other values are the same in both states, so both expected blocks are
      // identical, even in the cases where only state 2 stores friction.
      e.push_back({d + "time", reals({0.5f})});
      e.push_back({d + "cycle", ints({7})});
      e.push_back({d + "slave", reals({1})});
      e.push_back({d + "master", reals({20})});
      e.push_back({d + "total_slave", reals({6})});
      e.push_back({d + "total_master", reals({50})});
      e.push_back({d + "total_energy", reals({56})});
      // Friction values in the second state count only when the first state has them.
      if (c.friction_in_first_state || s == 2) {
        e.push_back({d + "total_friction", reals({0.75f})});
        e.push_back({d + "friction_energy", reals({0.125f})});
      }
      expected += "\n\n\n contact interface energy file, time= 5.0000000E-01\n"
                  "    #            slave       master        cycle=             7" +
                  c.heading_end + c.row +
                  "\n summary   total slave side= 6.0000000E+00\n"
                  "           total mastr side= 5.0000000E+01\n" +
                  c.summary_end;
    }
    EXPECT_EQ(testdb::KindRun().convert(m2t::translate_sleout, "sleout", e), expected);
  }
}

// Without interfaces, an "is_transducer" with no flags fits them, and so does an absent one: the
// transducer column is on, and each state is its heading and its summary.
TEST(Sleout, WithoutInterfacesTheTransducerColumnIsOn) {
  // The absent entry is accepted here but turns the column off in the last case of
  // FrictionAndTransducerColumns. The difference is the interface count: an absent list counts as
  // zero flags, which matches zero interfaces but not one.
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored);
    std::vector<Entry> e = testdb::title_entries("/sleout/metadata", "test run", "T1");
    e.push_back({"/sleout/metadata/ids", ints({})});
    e.push_back({"/sleout/metadata/single_sided", ints({})});
    if (stored) e.push_back({"/sleout/metadata/is_transducer", ints({})});
    const std::string d = state_dir("sleout", 1) + "/";
    e.push_back({d + "time", reals({0.5f})});
    e.push_back({d + "cycle", ints({7})});
    // The slave array is present but empty, and no master array is stored. The state still counts
    // as complete, since no double-sided interface needs a master value.
    e.push_back({d + "slave", reals({})});
    e.push_back({d + "total_slave", reals({6})});
    e.push_back({d + "total_master", reals({50})});
    e.push_back({d + "total_energy", reals({56})});
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_sleout, "sleout", e),
              kTitle + "\n\n" +
                  "\n\n\n contact interface energy file, time= 5.0000000E-01\n"
                  "    #            slave       master        cycle=             7"
                  "                transducer\n\n"
                  "\n summary   total slave side= 6.0000000E+00\n"
                  "           total mastr side= 5.0000000E+01\n"
                  "           total energy    = 5.6000000E+01\n\n\n\n");
    // One reported state confirms that a state without rows is counted like any other.
    EXPECT_EQ(run.console(), run.messages("Extracting SLEOUT data", "sleout", 1));
  }
}

// Once the first state has friction values, a state without them ends the file like any other
// missing variable.
TEST(Sleout, AStateLackingAVariableEndsTheFileBeforeIt) {
  // "master" is required here because interfaces 2 and 3 are double-sided, and the two friction
  // variables because state 1 stores them.
  for (const char *variable :
       {"time", "cycle", "slave", "master", "total_energy", "total_friction", "friction_energy"})
    expect_end_at_missing(kSleout, sleout_metadata(), add_sleout_state, variable,
                          kTitle + kLegend + sleout_state(" 5.0000000E-01", "           100"));
}

}  // namespace
