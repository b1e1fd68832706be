// constraint_forces_test.cpp -- tochar2, the fixed-width number formatter; translate_spcforc
// (forces and moments merged by node) and translate_swforc (one line per constraint, a layout per
// type, optional columns).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/kind_run.h"
#include "translate/kinds/tochar2.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::ints;
using testdb::reals;
using testdb::state_dir;

// The title lines of the metadata of the spcforc and swforc tests: "test run", version T1.
const std::string kTitle = testdb::title_text("test run", "T1");

// ---------------------------------------------------------------------------------------------
// tochar2

struct Fitted {
  // One case: the arguments of tochar2 and the exact text expected, leading blanks included.
  int width;
  float value;
  const char *text;
};

void expect_fitted(const std::vector<Fitted> &cases) {
  for (const Fitted &c : cases) {
    // c_str() and view() are both checked, so the terminated text and the stored length have to
    // agree.
    const m2t::FittedNumber n = m2t::tochar2(c.width, c.value);
    EXPECT_EQ(std::string(n.c_str()), c.text) << "tochar2(" << c.width << ", " << c.value << ")";
    EXPECT_EQ(n.view(), c.text);
  }
}

TEST(Tochar2, DocumentedExamples) {
  // Trailing zeros go, but one decimal stays ("12.5", "0.5"). 123456 fills seven columns with its
  // point, while 1234567 would need eight and turns to exponent form. 0.99999 needs seven
  // characters, yet at width 7 it is rounded to 1.0 and only at width 8 keeps its decimals.
  expect_fitted({
      {7, 0.0f, "    0.0"},
      {7, -0.0f, "    0.0"},
      {7, 0.5f, "    0.5"},
      {7, -0.5f, "   -0.5"},
      {7, 12.5f, "   12.5"},
      {7, 123456.0f, "123456."},
      {7, 1234567.0f, "1.235E6"},
      {7, 100000.0f, "  1.0E5"},
      {7, 0.001f, " 1.0E-3"},
      {7, 0.99999f, "    1.0"},
      {8, 0.99999f, " 0.99999"},
  });
}

TEST(Tochar2, ExponentForms) {
  // The exponent has no padding zero and no plus sign. At width 7, "E-2" leaves four columns for
  // the mantissa, so 0.012345 becomes "1.23" + "E-2"; a positive exponent such as "E38" also takes
  // three.
  expect_fitted({
      {7, 0.012345f, "1.23E-2"},  // below 0.1: exponent form, three columns of exponent
      {7, -0.001f, "-1.0E-3"},
      {7, 1e-20f, "1.0E-20"},  // 9.99999968E-21 rounds up into the next exponent
      {7, 3e38f, " 3.0E38"},
      {8, 0.002f, "  2.0E-3"},
  });
}

// The plain form leaves no column for a minus sign in its count of decimals, and a rounding carry
// adds a digit in front: such a text is formatted again with one decimal fewer (and in exponent
// form once none is left), so that it keeps its width.
TEST(Tochar2, NegativeAndCarriedValuesKeepTheirWidth) {
  // "-12345." just fills seven columns; -123456 would need eight, so it becomes "-1.23E5". For the
  // carry, 9.999999 turns into "10.0" and -99.99999 into "-100.0", each one digit longer before
  // the point.
  expect_fitted({
      {7, -12.5f, "  -12.5"},
      {7, -12345.0f, "-12345."},
      {7, -99.99999f, " -100.0"},
      {7, -123456.0f, "-1.23E5"},
      {8, -1234.5f, " -1234.5"},
      {7, 9.999999f, "   10.0"},
  });
}

TEST(Tochar2, ValuesThatAreNoNumbersOrDoNotFit) {
  // Infinities and NaN are right-aligned like numbers. At width 3 a short plain number still fits,
  // but 1e10 does not, and the field is filled with asterisks.
  expect_fitted({
      {7, std::numeric_limits<float>::infinity(), "    inf"},
      {7, -std::numeric_limits<float>::infinity(), "   -inf"},
      {7, std::numeric_limits<float>::quiet_NaN(), "    nan"},
      {3, 1e10f, "***"},  // no room for any exponent form
      {3, 5.0f, "5.0"},
  });
}

