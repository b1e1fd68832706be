// glstat_test.cpp -- translate_glstat: the glstat file of databases whose states carry every
// variable, lack optional ones (their lines are left out) or lack mandatory ones (the file ends
// there), and the variations of the time-step line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::Value;

// One variable of a state and the text its value gives in the file.
struct Line {
  // Name of the variable inside the state directory; empty for text that has no entry in the
  // database.
  std::string variable;
  Value value;
  // Empty when the value is printed as part of another variable's line, as for the three ts_
  // variables, whose values appear in the line of "cycle".
  std::string text;
};

// A state with every variable. The time-step line belongs to "cycle" (with ts_eltype 2, a beam,
// ts_element 345 and ts_part 6); the closing asterisks belong to no variable.
std::vector<Line> full_state() {
  // The lines stand in the order of the file, which text_before relies on to cut the text at a
  // variable. "cycle" has to stay first, because the time-step tests replace the text of the front
  // line. Each call builds a new vector, so tests can change theirs freely.
  return {
      {"cycle", testdb::ints({1200}),
       "\n\n dt of cycle    1200 is controlled by beam       345 of part         6\n"},
      {"ts_eltype", testdb::ints({2}), ""},
      {"ts_element", testdb::ints({345}), ""},
      {"ts_part", testdb::ints({6}), ""},
      {"time", testdb::reals({0.5f}), " time...........................   5.00000E-01\n"},
      {"time_step", testdb::reals({0.25f}), " time step......................   2.50000E-01\n"},
      {"kinetic_energy", testdb::reals({1000.0f}),
       " kinetic energy.................   1.00000E+03\n"},
      {"internal_energy", testdb::reals({250.0f}),
       " internal energy................   2.50000E+02\n"},
      {"stonewall_energy", testdb::reals({1.5f, 2.5f, -3.5f}),
       " stonewall energy...............   1.50000E+00 wall# 1\n"
       " stonewall energy...............   2.50000E+00 wall# 2\n"
       " stonewall energy...............  -3.50000E+00 wall# 3\n"},
      {"rb_stopper_energy", testdb::reals({4.0f}),
       " rigid body stopper energy......   4.00000E+00\n"},
      {"spring_and_damper_energy", testdb::reals({8.0f}),
       " spring and damper energy.......   8.00000E+00\n"},
      {"joint_internal_energy", testdb::reals({16.0f}),
       " joint internal energy..........   1.60000E+01\n"},
      {"hourglass_energy", testdb::reals({32.0f}),
       " hourglass energy ..............   3.20000E+01\n"},
      {"system_damping_energy", testdb::reals({0.0f}),
       " system damping energy..........   0.00000E+00\n"},
      {"sliding_interface_energy", testdb::reals({64.0f}),
       " sliding interface energy.......   6.40000E+01\n"},
      {"external_work", testdb::reals({128.0f}),
       " external work..................   1.28000E+02\n"},
      {"eroded_kinetic_energy", testdb::reals({256.0f}),
       " eroded kinetic energy..........   2.56000E+02\n"},
      {"eroded_internal_energy", testdb::reals({512.0f}),
       " eroded internal energy.........   5.12000E+02\n"},
      {"eroded_hourglass_energy", testdb::reals({1024.0f}),
       " eroded hourglass energy........   1.02400E+03\n"},
      {"total_energy", testdb::reals({1250.0f}),
       " total energy...................   1.25000E+03\n"},
      {"energy_ratio", testdb::reals({1.0f}), " total energy / initial energy..   1.00000E+00\n"},
      {"energy_ratio_wo_eroded", testdb::reals({0.75f}),
       " energy ratio w/o eroded energy.   7.50000E-01\n"},
      {"global_x_velocity", testdb::reals({-2.0f}),
       " global x velocity..............  -2.00000E+00\n"},
      {"global_y_velocity", testdb::reals({0.125f}),
       " global y velocity..............   1.25000E-01\n"},
      {"global_z_velocity", testdb::reals({3.0f}),
       " global z velocity..............   3.00000E+00\n"},
      {"number_of_nodes", testdb::ints({1331}), " number of nodes................          1331\n"},
      {"number_of_elements", testdb::ints({1000}),
       " number of elements.............          1000\n"},
      {"nzc", testdb::ints({812}), " time per zone cycle.(nanosec)..           812\n"},
      {"num_bad_shells", testdb::ints({3}),
       "\n\n number of shell elements that  \n reached the minimum time step..    3\n"},
      {"added_mass", testdb::reals({0.0625f}),
       "\n\n added mass.....................   6.25000E-02\n"},
      {"percent_increase", testdb::reals({5.0f}),
       " percentage increase............   5.00000E+00\n"},
      {"total_mass", testdb::reals({100.0f}),
       "\n  m a s s   p r o p e r t i e s   o f   b o d y\n"
       "     total mass of body          = 1.00000000E+02\n"},
      {"x_mass_center", testdb::reals({0.5f}),
       "     x-coordinate of mass center = 5.00000000E-01\n"},
      {"y_mass_center", testdb::reals({-1.5f}),
       "     y-coordinate of mass center =-1.50000000E+00\n"},
      {"z_mass_center", testdb::reals({2.0f}),
       "     z-coordinate of mass center = 2.00000000E+00\n\n"},
      {"inertia_tensor", testdb::reals({1, 2, 3, 4, 5, 6, 7, 8, 9}),
       "     inertia tensor of body\n"
       "     row1=     1.0000E+00     2.0000E+00     3.0000E+00\n"
       "     row2=     4.0000E+00     5.0000E+00     6.0000E+00\n"
       "     row3=     7.0000E+00     8.0000E+00     9.0000E+00\n\n\n"},
      {"principal_inertias", testdb::reals({10, 20, 30}),
       "\n     principal inertias of body\n"
       "     i11 =     1.0000E+01\n"
       "     i22 =     2.0000E+01\n"
       "     i33 =     3.0000E+01\n\n"},
      {"principal_directions", testdb::reals({1, 0, 0, 0, 1, 0, 0, 0, -1}),
       "     principal directions\n"
       "     row1=     1.0000E+00     0.0000E+00     0.0000E+00\n"
       "     row2=     0.0000E+00     1.0000E+00     0.0000E+00\n"
       "     row3=     0.0000E+00     0.0000E+00    -1.0000E+00\n"},
      {"", {}, "\n ************************************************************\n\n"},
  };
}

