// sphout_test.cpp -- translate_sphout: the four tables of every state, the fifth table of strain
// rates (decided by the first state, ended by a later state that lacks one), the particles'
// state names from their table, and a database without particles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::arrays;

// The title lines of the metadata of these tests.
const std::string kTitleLines = testdb::title_text("kind test");

// The order sets the expected numbers: array k holds k + 1 for the first particle, so sig_xx is 1,
// eps_xx 7, density 13, smooth 14, yield 15, effsg 16 and temperature 17. The second particle is
// 0.5 higher. Moving a name here means changing the tables below.
const std::vector<std::string> kReals = {"sig_xx", "sig_yy", "sig_zz",  "sig_xy", "sig_yz",
                                         "sig_zx", "eps_xx", "eps_yy",  "eps_zz", "eps_xy",
                                         "eps_yz", "eps_zx", "density", "smooth", "yield",
                                         "effsg",  "temperature"};
// The paths have two hyphens where the printed heading has one. The first of these arrays holds
// 21, well clear of the 1 to 17 of kReals, so a value in the wrong table stands out.
const std::vector<std::string> kRates = {"epsr--xx", "epsr--yy", "epsr--zz",
                                         "epsr--xy", "epsr--yz", "epsr--zx"};

// A state of two particles: real array k holds k + 1 + 0.5·particle (the rates 21 to 26 plus
// 0.5·particle); neighbours 20 and 21, activity 1 and 0, states as given.
std::vector<Entry> state(int number, bool with_rates, std::vector<int32_t> states = {2, 3},
                         const std::string &left_out = "") {
  // The trailing slash matters to the removal at the end of this function as well as to the paths.
  const std::string dir = testdb::state_dir("sphout", number) + "/";
  std::vector<Entry> e = {{dir + "time", testdb::reals({0.5f * number})},
                          {dir + "cycle", testdb::ints({100 * number})},
                          {dir + "neigh", testdb::ints({20, 21})},
                          {dir + "act", testdb::ints({1, 0})},
                          {dir + "state", testdb::ints(states)}};
  e += arrays(dir, kReals, 2, [](int k, int i) { return k + 1 + 0.5f * i; });
  if (with_rates) e += arrays(dir, kRates, 2, [](int k, int i) { return k + 21 + 0.5f * i; });
  // Drops the one entry whose whole path matches. With the default empty name the comparison is
  // against the bare directory with its slash, which no entry has, so nothing is removed.
  std::erase_if(e, [&](const Entry &entry) { return entry.path == dir + left_out; });
  return e;
}

// Puts the metadata before the states, which go in as the caller built them. A test can therefore
// leave a hole in one state and keep its neighbours complete. Empty `ids` make a database without
// particles, though "mat" keeps its two values.
std::vector<Entry> database(const std::vector<std::vector<Entry>> &states,
                            const std::string &names = "solid,fluid,gas",
                            std::vector<int32_t> ids = {101, 102}) {
  std::vector<Entry> e = testdb::title_entries("/sphout/metadata", "kind test");
  e.push_back({"/sphout/metadata/ids", testdb::ints(ids)});
  e.push_back({"/sphout/metadata/mat", testdb::ints({3, 4})});
  // All names sit in one character array, separated by commas. The particles' "state" numbers
  // count from 1 in it.
  e.push_back({"/sphout/metadata/states", testdb::chars(names)});
  for (const std::vector<Entry> &s : states) e += s;
  return e;
}

// `cycle` comes already padded to its ten columns, because the text puts no blank between "step"
// and the number.
std::string time_line(const std::string &time, const std::string &cycle) {
  return "\n\n\n S P H   o u t p u t       at time " + time + "     for  time  step" + cycle +
         "\n";
}
// The times and cycles that state() gives to states 1 and 2: 0.5 with 100, and 1.0 with 200.
const std::string kTime1 = time_line("5.0000E-01", "       100");
const std::string kTime2 = time_line("1.0000E+00", "       200");