// Every finite value, at every width from 7 up, comes out in exactly that many characters and
// reads back as (roughly) the value: no exponent off by one, no column lost or added.
TEST(Tochar2, EveryValueFillsItsWidth) {
  // Mantissas just below a power of ten are the ones that rounding carries into another digit or
  // exponent.
  const float mantissas[] = {1.0f, 1.5f, 2.25f, 4.99999f, 9.5f, 9.99999f, 9.999999f, 0.999999f};
  for (int width = 7; width <= 31; ++width) {
    // The exponents span the range of float, from the smallest subnormal numbers to just below the
    // maximum of about 3.4E38.
    for (int e = -45; e <= 38; ++e) {
      for (float mantissa : mantissas) {
        for (float sign : {1.0f, -1.0f}) {
          // The product can overflow to infinity at exponent 38, for instance with mantissa 9.5;
          // the next line skips such values.
          const float v = sign * mantissa * static_cast<float>(std::pow(10.0, e));
          if (!std::isfinite(v) || v == 0) continue;
          // Tests the value with its two neighbours in float. The target 2 * v has the sign of v,
          // so the last one lies further from zero for negative values too.
          for (float value : {v, std::nextafter(v, 0.0f), std::nextafter(v, 2 * v)}) {
            // A neighbour can leave the range even if v is in it: below the smallest subnormal
            // comes zero, above the largest float infinity.
            if (value == 0 || !std::isfinite(value)) continue;
            const m2t::FittedNumber n = m2t::tochar2(width, value);
            // ASSERT ends the test at the first failure, which avoids a flood of messages from the
            // nested loops.
            ASSERT_EQ(n.view().size(), static_cast<size_t>(width))
                << "tochar2(" << width << ", " << value << ") = \"" << n.c_str() << '"';
            // The bound of half the value leaves room for rounding in a narrow field but catches a
            // wrong exponent: a text ten times too small is off by 0.9 of the value, one ten times
            // too large by 9 times.
            const double back = std::strtod(n.c_str(), nullptr);
            ASSERT_LT(std::fabs(back - value), 0.5 * std::fabs(value))
                << "tochar2(" << width << ", " << value << ") = \"" << n.c_str() << '"';
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// spcforc

const std::string kSpcHeading =
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        1     set A\n"
    "{END LEGEND}\n\n"
    " single point constraint forces\n\n";

// Forces at nodes 1, 5 and 9, moments at 5 and 7.
std::vector<Entry> spcforc_metadata() {
  // Node 5 is in both lists, and moment node 7 lies between force nodes 5 and 9, so the output can
  // only be right if the two lists are merged by node id.
  std::vector<Entry> e = testdb::title_entries("/spcforc/metadata", "test run", "T1");
  e.push_back({"/spcforc/metadata/force_ids", ints({1, 5, 9})});
  e.push_back({"/spcforc/metadata/moment_ids", ints({5, 7})});
  // Parallel to force_ids, as spc_mids is to moment_ids. Node 5 therefore has set id 20 on its
  // force line and 40 on its moment line.
  e.push_back({"/spcforc/metadata/spc_ids", ints({10, 20, 30})});
  e.push_back({"/spcforc/metadata/spc_mids", ints({40, 50})});
  e.push_back({"/spcforc/metadata/legend_ids", ints({1})});
  e.push_back({"/spcforc/metadata/legend", testdb::chars("set A")});
  return e;
}

// A state whose values are scale times 1, 2, 3, ...
void add_spcforc_state(std::vector<Entry> &e, int s, float time, float scale) {
  const std::string d = state_dir("spcforc", s) + "/";
  // Takes the list by value and scales its own copy. The time is passed to reals directly and is
  // not scaled.
  auto values = [&](std::vector<float> v) {
    for (float &x : v) x *= scale;
    return reals(v);
  };
  e.push_back({d + "time", reals({time})});
  // Three values for the three force nodes; the moment arrays further down have two.
  e.push_back({d + "x_force", values({1, 2, 3})});
  e.push_back({d + "y_force", values({4, 5, 6})});
  e.push_back({d + "z_force", values({7, 8, 9})});
  e.push_back({d + "x_moment", values({10, 11})});
  e.push_back({d + "y_moment", values({12, 13})});
  e.push_back({d + "z_moment", values({14, -15})});
  // The x and y resultants equal the sums of the forces (1 + 2 + 3 = 6, 4 + 5 + 6 = 15), but z is
  // -24 where the sum is 24. The expected text shows -24, so the resultants must come from the
  // database and not be added up.
  e.push_back({d + "x_resultant", values({6})});
  e.push_back({d + "y_resultant", values({15})});
  e.push_back({d + "z_resultant", values({-24})});
}

// Scale 1. At node 5 the force line comes before the moment line, and the resultants close the
// state.
const std::string kSpcState1 =
    " output at time =   5.00000E-01\n"
    " node=       1 local x,y,z forces =    1.0000E+00    4.0000E+00    7.0000E+00  setid=      10\n"
    " node=       5 local x,y,z forces =    2.0000E+00    5.0000E+00    8.0000E+00  setid=      20\n"
    " node=       5 local x,y,z moments=    1.0000E+01    1.2000E+01    1.4000E+01  setid=      40\n"
    " node=       7 local x,y,z moments=    1.1000E+01    1.3000E+01   -1.5000E+01  setid=      50\n"
    " node=       9 local x,y,z forces =    3.0000E+00    6.0000E+00    9.0000E+00  setid=      30\n"
    "             force resultants   =    6.0000E+00    1.5000E+01   -2.4000E+01\n";
// Scale -2, so the signs turn: the z moment of node 7 is -15 * -2 = 30. This differs from state 1
// in all values, which shows that the arrays are read anew for each state.
const std::string kSpcState2 =
    " output at time =   1.00000E+00\n"
    " node=       1 local x,y,z forces =   -2.0000E+00   -8.0000E+00   -1.4000E+01  setid=      10\n"
    " node=       5 local x,y,z forces =   -4.0000E+00   -1.0000E+01   -1.6000E+01  setid=      20\n"
    " node=       5 local x,y,z moments=   -2.0000E+01   -2.4000E+01   -2.8000E+01  setid=      40\n"
    " node=       7 local x,y,z moments=   -2.2000E+01   -2.6000E+01    3.0000E+01  setid=      50\n"
    " node=       9 local x,y,z forces =   -6.0000E+00   -1.2000E+01   -1.8000E+01  setid=      30\n"
    "             force resultants   =   -1.2000E+01   -3.0000E+01    4.8000E+01\n";

TEST(Spcforc, ForcesAndMomentsMergedByNode) {
  std::vector<Entry> e = spcforc_metadata();
  add_spcforc_state(e, 1, 0.5f, 1);
  add_spcforc_state(e, 2, 1.0f, -2);
  testdb::KindRun run;
  const std::string text = run.convert(m2t::translate_spcforc, "spcforc", e);
  // The heading with the legend is written once for the file, while the time line belongs to each
  // state.
  EXPECT_EQ(text, kTitle + kSpcHeading + kSpcState1 + kSpcState2);
  EXPECT_EQ(run.console(), run.messages("Extracting SPCFORC data", "spcforc", 2));
}

TEST(Spcforc, OnlyMomentsAndNoSetIds) {
  // With the set id arrays removed as well, the lines show set id 0 instead of leaving the column
  // out.
  std::vector<Entry> e =
      testdb::without(spcforc_metadata(), "/spcforc/metadata/force_ids",
                      "/spcforc/metadata/spc_ids", "/spcforc/metadata/spc_mids");
  add_spcforc_state(e, 1, 0.5f, 1);
  // Without forces the force arrays are not read: they may be absent.
  e = testdb::without(e, "/spcforc/d000001/x_force", "/spcforc/d000001/y_force",
                      "/spcforc/d000001/z_force");
  // The resultants are still read and printed, although no force line precedes them.
  EXPECT_EQ(testdb::KindRun().convert(m2t::translate_spcforc, "spcforc", e),
            kTitle + kSpcHeading +
                " output at time =   5.00000E-01\n"
                " node=       5 local x,y,z moments=    1.0000E+01    1.2000E+01    1.4000E+01  setid=       0\n"
                " node=       7 local x,y,z moments=    1.1000E+01    1.3000E+01   -1.5000E+01  setid=       0\n"
                "             force resultants   =    6.0000E+00    1.5000E+01   -2.4000E+01\n");
}

TEST(Spcforc, WithoutForcesAndMomentsNothingIsWritten) {
  testdb::KindRun run;
  // Removing both id lists leaves no node to report, even though the title, legend and set ids are
  // still there.
  run.convert(m2t::translate_spcforc, "spcforc",
              testdb::without(spcforc_metadata(), "/spcforc/metadata/force_ids",
                              "/spcforc/metadata/moment_ids"));
  EXPECT_FALSE(run.exists("spcforc"));
  EXPECT_EQ(run.console(), "");
}

TEST(Spcforc, AStateLackingAVariableEndsTheFileBeforeIt) {
  // One variable from each part of a state: the time, the forces, the moments and the resultants.
  for (const char *variable : {"time", "y_force", "z_moment", "z_resultant"}) {
    SCOPED_TRACE(variable);
    std::vector<Entry> e = spcforc_metadata();
    add_spcforc_state(e, 1, 0.5f, 1);
    add_spcforc_state(e, 2, 1.0f, -2);
    // A complete state after the gap, which must not be written either.
    add_spcforc_state(e, 3, 1.5f, 1);
    testdb::KindRun run;
    const std::string text =
        run.convert(m2t::translate_spcforc, "spcforc",
                    testdb::without(e, state_dir("spcforc", 2) + "/" + variable));
    // Nothing of state 2 may show, not even its time line, so the arrays have to be read before
    // the state is printed.
    EXPECT_EQ(text, kTitle + kSpcHeading + kSpcState1);
    EXPECT_EQ(run.console(), run.messages("Extracting SPCFORC data", "spcforc", 1));
  }
}

// ---------------------------------------------------------------------------------------------
// swforc

// Eight constraints: one of each type with a layout, an unknown type (9) and a second non-nodal
// constraint (type 4), which shows the second "emom" value.
std::vector<Entry> swforc_metadata() {
  std::vector<Entry> e = testdb::title_entries("/swforc/metadata", "test run", "T1");
  e.push_back({"/swforc/metadata/ids", ints({11, 12, 13, 14, 15, 16, 17, 18})});
  // Parallel to ids. Type 4 occurs at positions 5 and 8, and type 9 has no layout: its line ends
  // after the failure column, without a name or an id.
  e.push_back({"/swforc/metadata/types", ints({0, 1, 2, 3, 4, 6, 9, 4})});
  return e;
}

void add_swforc_state(std::vector<Entry> &e, int s, float time) {
  const std::string d = state_dir("swforc", s) + "/";
  e.push_back({d + "time", reals({time})});
  // The values follow the position, 1 to 8, and shear is the negative of axial, so a value taken
  // from the wrong constraint or array shows at once.
  e.push_back({d + "axial", reals({1, 2, 3, 4, 5, 6, 7, 8})});
  e.push_back({d + "shear", reals({-1, -2, -3, -4, -5, -6, -7, -8})});
  // The values 1 and 2 at positions 2, 7 and 8 are printed as the word "failure", the smaller ones
  // as numbers. Types 3 and 6 show four decimals ("0.7500"), the other types a shortened number
  // ("0.25").
  e.push_back({d + "failure", reals({0.5f, 1, 0.25f, 0.75f, 0, 0.125f, 2, 1})});
  // Only the last constraint has a nonzero failure time, and only its line gets the "failure
  // time=" text.
  e.push_back({d + "failure_time", reals({0, 0, 0, 0, 0, 0, 0, 0.25f})});
  // The zeros belong to the types whose lines have no length: 1, 4 and 9.
  e.push_back({d + "length", reals({1.5f, 0, 2.5f, 3.5f, 0, 4.5f, 0, 0})});
  // One value per constraint of type 4, not per constraint: position 5 takes 100 and position 8
  // takes 200. An index by position would run past the end.
  e.push_back({d + "emom", reals({100, 200})});
  e.push_back({d + "resultant_moment", reals({10, 20, 30, 40, 50, 60, 70, 80})});
  e.push_back({d + "torsion", reals({11, 12, 13, 14, 15, 16, 17, 18})});
  // These four arrays have a value for each constraint, but only the spotweld beam at position 3
  // prints them.
  e.push_back({d + "fp1", reals({0, 0, 0.5f, 0, 0, 0, 0, 0})});
  e.push_back({d + "fn1", reals({0, 0, -0.5f, 0, 0, 0, 0, 0})});
  e.push_back({d + "fp2", reals({0, 0, 0.25f, 0, 0, 0, 0, 0})});
  e.push_back({d + "fn2", reals({0, 0, -0.25f, 0, 0, 0, 0, 0})});
  // For the solid spotweld at position 4 this pair replaces the moment and torsion columns: 0.5 in
  // seven columns after "fcmx=", 0.002 in eight after "t=".
  e.push_back({d + "max_failure", reals({0, 0, 0, 0.5f, 0, 0, 0, 0})});
  e.push_back({d + "max_failure_time", reals({0, 0, 0, 0.002f, 0, 0, 0, 0})});
}

// Has no newline at its end, because kSwFpHeading may continue the line.
const std::string kSwHeading =
    "\n constraint #      axial        shear         time  failure                                "
    "       length  rslt moment      torsion";
const std::string kSwFpHeading = "          fp1          fn1          fp2          fn2";

// The lines of a state of add_swforc_state with every optional column, at the time given as
// its %13.5E text.
std::string swforc_full_state(const std::string &t) {
  // The first column is the position of the constraint, while its id follows the name of the type.
  // The text t fills its column with its own leading blanks, so it is joined without a separator.
  // In the beam line the torsion column is left blank, to keep the fp and fn values under their
  // headings.
  return kSwHeading + kSwFpHeading + "\n" +
         "          1  1.00000E+00 -1.00000E+00" + t +
         "      0.5    constraint/weld  ID       11  1.50000E+00  1.00000E+01\n" +
         "          2  2.00000E+00 -2.00000E+00" + t + "  failure    generalized weld ID       12\n" +
         "          3  3.00000E+00 -3.00000E+00" + t +
         "     0.25    spotweld beam  ID         13  2.50000E+00  3.00000E+01"
         "               5.00000E-01 -5.00000E-01  2.50000E-01 -2.50000E-01\n" +
         "          4  4.00000E+00 -4.00000E+00" + t +
         "   0.7500    spotweld solid ID         14  3.50000E+00 fcmx=    0.5 t=  2.0E-3\n" +
         "          5  5.00000E+00 -5.00000E+00" + t +
         "      0.0    nonnodal cnst  ID         15                               1.00000E+02\n" +
         "          6  6.00000E+00 -6.00000E+00" + t +
         "   0.1250    spotweld assmy ID         16  4.50000E+00  6.00000E+01  1.60000E+01\n" +
         "          7  7.00000E+00 -7.00000E+00" + t + "  failure    \n" +
         "          8  8.00000E+00 -8.00000E+00" + t +
         "  failure    nonnodal cnst  ID         18  failure time=  2.5000E-01    2.00000E+02\n";
}

TEST(Swforc, EveryTypeWithEveryOptionalColumn) {
  std::vector<Entry> e = swforc_metadata();
  add_swforc_state(e, 1, 0.5f);
  add_swforc_state(e, 2, 1.0f);
  testdb::KindRun run;
  const std::string text = run.convert(m2t::translate_swforc, "swforc", e);
  // The column heading is repeated at the start of each state.
  EXPECT_EQ(text, kTitle + swforc_full_state("  5.00000E-01") + swforc_full_state("  1.00000E+00"));
  EXPECT_EQ(run.console(), run.messages("Extracting SWFORC data", "swforc", 2));
}

// The first state decides the optional columns: without them there, later states that hold them
// are written without them too. Non-nodal constraints without "emom" values show none.
TEST(Swforc, OptionalColumnsAbsentFromTheFirstState) {
  std::vector<Entry> e = swforc_metadata();
  add_swforc_state(e, 1, 0.5f);
  const std::string d = state_dir("swforc", 1) + "/";
  // Of the fp and fn arrays only fp1 is removed, and of the maximum failure pair only max_failure.
  // The columns of both sets still vanish, so those two arrays decide for the rest.
  e = testdb::without(e, d + "emom", d + "resultant_moment", d + "torsion", d + "fp1",
                      d + "max_failure");
  // State 2 holds all the arrays, yet its expected text has the same layout as that of state 1.
  add_swforc_state(e, 2, 1.0f);
  // Spotweld lines end in 13 blanks, the width of the missing resultant moment, whereas the
  // constraint/weld line simply stops after the length. With max_failure gone, the solid spotweld
  // has no "fcmx=" text either.
  auto state = [](const std::string &t) {
    return kSwHeading + "\n" +
           "          1  1.00000E+00 -1.00000E+00" + t +
           "      0.5    constraint/weld  ID       11  1.50000E+00\n" +
           "          2  2.00000E+00 -2.00000E+00" + t +
           "  failure    generalized weld ID       12\n" +
           "          3  3.00000E+00 -3.00000E+00" + t +
           "     0.25    spotweld beam  ID         13  2.50000E+00             \n" +
           "          4  4.00000E+00 -4.00000E+00" + t +
           "   0.7500    spotweld solid ID         14  3.50000E+00             \n" +
           "          5  5.00000E+00 -5.00000E+00" + t + "      0.0    nonnodal cnst  ID         15\n" +
           "          6  6.00000E+00 -6.00000E+00" + t +
           "   0.1250    spotweld assmy ID         16  4.50000E+00             \n" +
           "          7  7.00000E+00 -7.00000E+00" + t + "  failure    \n" +
           "          8  8.00000E+00 -8.00000E+00" + t +
           "  failure    nonnodal cnst  ID         18  failure time=  2.5000E-01\n";
  };
  testdb::KindRun run;
  const std::string text = run.convert(m2t::translate_swforc, "swforc", e);
  EXPECT_EQ(text, kTitle + state("  5.00000E-01") + state("  1.00000E+00"));
  EXPECT_EQ(run.console(), run.messages("Extracting SWFORC data", "swforc", 2));
}

// A state without "failure" takes the integer "failure_flag"; without "length", zeros; without
// "resultant_moment", the column is gone from there on.
TEST(Swforc, FallbacksOfAState) {
  std::vector<Entry> e = testdb::title_entries("/swforc/metadata", "test run", "T1");
  e.push_back({"/swforc/metadata/ids", ints({11, 14})});
  e.push_back({"/swforc/metadata/types", ints({0, 3})});
  for (int s = 1; s <= 3; ++s) {
    const std::string d = state_dir("swforc", s) + "/";
    e.push_back({d + "time", reals({0.5f * static_cast<float>(s)})});
    e.push_back({d + "axial", reals({1, 4})});
    e.push_back({d + "shear", reals({-1, -4})});
    e.push_back({d + "failure_time", reals({0, 0})});
    e.push_back({d + "torsion", reals({11, 14})});
    // State 2 takes the fallbacks: it has the flag instead of failure, and neither length nor
    // resultant_moment. State 3 has all of them again.
    if (s == 2) {
      // The flag is printed through the same formats as failure: 0 gives "0.0" for type 0, and 1
      // gives "1.0000" for type 3.
      e.push_back({d + "failure_flag", ints({0, 1})});
      continue;
    }
    e.push_back({d + "failure", reals({0.5f, 0.75f})});
    e.push_back({d + "length", reals({1.5f, 3.5f})});
    e.push_back({d + "resultant_moment", reals({10, 40})});
  }
  const std::string heading = kSwHeading + "\n";
  // In state 2 the zero length is printed for the spotweld but not for the constraint/weld. In
  // state 3 the length is back, while the moment column stays blank although the array exists
  // again; torsion keeps its place behind the blank.
  EXPECT_EQ(testdb::KindRun().convert(m2t::translate_swforc, "swforc", e),
            kTitle + heading +
                "          1  1.00000E+00 -1.00000E+00  5.00000E-01      0.5    constraint/weld  ID       11  1.50000E+00  1.00000E+01\n"
                "          2  4.00000E+00 -4.00000E+00  5.00000E-01   0.7500    spotweld solid ID         14  3.50000E+00  4.00000E+01  1.40000E+01\n" +
                heading +
                "          1  1.00000E+00 -1.00000E+00  1.00000E+00      0.0    constraint/weld  ID       11\n"
                "          2  4.00000E+00 -4.00000E+00  1.00000E+00   1.0000    spotweld solid ID         14  0.00000E+00               1.40000E+01\n" +
                heading +
                "          1  1.00000E+00 -1.00000E+00  1.50000E+00      0.5    constraint/weld  ID       11  1.50000E+00\n"
                "          2  4.00000E+00 -4.00000E+00  1.50000E+00   0.7500    spotweld solid ID         14  3.50000E+00               1.40000E+01\n");
}

TEST(Swforc, AStateLackingAMandatoryVariableEndsTheFileBeforeIt) {
  // The last three are required only because state 1 has them: an optional set found there must be
  // complete in later states too. resultant_moment is not in the list, since its absence just
  // drops the column.
  const std::vector<std::vector<std::string>> cases = {
      {"time"}, {"axial"}, {"shear"}, {"failure"},  // without failure_flag either
      {"failure_time"}, {"emom"}, {"fn2"}, {"max_failure_time"},
  };
  for (const std::vector<std::string> &missing : cases) {
    SCOPED_TRACE(missing.front());
    std::vector<Entry> e = swforc_metadata();
    add_swforc_state(e, 1, 0.5f);
    add_swforc_state(e, 2, 1.0f);
    // Complete again, to show that the translator does not resume after the gap.
    add_swforc_state(e, 3, 1.5f);
    testdb::KindRun run;
    const std::string text = run.convert(
        m2t::translate_swforc, "swforc",
        testdb::without(e, state_dir("swforc", 2) + "/" + missing.front()));
    // State 2 leaves no trace, not even its column heading.
    EXPECT_EQ(text, kTitle + swforc_full_state("  5.00000E-01"));
    EXPECT_EQ(run.console(), run.messages("Extracting SWFORC data", "swforc", 1));
  }
}

TEST(Swforc, WithoutMetadataNothingIsWritten) {
  std::vector<Entry> e;
  // A complete state alone is not enough: without the ids and types there are no constraints to
  // list, so neither a file nor a message is produced.
  add_swforc_state(e, 1, 0.5f);
  testdb::KindRun run;
  run.convert(m2t::translate_swforc, "swforc", e);
  EXPECT_FALSE(run.exists("swforc"));
  EXPECT_EQ(run.console(), "");
}

}  // namespace
