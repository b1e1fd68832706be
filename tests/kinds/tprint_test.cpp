// tprint_test.cpp -- translate_tprint: thermal states with and without shell temperatures,
// boundary-condition groups and contacts, states that lack a variable, and growing node counts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::Value;
using testdb::state_dir;

using ThermalState = std::map<std::string, Value>;

// Two nodes with shell temperatures (the second has none), two parts, a flux set and two
// convection sets (a radiation set without conditions and enclosure conditions without sets are
// not read), two 2D contacts and one 3D contact.
ThermalState base_state() {
  using testdb::ints;
  using testdb::reals;
  // Keyed by variable name so that a test can copy the state and replace or erase single entries.
  // Text below is the output for exactly these values, so a number changed here has to change
  // there too. Where one value follows from others they agree: a flux of 100 per unit time over a
  // step of 0.5 gives the 50 in "sumfdt".
  return {
      {"ids", ints({1, 2})},
      {"maxnode", ints({2})},
      {"maxtemp", reals({400})},
      {"minnode", ints({1})},
      {"mintemp", reals({300})},
      {"nstep", ints({5})},
      {"solution_iterations", ints({3})},
      {"temperature", reals({300, 400})},
      {"temperature_norm", reals({0.25f})},
      {"time", reals({1.5f})},
      {"timestep", reals({0.5f})},
      {"last timestep", reals({0.5f})},
      {"x_flux", reals({1, 2})},
      {"y_flux", reals({3, 4})},
      {"z_flux", reals({5, 6})},
      {"itran", ints({1})},
      {"nbs", ints({2})},
      {"nfbc", ints({1})},
      {"ncbc", ints({1})},
      {"nrbc", ints({0})},
      {"nebc", ints({1})},
      {"nbnseg", ints({9})},
      {"nthssf", ints({1})},
      {"nthssc", ints({2})},
      {"nthssr", ints({1})},
      {"nthsse", ints({0})},
      {"nsl2d", ints({2})},
      {"nsl3d", ints({1})},
      {"numnp", ints({2})},
      {"numsh12", ints({1})},
      {"energy sum", reals({10, -20})},
      {"ebal2d", reals({1, 2})},
      {"ebal2ddt", reals({0.5f, 1})},
      {"conid3d", ints({7})},
      {"ebal3d", reals({3})},
      {"ebal3ddt", reals({1.5f})},
      {"avtmpslv3d", reals({310})},
      {"avtmpmsr3d", reals({320})},
      {"idssfi", ints({11})},
      {"sumf", reals({100})},
      {"sumfdt", reals({50})},
      {"avtmpf", reals({350})},
      {"idssci", ints({21, 22})},
      {"sumc", reals({-10, -20})},
      {"sumcdt", reals({-5, -10})},
      {"avtmpc", reals({330, 340})},
      {"t_top", reals({305, 0})},
      {"t_bottom", reals({295, -1.0e10f})},
      {"nummat", ints({2})},
      {"mat ids", ints({1, 2})},
      {"heat generated", reals({0, 8})},
      {"energy change", reals({4, 4})},
      {"average part temperature", reals({350, 360})},
      {"sum heat generated", reals({8})},
      {"sum energy change", reals({8})},
  };
}