// The headings differ in their trailing blanks: two here, one after eps-zx, none after
// temperature. The files are compared exactly, so an editor that strips blanks at line ends inside
// these strings would break the tests.
const std::string kSigHeader =
    "\n particle  mat    sig-xx      sig-yy      sig-zz      sig-xy      sig-yz      sig-zx  \n";
const std::string kEpsHeader =
    "\n particle  mat    eps-xx      eps-yy      eps-zz      eps-xy      eps-yz      eps-zx \n";
const std::string kDensityHeader =
    "\n particle  mat    density     smooth     neigh   act  temperature\n";
const std::string kYieldHeader = "\n particle  mat    yield       effsg       state \n";
const std::string kRateHeader =
    "\n particle  mat   epsr-xx     epsr-yy     epsr-zz     epsr-xy     epsr-yz     epsr-zx  \n";

// Holds the first three of the four tables; callers append yield_table, whose last column changes
// from test to test. In the density table the temperature, array 17 of kReals, comes last, after
// the two whole-number columns.
const std::string kFourTables =
    kSigHeader +
    "     101     3  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00  5.0000E+00  6.0000E+00\n"
    "     102     4  1.5000E+00  2.5000E+00  3.5000E+00  4.5000E+00  5.5000E+00  6.5000E+00\n" +
    kEpsHeader +
    "     101     3  7.0000E+00  8.0000E+00  9.0000E+00  1.0000E+01  1.1000E+01  1.2000E+01\n"
    "     102     4  7.5000E+00  8.5000E+00  9.5000E+00  1.0500E+01  1.1500E+01  1.2500E+01\n" +
    kDensityHeader +
    "     101     3  1.3000E+01  1.4000E+01     20     1    1.7000E+01\n"
    "     102     4  1.3500E+01  1.4500E+01     21     0    1.7500E+01\n";
// The yield table with the particles' state names as written.
std::string yield_table(const std::string &name1, const std::string &name2) {
  return kYieldHeader + "     101     3  1.5000E+01  1.6000E+01   " + name1 + "\n" +
         "     102     4  1.5500E+01  1.6500E+01   " + name2 + "\n";
}
// Values 21 to 26 for the first particle and 0.5 more for the second, as state() fills them.
const std::string kRateTable =
    kRateHeader +
    "     101     3  2.1000E+01  2.2000E+01  2.3000E+01  2.4000E+01  2.5000E+01  2.6000E+01\n"
    "     102     4  2.1500E+01  2.2500E+01  2.3500E+01  2.4500E+01  2.5500E+01  2.6500E+01\n";

const std::string kLegendless = "\n\n";  // the legend block of a kind without legend entries

// Every test goes through convert and compares the complete file, then mostly the messages too.
// The number given to messages is the count of states reported, which can be lower than the number
// of states that left text in the file.
class Sphout : public ::testing::Test {
 protected:
  // The text of the sphout file.
  std::string convert(const std::vector<Entry> &entries) {
    run_.convert(m2t::translate_sphout, entries);
    return run_.output("sphout");
  }
  std::string messages(int states) const {
    return run_.messages("Extracting SPHOUT data", "sphout", states);
  }
  testdb::KindRun run_;
};

TEST_F(Sphout, FourTablesPerStateWithoutRates) {
  // The default states 2 and 3 pick the second and third names of "solid,fluid,gas".
  const std::string block = kFourTables + yield_table("  fluid", "    gas");
  EXPECT_EQ(convert(database({state(1, false), state(2, false)})),
            kTitleLines + kLegendless + kTime1 + block + kTime2 + block);
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Sphout, RatesAreWrittenWhenTheFirstStateHasThem) {
  const std::string block = kFourTables + yield_table("  fluid", "    gas");
  // The second state lacks a rate: the file ends after its four tables.
  EXPECT_EQ(convert(database({state(1, true), state(2, true, {2, 3}, "epsr--yz"),
                              state(3, true)})),
            kTitleLines + kLegendless + kTime1 + block + kRateTable + kTime2 + block);
  // State 2 has its four tables in the file but is not counted, since it ended before its rates
  // were written.
  EXPECT_EQ(run_.console(), messages(1));
}