const std::string kTitle =
    " glstat test\n"
    "                         zorvane (version R7)     date 2024-02-29\n";

// The variable must be present in state, since the callers erase or dereference the result and
// end() permits neither. The iterator points into the caller's vector and is invalid once that
// line is erased.
std::vector<Line>::iterator find_line(std::vector<Line> &state, const std::string &variable) {
  auto it = std::find_if(state.begin(), state.end(),
                         [&](const Line &l) { return l.variable == variable; });
  EXPECT_NE(it, state.end()) << variable;
  return it;
}
// Takes away the database entry and the expected text together, so after removing an optional
// variable text_of(state) is already the text to expect.
void remove_variable(std::vector<Line> &state, const std::string &variable) {
  state.erase(find_line(state, variable));
}
// Changes only the value that goes into the database. The expected text stays as it was, so a test
// that alters a printed value has to replace the text itself.
void set_variable(std::vector<Line> &state, const std::string &variable, Value value) {
  find_line(state, variable)->value = std::move(value);
}
// Gives the text of one state without the title, which the file holds once, ahead of the first
// state.
std::string text_of(const std::vector<Line> &state) {
  std::string text;
  for (const Line &l : state) text += l.text;
  return text;
}
// The text written for state before `variable` ends the file.
std::string text_before(std::vector<Line> state, const std::string &variable) {
  // Drops the variable and everything after it, including the closing asterisks. The vector is a
  // copy, so the caller's state keeps its lines.
  state.erase(find_line(state, variable), state.end());
  return text_of(state);
}

class Glstat : public ::testing::Test {
 protected:
  // Writes /glstat with its metadata and the states (d000001, d000002, ...), converts it, and
  // returns the glstat file.
  std::string convert(const std::vector<std::vector<Line>> &states,
                      const std::string &element_types = "solid,beam,shell,thick shell") {
    std::vector<Entry> entries = {{"/glstat/metadata/title", testdb::chars("glstat test")},
                                  {"/glstat/metadata/date", testdb::chars("2024-02-29")},
                                  {"/glstat/metadata/version", testdb::chars("R7")},
                                  {"/glstat/metadata/element_types", testdb::chars(element_types)}};
    // Index 0 becomes d000001: the precision in the format pads the number with zeros to six
    // digits, and state numbers start at 1.
    for (size_t i = 0; i < states.size(); ++i) {
      char dir[32];
      std::snprintf(dir, sizeof dir, "/glstat/d%6.6zu/", i + 1);
      // The closing asterisks have no variable and so no entry. Lines with a name but no text,
      // such as ts_part, are still written to the database.
      for (const Line &l : states[i])
        if (!l.variable.empty()) entries.push_back({dir + l.variable, l.value});
    }
    return convert_entries(entries);
  }

  // Converts the entries, which translate_glstat must accept, and returns the glstat file.
  std::string convert_entries(const std::vector<Entry> &entries) {
    return run_.convert(m2t::translate_glstat, "glstat", entries);
  }

  // The argument is the number of states the translator should report as extracted, which can be
  // smaller than the number in the database.
  std::string messages(int states) const {
    return run_.messages("Extracting GLSTAT data", "glstat", states);
  }

