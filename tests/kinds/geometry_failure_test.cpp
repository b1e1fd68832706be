// geometry_failure_test.cpp -- translate_defgeo in both layouts (chosen by KEVO_DEFGEO), with its
// state labels and console messages, and translate_dcfail with and without the force columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::arrays;

// The title lines of the metadata of these tests.
const std::string kTitleLines = testdb::title_text("kind test");

// ---- defgeo

// Sets KEVO_DEFGEO (or unsets it, for nullopt) for the life of the object.
class DefgeoChoice {
 public:
  // Overwrites any value inherited from the shell that runs the tests, and nullopt removes it, so
  // a case sees exactly the setting it names. An empty string is still set, as a variable without
  // text, which is a different case from an unset one.
  explicit DefgeoChoice(std::optional<std::string> value) {
    if (value)
      setenv("KEVO_DEFGEO", value->c_str(), 1);
    else
      unsetenv("KEVO_DEFGEO");
  }
  // Unsets the variable instead of bringing back what it held before. A second object must
  // therefore not be made within the life of another: its end would take away the outer choice as
  // well.
  ~DefgeoChoice() { unsetenv("KEVO_DEFGEO"); }
};

// Nodes 10 and 20, displaced by (0.5, -1.5, 3) and (0.001, 1234.5, 0), in every state.
std::vector<Entry> displacements(int number, bool with_max = true) {
  const std::string dir = testdb::state_dir("defgeo", number) + "/";
  std::vector<Entry> e = {{dir + "x_displacement", testdb::reals({0.5f, 0.001f})},
                          {dir + "y_displacement", testdb::reals({-1.5f, 1234.5f})},
                          {dir + "z_displacement", testdb::reals({3.0f, 0.0f})}};
  // The maximum is a fixed 3.5, not worked out from the displacements, whose y reaches 1234.5. It
  // is the first number of the Chrysler text, 3.5000000E+00, and has no place in the ZORVANE text.
  if (with_max) e.push_back({dir + "max_displacement", testdb::reals({3.5f})});
  return e;
}

// States are numbered from 1 without gaps; with 0 states the database holds the node ids and
// nothing else.
std::vector<Entry> defgeo_database(int states) {
  std::vector<Entry> e = {{"/defgeo/metadata/ids", testdb::ints({10, 20})}};
  for (int s = 1; s <= states; ++s) e += displacements(s);
  return e;
}

// The label must have four characters, since the four blanks before it fill up a field of eight.
// The node lines repeat the values of displacements(), so the two have to change together; seven
// decimals keep 1234.5 whole as 1.2345000E+03.
std::string chrysler_state(const std::string &label) {
  return "$DISPLACEMENTS\n\n\n\n    " + label + "       2    " + label + "       0    " + label +
         "       1       3       1       1\n"
         "   3.5000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00\n"
         "      10   5.0000000E-01  -1.5000000E+00   3.0000000E+00\n"
         "      20   1.0000000E-03   1.2345000E+03   0.0000000E+00\n";
}
std::string zorvane_state(const std::string &label) {
  return "  6000     1  " + label + std::string(46, ' ') +
         "       2\n"
         "      10     0.5    -1.5       3\n"
         "      20   0.001 1.2e+03       0\n";
}
// The $LABEL header stands once, before the first state. State s is labelled 999 + s, so states 1
// to 3 carry 1000, 1001 and 1002.
const std::string kChryslerFile = "$LABEL\nKV      TRELIX              89P1\n" +
                                  chrysler_state("1000") + chrysler_state("1001") +
                                  chrysler_state("1002");
const std::string kZorvaneFile =
    zorvane_state("1000") + zorvane_state("1001") + zorvane_state("1002");