// The text of the base state, piece by piece.
struct Text {
  // Kept apart from the rest because a steady state, "itran" of 0, replaces it with another line.
  std::string time_line =
      "     time =  1.5000E+00     time step =  5.0000E-01     thermal step no.=     5\n\n";
  // t-bottom is printed before t-top. Node 2 has a bottom temperature of -1.0e10, which marks it
  // as having no shell temperatures: both columns are then left blank, even though its "t_top" is
  // an ordinary 0.
  std::string nodes =
      "    node temperature    t-bottom       t-top      x-flux      y-flux      z-flux\n\n"
      "       1  3.0000E+02  2.9500E+02  3.0500E+02  1.0000E+00  3.0000E+00  5.0000E+00\n"
      "       2  4.0000E+02                          2.0000E+00  4.0000E+00  6.0000E+00\n";
  // The three counts in the *ENERGY_BOUNDARY line match the numbers of sets, "nthssf", "nthssc"
  // and "nthssr" (1, 2, 1), and not the entries named nfbc, ncbc and nrbc (1, 1, 0).
  std::string boundary =
      "\n WARNING: Surfaces with temperature boundary conditions are not included\n"
      "          in the heat transfer data below. Therefore, an overall energy\n"
      "          balance may not sum to 0.\n"
      "\n The PART is the frame of reference for boundary condition segment\n"
      " set heat transfer data. Positive heat flow is into the part and negative\n"
      " heat flow is out of the part.\n"
      "\n energy == energy over this time step of length dt=  5.000000E-01\n"
      "\n*ENERGY_BOUNDARY         nfbc=         1     ncbc=         2     nrbc=         1\n"
      "   bc type   seg set   [energy/time]        [energy]       T_average\n";
  // One row per set, flux first and then convection. Each has the set's id, the rate, the energy
  // over the step and the average temperature: set 21 shows -10, -5 and 330. The rows are separate
  // from the headings because some cases lose the rows alone.
  std::string boundary_rows =
      "flux              11      1.0000E+02      5.0000E+01      3.5000E+02\n"
      "convection        21     -1.0000E+01     -5.0000E+00      3.3000E+02\n"
      "convection        22     -2.0000E+01     -1.0000E+01      3.4000E+02\n";
  std::string energy_sum = "          energy sum      1.0000E+01     -2.0000E+01\n\n";
  // Both *ENERGY_CONTACT headings come before any row. The two 2D rows follow, with a running
  // number, a rate and an energy, then the 3D row, which also has its contact id 7 and two average
  // temperatures.
  std::string contact =
      "\n contact surface heat transfer rate\n"
      " positive heat flow is in direction of master-->slave\n"
      "\n*ENERGY_CONTACT         ncont=         2\n"
      "\n*ENERGY_CONTACT         ncont=         1\n"
      "    order#   [energy/time]        [energy]\n"
      "    order# contact_id  [energy/time]        [energy]       T_avg_slv       T_avg_msr\n"
      "         1      1.0000E+00      5.0000E-01\n"
      "         2      2.0000E+00      1.0000E+00\n"
      "         1         7      3.0000E+00      1.5000E+00      3.1000E+02      3.2000E+02\n";

  // Joins the pieces in file order around the parts that no test varies. The dashes above the
  // energy sum are fixed here, so they and the sum remain even when a case empties both boundary
  // pieces.
  std::string str() const {
    return " **********************************************************************\n\n" +
           time_line +
           "     minimum temperature =   3.0000E+02   at node        1\n"
           "     maximum temperature =   4.0000E+02   at node        2\n\n" +
           nodes +
           "\n*TEMPERATURE_PART       npart=         2\n"
           "    part temperature\n"
           "       1  3.5000E+02\n"
           "       2  3.6000E+02\n" +
           boundary + boundary_rows + "                         -----------     -----------\n" +
           energy_sum + contact +
           "\n*ENERGY_PART            npart=         2\n"
           "    part #  Qgen_chg[energy]  IE_chg[energy]\n"
           "         1      0.0000E+00      4.0000E+00\n"
           "         2      8.0000E+00      4.0000E+00\n"
           "               -----------     -----------\n"
           "                8.0000E+00      8.0000E+00\n\n"
           "\n number of solution iterations  =    3\n\n"
           " QA temperature norm, Tmin, Tmax=   2.5000E-01   3.0000E+02   4.0000E+02\n\n";
  }
};

// Must agree with the title, version and date that convert hands to title_entries.
const std::string kTitle =
    " thermal test\n"
    "                         zorvane (version V1)     date 2024-03-01\n";
const std::string kLegend =
    "\n{BEGIN LEGEND}\n Entity #        Title\n        1     plate\n{END LEGEND}\n\n";

// convert builds the database from a list of states and returns the resulting file. The console
// text stays in run_.out until the next conversion, so a test checks it right after the file.
class Tprint : public ::testing::Test {
 protected:
  // Writes /tprint with the states (d000001, ...), the legend in the first, and converts it.
  std::string convert(const std::vector<ThermalState> &states) {
    std::vector<Entry> e =
        testdb::title_entries("/tprint/metadata", "thermal test", "V1", "2024-03-01");
    // The legend lies in the first state's directory, not in the metadata, and is written even if
    // the list of states is empty. A test that needs the first state to be absent cannot use
    // convert.
    e += {{"/tprint/d000001/legend_ids", testdb::ints({1})},
          {"/tprint/d000001/legend", testdb::chars("plate")}};
    for (size_t s = 0; s < states.size(); ++s)
      for (const auto &[name, value] : states[s])
        e.push_back({state_dir("tprint", static_cast<int>(s + 1)) + "/" + name, value});
    run_.convert(m2t::translate_tprint, e);
    return run_.file("tprint");
  }
  std::string messages(int states) const {
    return run_.messages("Extracting TPRINT data", "tprint", states);
  }
  testdb::KindRun run_;
};