  // One object serves all conversions of a test. The loops compare console() with the messages of
  // a single run, so they count on it holding only those of the latest conversion.
  testdb::KindRun run_;
};

// Two identical states show that nothing carries over from one to the next: the second gives the
// same text, and the title is not repeated.
TEST_F(Glstat, StatesWithEveryVariable) {
  EXPECT_EQ(convert({full_state(), full_state()}),
            kTitle + text_of(full_state()) + text_of(full_state()));
  EXPECT_EQ(run_.console(), messages(2));
}

// Each variable is removed on its own and only from the first state. The full second state must
// still print the line, so an absence in one state does not switch it off for later ones.
TEST_F(Glstat, AMissingOptionalVariableLeavesOutItsLines) {
  for (const char *optional :
       {"rb_stopper_energy", "spring_and_damper_energy", "joint_internal_energy",
        "hourglass_energy", "eroded_kinetic_energy", "eroded_internal_energy",
        "eroded_hourglass_energy", "energy_ratio_wo_eroded", "number_of_nodes",
        "number_of_elements", "num_bad_shells", "added_mass", "percent_increase"}) {
    SCOPED_TRACE(optional);
    std::vector<Line> state = full_state();
    remove_variable(state, optional);
    EXPECT_EQ(convert({state, full_state()}), kTitle + text_of(state) + text_of(full_state()));
    EXPECT_EQ(run_.console(), messages(2));
  }
}

// The faulty state stands between two complete ones. What it printed before the fault stays in the
// file, while the third state must not appear at all.
TEST_F(Glstat, AMissingOrShortMandatoryVariableEndsTheFile) {
  struct Case {
    const char *variable;
    // A shortened array checks the length test apart from the presence test, for instance an
    // inertia_tensor of 8 values where 9 are needed.
    std::vector<float> short_value;  // empty: the variable is left out
  };
  const Case cases[] = {
      {"cycle", {}},
      {"ts_element", {}},
      {"time", {}},
      {"time_step", {}},
      {"kinetic_energy", {}},
      {"internal_energy", {}},
      {"stonewall_energy", {}},
      {"stonewall_energy", {1.5f, 2.5f}},
      {"system_damping_energy", {}},
      {"sliding_interface_energy", {}},
      {"external_work", {}},
      {"total_energy", {}},
      {"energy_ratio", {}},
      {"global_x_velocity", {}},
      {"global_y_velocity", {}},
      {"global_z_velocity", {}},
      {"nzc", {}},
      {"x_mass_center", {}},
      {"y_mass_center", {}},
      {"z_mass_center", {}},
      {"inertia_tensor", {}},
      {"inertia_tensor", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"principal_inertias", {10, 20}},
      {"principal_directions", {}},
      {"principal_directions", {1, 0, 0, 0, 1, 0, 0, 0}},
  };
  // The first state is complete on purpose. It sets the number of stonewalls to 3, which is what
  // makes the two values {1.5, 2.5} in the second state too short.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " with " + std::to_string(c.short_value.size()));
    std::vector<Line> second = full_state();
    if (c.short_value.empty())
      remove_variable(second, c.variable);
    else
      set_variable(second, c.variable, testdb::reals(c.short_value));
    // The time-step line is written only once ts_element is read.
    const std::string cut = std::string(c.variable) == "ts_element" ? "cycle" : c.variable;
    // For external_work the second state ends after its sliding interface line. For ts_element the
    // cut falls at "cycle", the first line, so the second state adds nothing.
    EXPECT_EQ(convert({full_state(), second, full_state()}),
              kTitle + text_of(full_state()) + text_before(full_state(), cut));
    // The state that was only partly written is not counted, so the report says one.
    EXPECT_EQ(run_.console(), messages(1));
  }
}