TEST(Defgeo, TheEnvironmentChoosesTheLayout) {
  struct Case {
    std::optional<std::string> value;
    bool chrysler;
  };
  // The cases fit a choice by the first character: c, C or 1 gives Chrysler whatever follows, as
  // "10" and "Chrysler" show, and the other values, like no value at all, give ZORVANE.
  const Case cases[] = {{std::nullopt, false}, {"", false},        {"c", true},
                        {"Chrysler", true},    {"1", true},        {"10", true},
                        {"0", false},          {"x", false},       {"zorvane", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    // Has to exist before convert runs. It ends with each pass of the loop, so no setting carries
    // over into the next case.
    DefgeoChoice choice(c.value);
    testdb::KindRun run;
    run.convert(m2t::translate_defgeo, defgeo_database(3));
    EXPECT_EQ(run.output("defgeo"), c.chrysler ? kChryslerFile : kZorvaneFile);
    // The progress text and the open message share a line; the layout is named once.
    EXPECT_EQ(run.console(), "Extracting DEFGEO data - " + run.writing("defgeo") +
                                 (c.chrysler ? "Chrysler format\n" : "ZORVANE format\n") +
                                 testdb::KindRun::extracted(3));
  }
}

// State 2 lacks nothing but its maximum and state 3 is complete, yet neither may appear: the
// conversion stops at the gap rather than skipping over it. This holds for the ZORVANE layout too,
// although its text does not show the maximum.
TEST(Defgeo, AStateLackingItsMaximumEndsTheFile) {
  for (bool chrysler : {false, true}) {
    DefgeoChoice choice(chrysler ? "C" : "Z");
    testdb::KindRun run;
    std::vector<Entry> db = defgeo_database(1);
    db += displacements(2, false);
    db += displacements(3);
    run.convert(m2t::translate_defgeo, db);
    EXPECT_EQ(run.output("defgeo"),
              chrysler ? "$LABEL\nKV      TRELIX              89P1\n" + chrysler_state("1000")
                       : zorvane_state("1000"));
    EXPECT_EQ(run.console(), "Extracting DEFGEO data - " + run.writing("defgeo") +
                                 (chrysler ? "Chrysler format\n" : "ZORVANE format\n") +
                                 testdb::KindRun::extracted(1));
  }
}

// Although "c" asks for Chrysler, not even the $LABEL header is expected: the header and the
// layout name both wait for a first state. The count of 0 is still reported.
TEST(Defgeo, WithoutStatesTheLayoutIsNotNamed) {
  DefgeoChoice choice("c");
  testdb::KindRun run;
  run.convert(m2t::translate_defgeo, defgeo_database(0));
  EXPECT_EQ(run.output("defgeo"), "");
  EXPECT_EQ(run.console(),
            "Extracting DEFGEO data - " + run.writing("defgeo") + testdb::KindRun::extracted(0));
}

// ---- dcfail

const std::vector<std::string> kTerms = {"area",        "bending_term", "effective_strain_rate",
                                         "failure_function", "normal_term", "shear_term",
                                         "area_sol"};
// In the order of the last four columns of the text: 8, 9, 10 and 11 for connection 7001, and half
// more each for 7002.
const std::vector<std::string> kForces = {"axial_force", "shear_force", "torsional_moment",
                                          "bending_moment"};

// Connections 7001 (type 1) and 7002 (type 2): term k holds k + 1 + 0.5·connection, force k
// holds k + 8 + 0.5·connection. A name in left_out is not written.
std::vector<Entry> failure_state(int number, const std::string &left_out = "") {
  // The terms and forces do not depend on the state number, so in the expected text only the time,
  // 0.5 times the number, tells complete states apart.
  const std::string dir = testdb::state_dir("dcfail", number) + "/";
  std::vector<Entry> e = {{dir + "time", testdb::reals({0.5f * number})}};
  e += arrays(dir, kTerms, 2, [](int k, int i) { return k + 1 + 0.5f * i; });
  e += arrays(dir, kForces, 2, [](int k, int i) { return k + 8 + 0.5f * i; });
  // Compares whole paths, so leaving out "area" would keep "area_sol", whose name begins the same
  // way.
  std::erase_if(e, [&](const Entry &entry) { return entry.path == dir + left_out; });
  return e;
}

// The state numbers are already part of the paths in each list; the position of a list in states
// does not set them.
std::vector<Entry> failure_database(const std::vector<std::vector<Entry>> &states) {
  std::vector<Entry> e = testdb::title_entries("/dcfail/metadata", "kind test");
  e.push_back({"/dcfail/metadata/ids", testdb::ints({7001, 7002})});
  e.push_back({"/dcfail/metadata/type", testdb::ints({1, 2})});
  for (const std::vector<Entry> &s : states) e += s;
  return e;
}

std::string failure_block(const std::string &time, bool forces) {
  const std::string f1 = forces ? "  8.00000E+00  9.00000E+00  1.00000E+01  1.10000E+01" : "";
  const std::string f2 = forces ? "  8.50000E+00  9.50000E+00  1.05000E+01  1.15000E+01" : "";
  return "\n define connection failure, time=" + time +
         "\n    ele_id    con_id    fail_func       normal  "
         "    bending        shear         area     area_sol   eff_e_rate" +
         (forces ? "  axial force  shear force  torsion mom  bending mom" : "") +
         "\n"
         "      7001         1  4.00000E+00  5.00000E+00  2.00000E+00  6.00000E+00  1.00000E+00"
         "  7.00000E+00  3.00000E+00" +
         f1 +
         "\n"
         "      7002         2  4.50000E+00  5.50000E+00  2.50000E+00  6.50000E+00  1.50000E+00"
         "  7.50000E+00  3.50000E+00" +
         f2 + "\n";
}

// One missing force takes all four columns from state 2, heading included, and state 3 has them
// again: the choice is made anew for each state.
TEST(Dcfail, ForceColumnsOnlyInStatesWithAllFourForces) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_dcfail, "dcfail",
                        failure_database({failure_state(1), failure_state(2, "torsional_moment"),
                                          failure_state(3)})),
            kTitleLines + failure_block("  5.00000E-01", true) +
                failure_block("  1.00000E+00", false) + failure_block("  1.50000E+00", true));
  EXPECT_EQ(run.console(), run.messages("Extracting DCFAIL data", "dcfail", 3));
}