TEST_F(Sphout, RatesOfLaterStatesAreIgnoredWhenTheFirstHasNone) {
  const std::string block = kFourTables + yield_table("  fluid", "    gas");
  // The first state settles whether there is a fifth table, so the complete rates of state 2
  // change neither the text nor the count.
  EXPECT_EQ(convert(database({state(1, false), state(2, true)})),
            kTitleLines + kLegendless + kTime1 + block + kTime2 + block);
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Sphout, AStateLackingAMandatoryArrayEndsTheFileBeforeIt) {
  // Samples of the required arrays from different tables. "state" belongs to the last table, yet
  // its absence also suppresses the time line and the first three tables, so nothing of a state
  // may be written before all of these arrays are known to be there.
  for (const char *missing : {"cycle", "sig_xx", "temperature", "state"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(convert(database({state(1, false), state(2, false, {2, 3}, missing)})),
              kTitleLines + kLegendless + kTime1 + kFourTables +
                  yield_table("  fluid", "    gas"));
    EXPECT_EQ(run_.console(), messages(1));
  }
}

TEST_F(Sphout, StateNamesComeFromTheirTable) {
  struct Case {
    std::string names;
    std::vector<int32_t> states;
    std::string name1, name2;
  };
  // With three names the valid numbers are 1 to 3, so 0 and 4 both give seven blanks. In the
  // second case " s " keeps its own blanks and is then right-aligned, while the 20-character name
  // is cut to 15 and not to the column's seven. In the third, number 7 points at "g", which is
  // past the sixth name and prints as blanks.
  const Case cases[] = {
      // numbers outside the table: no name
      {"solid,fluid,gas", {0, 4}, "       ", "       "},
      // blanks kept; a name holds at most 15 characters
      {" s ,a-name-of-20-chars..", {1, 2}, "     s ", "a-name-of-20-ch"},
      // six names at most
      {"a,b,c,d,e,f,g", {6, 7}, "      f", "       "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.names);
    EXPECT_EQ(convert(database({state(1, false, c.states)}, c.names)),
              kTitleLines + kLegendless + kTime1 + kFourTables + yield_table(c.name1, c.name2));
  }
}

TEST_F(Sphout, WithoutParticlesEachStateHasItsTimeLineAndFourHeaders) {
  // The states are added by hand below because state() gives each array two particles.
  std::vector<Entry> db = database({}, "solid", {});
  for (int number : {1, 2}) {
    const std::string dir = testdb::state_dir("sphout", number) + "/";
    db.push_back({dir + "time", testdb::reals({0.5f * number})});
    db.push_back({dir + "cycle", testdb::ints({100 * number})});
    // The per-particle variables are there, each with no value.
    for (const char *name : {"sig_xx", "sig_yy", "sig_zz", "sig_xy", "sig_yz", "sig_zx", "eps_xx",
                             "eps_yy", "eps_zz", "eps_xy", "eps_yz", "eps_zx", "density", "smooth",
                             "yield", "effsg", "temperature"})
      db.push_back({dir + name, testdb::reals({})});
    for (const char *name : {"neigh", "act", "state"}) db.push_back({dir + name, testdb::ints({})});
  }
  // The rate arrays are not in the database, so there is no fifth heading.
  const std::string headers = kSigHeader + kEpsHeader + kDensityHeader + kYieldHeader;
  EXPECT_EQ(convert(db), kTitleLines + kLegendless + kTime1 + headers + kTime2 + headers);
  EXPECT_EQ(run_.console(), messages(2));
}

}  // namespace