TEST_F(Tprint, StatesWithShellTemperaturesBoundariesAndContacts) {
  // The title and the legend appear once, ahead of the states, and equal states give equal blocks.
  EXPECT_EQ(convert({base_state(), base_state()}),
            kTitle + kLegend + Text().str() + Text().str());
  EXPECT_EQ(run_.out, messages(2));
}

TEST_F(Tprint, LayoutVariations) {
  // A case edits the input and the expected text side by side: `changed` and `removed` act on
  // base_state, `edit` on the default Text. `edit` is a plain function pointer, so the lambdas
  // must not capture anything.
  struct Case {
    const char *what;
    std::map<std::string, Value> changed;
    std::vector<std::string> removed;
    void (*edit)(Text &);
  };
  // Several cases also remove arrays belonging to the block they switch off, such as "idssfi" and
  // "sumc" when "nbs" is 0. This shows that a switched-off block does not need its arrays, whose
  // absence would otherwise end the file.
  const Case cases[] = {
      {"no shell temperatures", {}, {"t_top", "t_bottom"},
       [](Text &t) {
         // Without the two shell arrays the table has another heading and loses two columns. Its
         // counts are those of "numnp" (2) and "numsh12" (1).
         t.nodes =
             "*TEMPERATURE_NODE     numnode=         2   thkshl=         1\n"
             "  node   temperature      x-flux      y-flux      z-flux\n\n"
             "       1  3.0000E+02  1.0000E+00  3.0000E+00  5.0000E+00\n"
             "       2  4.0000E+02  2.0000E+00  4.0000E+00  6.0000E+00\n";
       }},
      {"a t-bottom that is not a number",
       {{"t_bottom", testdb::reals({__builtin_nanf(""), -0.99e10f})}}, {},
       [](Text &t) {
         // Not-a-number blanks both columns of node 1, although its t-top is 305. Node 2 shows the
         // limit from the other side: -0.99e10 is just above -1.0e10, so it is printed as a normal
         // value together with its t-top of 0.
         t.nodes =
             "    node temperature    t-bottom       t-top      x-flux      y-flux      z-flux\n\n"
             "       1  3.0000E+02                          1.0000E+00  3.0000E+00  5.0000E+00\n"
             "       2  4.0000E+02 -9.9000E+09  0.0000E+00  2.0000E+00  4.0000E+00  6.0000E+00\n";
       }},
      {"steady state", {{"itran", testdb::ints({0})}}, {},
       [](Text &t) { t.time_line = " steady state solution\n\n"; }},
      {"no boundary sets", {{"nbs", testdb::ints({0})}}, {"idssfi", "sumc"},
       [](Text &t) { t.boundary = t.boundary_rows = ""; }},
      {"a negative boundary count", {{"nbs", testdb::ints({-1})}}, {"idssfi", "sumc"},
       [](Text &t) { t.boundary_rows = ""; }},
      {"no convection conditions", {{"ncbc", testdb::ints({0})}}, {"sumcdt"},
       [](Text &t) { t.boundary_rows = t.boundary_rows.substr(0, t.boundary_rows.find("conv")); }},
      {"3D contacts only", {{"nsl2d", testdb::ints({0})}}, {"ebal2d"},
       [](Text &t) {
         // With no 2D contacts their count line, column heading and rows all vanish, and "ebal2d"
         // is not needed.
         t.contact =
             "\n contact surface heat transfer rate\n"
             " positive heat flow is in direction of master-->slave\n"
             "\n*ENERGY_CONTACT         ncont=         1\n"
             "    order# contact_id  [energy/time]        [energy]       T_avg_slv       "
             "T_avg_msr\n"
             "         1         7      3.0000E+00      1.5000E+00      3.1000E+02      3.2000E+02\n";
       }},
      {"no contacts", {{"nsl2d", testdb::ints({0})}, {"nsl3d", testdb::ints({0})}},
       {"ebal2d", "conid3d"}, [](Text &t) { t.contact = ""; }},
      {"a negative contact count", {{"nsl2d", testdb::ints({-2})}, {"nsl3d", testdb::ints({0})}},
       {"ebal2d", "conid3d"},
       [](Text &t) {
         // A count of -2 is not 0, so the introduction is still written, but no table follows it.
         // The negative boundary count behaves likewise, keeping its headings and losing its rows.
         t.contact =
             "\n contact surface heat transfer rate\n"
             " positive heat flow is in direction of master-->slave\n";
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that changes do not carry over into the next one.
    ThermalState state = base_state();
    for (const auto &[name, value] : c.changed) state[name] = value;
    // erase returns 1 when the name was there. A misspelled name would remove nothing and the case
    // would no longer test a missing variable, so the test stops at that point.
    for (const std::string &name : c.removed) ASSERT_EQ(state.erase(name), 1u) << name;
    Text text;
    c.edit(text);
    EXPECT_EQ(convert({state}), kTitle + kLegend + text.str());
    EXPECT_EQ(run_.out, messages(1));
  }
}

TEST_F(Tprint, AnEnergySumOfFewerThanTwoValuesLeavesBlanks) {
  // The length of "energy sum" is that of the first state.
  ThermalState one = base_state(), none = base_state();
  // One value fills the first column and leaves the second blank; none leaves both blank. The
  // blanks keep the line at its full width.
  one["energy sum"] = testdb::reals({10});
  none.erase("energy sum");
  Text blank_second, blanks;
  blank_second.energy_sum = "          energy sum      1.0000E+01                \n\n";
  blanks.energy_sum = "          energy sum                                \n\n";
  EXPECT_EQ(convert({one, one}), kTitle + kLegend + blank_second.str() + blank_second.str());
  // The second state has both values, yet its line is blank as well, because the first state fixed
  // the length at 0.
  EXPECT_EQ(convert({none, base_state()}), kTitle + kLegend + blanks.str() + blanks.str());
}

TEST_F(Tprint, AStateLackingAVariableLeavesNoTrace) {
  struct Case {
    std::string name;
    Value value;  // no elements: the variable is left out
  };
  // Some variables are missing and others are shorter than in the first state; both have the same
  // effect. "energy sum" with one value is a fault here because the first state has two, whereas
  // in the previous test the first state had one itself.
  const Case cases[] = {
      {"ids", {}},           {"maxnode", {}},
      {"last timestep", {}}, {"temperature", testdb::reals({300})},
      {"numsh12", {}},       {"energy sum", testdb::reals({10})},
      {"ebal2ddt", {}},      {"avtmpmsr3d", {}},
      {"avtmpc", testdb::reals({330})},
      {"t_bottom", {}},      {"mat ids", testdb::ints({1})},
      {"average part temperature", {}},
      {"sum energy change", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ThermalState second = base_state();
    // A default Value has no bytes, which serves as the sign to erase the variable instead of
    // replacing it.
    if (c.value.bytes.empty())
      second.erase(c.name);
    else
      second[c.name] = c.value;
    // The incomplete state sits between two complete ones. Not even its row of asterisks may
    // appear, and the third state is not reached, so one state is written and counted.
    EXPECT_EQ(convert({base_state(), second, base_state()}), kTitle + kLegend + Text().str());
    EXPECT_EQ(run_.out, messages(1));
  }
}

TEST_F(Tprint, ALaterStateWithMoreNodesIsWrittenInFull) {
  ThermalState first = base_state(), second = base_state();
  // Removing the shell temperatures selects the shorter node table, so the five arrays lengthened
  // below are all that its rows need.
  for (ThermalState *s : {&first, &second}) s->erase("t_top"), s->erase("t_bottom");
  second["ids"] = testdb::ints({1, 2, 3});
  second["temperature"] = testdb::reals({300, 400, 500});
  second["x_flux"] = testdb::reals({1, 2, 7});
  second["y_flux"] = testdb::reals({3, 4, 8});
  second["z_flux"] = testdb::reals({5, 6, 9});
  // The heading says 2 for the second state as well: "numnp" is left at 2 there, while the number
  // of rows follows the longer arrays.
  const std::string heading =
      "*TEMPERATURE_NODE     numnode=         2   thkshl=         1\n"
      "  node   temperature      x-flux      y-flux      z-flux\n\n"
      "       1  3.0000E+02  1.0000E+00  3.0000E+00  5.0000E+00\n"
      "       2  4.0000E+02  2.0000E+00  4.0000E+00  6.0000E+00\n";
  Text two, three;
  two.nodes = heading;
  three.nodes = heading + "       3  5.0000E+02  7.0000E+00  8.0000E+00  9.0000E+00\n";
  // The small state comes again after the large one, so a third row left over from the larger
  // state would show up here.
  EXPECT_EQ(convert({first, second, first}), kTitle + kLegend + two.str() + three.str() + two.str());
  EXPECT_EQ(run_.out, messages(3));
}

TEST_F(Tprint, NothingWithoutAFirstState) {
  // There is a title and a second state but no d000001. run_ is used directly because convert
  // would create that directory with its legend.
  std::vector<Entry> e = {{"/tprint/metadata/title", testdb::chars("thermal test")},
                          {"/tprint/d000002/time", testdb::reals({1})}};
  run_.convert(m2t::translate_tprint, e);
  EXPECT_FALSE(run_.exists("tprint"));
  // Not even the progress line is printed, so the first state is looked for before anything is
  // reported.
  EXPECT_EQ(run_.out, "");
}

}  // namespace