TEST(Dcfail, EveryForceIsReadEvenAfterOneIsMissing) {
  // Forces stored as integers cannot be read as reals: each such read prints the library's
  // refusal, also after an absent force, and the state has no force columns.
  const std::string refusal = "VIRAR Error: cannot convert between real and integer types\n";
  struct Case {
    std::vector<std::string> absent, integers;
    int refusals;
  };
  // The refusals count the integer forces, not the absent ones, which print nothing. In the last
  // case bending_moment, the fourth force, is still read after two absent ones.
  const Case cases[] = {
      {{"axial_force"}, {"shear_force"}, 1},
      {{}, {"shear_force", "bending_moment"}, 2},
      {{"axial_force", "torsional_moment"}, {"bending_moment"}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.refusals);
    std::vector<Entry> second = failure_state(2);
    const std::string dir = testdb::state_dir("dcfail", 2) + "/";
    for (const std::string &name : c.absent) testdb::replace_entry(second, dir + name);
    for (const std::string &name : c.integers)
      testdb::replace_entry(second, dir + name, testdb::ints({1, 2}));
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_dcfail, "dcfail",
                          failure_database({failure_state(1), second, failure_state(3)})),
              kTitleLines + failure_block("  5.00000E-01", true) +
                  failure_block("  1.00000E+00", false) + failure_block("  1.50000E+00", true));
    std::string refusals;
    for (int i = 0; i < c.refusals; ++i) refusals += refusal;
    // The refusals fall between the writing message and the count because the states are read once
    // the file is open. All 3 states count as extracted, since a force that cannot be read does
    // not end the file.
    EXPECT_EQ(run.console(), "Extracting DCFAIL data\n" + run.writing("dcfail") + refusals +
                                 run.extracted(3));
  }
}

// Nothing of state 2 may show, not even its heading with the time, so a state has to be read
// completely before its first line is written.
TEST(Dcfail, AStateLackingATermEndsTheFile) {
  for (const char *missing : {"time", "area_sol", "failure_function"}) {
    SCOPED_TRACE(missing);
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_dcfail, "dcfail",
                          failure_database({failure_state(1), failure_state(2, missing)})),
              kTitleLines + failure_block("  5.00000E-01", true));
    EXPECT_EQ(run.console(), run.messages("Extracting DCFAIL data", "dcfail", 1));
  }
}

TEST(Dcfail, WithoutConnectionsEveryStateHasTheForceColumns) {
  // No connections: each of the four force reads returns its 0 elements, present or not, so the
  // force columns are on in both states.
  testdb::KindRun run;
  std::vector<Entry> db = testdb::title_entries("/dcfail/metadata", "kind test");
  db.push_back({"/dcfail/metadata/ids", testdb::ints({})});
  db.push_back({"/dcfail/metadata/type", testdb::ints({})});
  // State 1 has no forces and state 2 has empty ones. Both give 0 elements for 0 connections,
  // which counts as complete, whereas an absent force among two connections gives 0 of 2.
  for (int number : {1, 2}) {
    const std::string dir = testdb::state_dir("dcfail", number) + "/";
    db.push_back({dir + "time", testdb::reals({0.5f * number})});
    for (const std::string &name : kTerms) db.push_back({dir + name, testdb::reals({})});
    if (number == 2)
      for (const std::string &name : kForces) db.push_back({dir + name, testdb::reals({})});
  }
  // Spelled out here because failure_block adds the rows of 7001 and 7002, and this text must end
  // after the heading.
  const std::string heading =
      "\n    ele_id    con_id    fail_func       normal  "
      "    bending        shear         area     area_sol   eff_e_rate";
  const std::string forces = "  axial force  shear force  torsion mom  bending mom\n";
  EXPECT_EQ(run.convert(m2t::translate_dcfail, "dcfail", db),
            kTitleLines + "\n define connection failure, time=  5.00000E-01" + heading + forces +
                "\n define connection failure, time=  1.00000E+00" + heading + forces);
}

}  // namespace