// A third kind of absence, neither optional nor fatal. Without total_mass the rest of the state is
// skipped, from the mass centre to the closing asterisks, although those variables are in the
// database. The state still counts, and the next one is written in full.
TEST_F(Glstat, WithoutTotalMassTheStateEndsAfterMassScaling) {
  std::vector<Line> first = full_state();
  remove_variable(first, "total_mass");
  // text_of(first) would be wrong here, because it would still contain the mass centre, the
  // inertias and the asterisks.
  const std::string expected =
      kTitle + text_before(full_state(), "total_mass") + text_of(full_state());
  EXPECT_EQ(convert({first, full_state()}), expected);
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Glstat, TimeStepLineVariations) {
  struct Case {
    // Variables taken out of the state; the eltype and part below are ignored when their variable
    // is listed here.
    std::vector<std::string> removed;
    // Counts from 1 into the comma-separated element types. Values outside the list, such as 0 and
    // 41, give a blank name but do not end the file.
    int32_t eltype;
    // A part of 0 has the same effect as a missing ts_part: the "of part" words are left out.
    int32_t part;
    std::string line;
  };
  const Case cases[] = {
      // no ts_eltype: the load curve controls; ts_element is not needed
      {{"ts_eltype", "ts_element"},
       2,
       6,
       "\n\n dt of cycle    1200 is controlled by load curve\n\n"},
      {{},
       4,
       6,
       "\n\n dt of cycle    1200 is controlled by thick shell       345 of part         6\n"},
      {{}, 3, 0, "\n\n dt of cycle    1200 is controlled by shell       345\n"},
      {{"ts_part"}, 1, 6, "\n\n dt of cycle    1200 is controlled by solid       345\n"},
      {{}, 14, 6, "\n\n dt of cycle    1200 is controlled by discrete\n"},
      {{}, 19, 6, "\n\n dt of cycle    1200 is controlled by spotweld\n"},
      {{}, 41, 6, "\n\n dt of cycle    1200 is controlled by        345 of part         6\n"},
      {{}, 0, 0, "\n\n dt of cycle    1200 is controlled by        345\n"},
  };
  // Empty names keep their place in the list, which puts "discrete" at 14 and "spotweld" at 19.
  // For these two the line ends after the name, without element or part, although the state holds
  // both numbers.
  const std::string types = "solid,beam,shell,thick shell,,,,,,,,,,discrete,,,,,spotweld";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Line> state = full_state();
    for (const std::string &variable : c.removed) remove_variable(state, variable);
    // A removed variable can no longer be found by set_variable, so its value is set only if it is
    // still in the state.
    if (std::find(c.removed.begin(), c.removed.end(), "ts_eltype") == c.removed.end())
      set_variable(state, "ts_eltype", testdb::ints({c.eltype}));
    if (std::find(c.removed.begin(), c.removed.end(), "ts_part") == c.removed.end())
      set_variable(state, "ts_part", testdb::ints({c.part}));
    std::vector<Line> expected = state;
    // The front line is "cycle", which carries the whole time-step text. The ts_ lines have no
    // text of their own, so removing them does not alter the rest of the expected file.
    expected.front().text = c.line;
    EXPECT_EQ(convert({state}, types), kTitle + text_of(expected));
  }
}

TEST_F(Glstat, ElementTypeNamesAreCutToTheirTable) {
  // Names keep their blanks; a name holds 15 characters; there are 40 names.
  std::string types = " solid ,a-name-of-20-chars..";
  // The loop starts at 3 because two names are already there, so name i is "t" followed by i. It
  // runs to 41 to put one name past the end of the table: type 40 prints t40, while type 41 prints
  // nothing.
  for (int i = 3; i <= 41; ++i) types += ",t" + std::to_string(i);
  struct Case {
    int32_t eltype;
    std::string name;
  };
  for (const Case &c :
       std::vector<Case>{{1, " solid "}, {2, "a-name-of-20-ch"}, {40, "t40"}, {41, ""}}) {
    std::vector<Line> state = full_state();
    set_variable(state, "ts_eltype", testdb::ints({c.eltype}));
    std::vector<Line> expected = state;
    // The name is placed between fixed text without trimming, so " solid " keeps both its blanks,
    // and the 20-character name is cut after "a-name-of-20-ch".
    expected.front().text =
        "\n\n dt of cycle    1200 is controlled by " + c.name + "       345 of part         6\n";
    EXPECT_EQ(convert({state}, types), kTitle + text_of(expected)) << c.eltype;
  }
}

// The second state holds three stonewall values but is expected to print like the first. The count
// is settled once, as 0 here, and is not read again, unlike the optional variables, which are
// looked up in each state.
TEST_F(Glstat, StonewallCountComesFromTheFirstState) {
  // The first state has no stonewalls: none are written, whatever later states hold.
  std::vector<Line> first = full_state();
  remove_variable(first, "stonewall_energy");
  EXPECT_EQ(convert({first, full_state()}), kTitle + text_of(first) + text_of(first));
  EXPECT_EQ(run_.console(), messages(2));
}

// The title depends on the metadata alone, so it is written even though no state follows, and the
// console reports 0 states.
TEST_F(Glstat, WithoutStatesOnlyTheTitle) {
  EXPECT_EQ(convert({}), kTitle);
  EXPECT_EQ(run_.console(), messages(0));
}

// A state is present but the metadata are not. The translator then gives up before its first
// message, so even the "Extracting" text is missing from the console.
TEST_F(Glstat, WithoutMetadataNothingIsWritten) {
  std::vector<Entry> entries = {{"/glstat/d000001/cycle", testdb::ints({1})}};
  EXPECT_EQ(convert_entries(entries), "");
  EXPECT_EQ(run_.console(), "");
  // Tells a file that was never created from an empty one, which the comparison with "" alone
  // would not do.
  EXPECT_FALSE(run_.exists("glstat"));
}

}  // namespace
