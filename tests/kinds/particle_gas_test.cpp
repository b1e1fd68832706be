// particle_gas_test.cpp -- translate_abstat_cpm and translate_pgstat: the bag, chamber,
// particle-part and species files of one database written under each kind's names.
#include <gtest/gtest.h>

#include <filesystem>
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

// The directory name in the database, the expected console text and the four output names of one
// translator. Both kinds run the same tests, so everything that differs between them has to be
// here.
struct Kind {
  void (*translator)(m2t::Run &, int);
  std::string kind;
  std::string progress;
  std::string main, chamber, part, species;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const Kind &k, std::ostream *os) { *os << k.kind; }

const Kind kKinds[] = {
    {m2t::translate_abstat_cpm, "abstat_cpm", "Extracting PARTICLE ABSTAT_CPM data", "abstat_cpm",
     "abstat_chamber", "partgas_partdata_p.txt", "partgas_partdata_sp.txt"},
    {m2t::translate_pgstat, "pg_stat", "Extracting PARTICLE GENERAL PG_STAT data", "pg_stat",
     "pgstat_chamber", "pg_partdata_p.txt", "pg_partdata_sp.txt"},
};

// The order is that of the columns in the bag and chamber files: gas_db derives the values from
// the index, so array k has to land in column k + 1. The chamber arrays reuse these names under
// chamber_data.
const char *const kBagArrays[] = {"volume",    "pressure",   "internal_energy", "dm_dt_in",
                                  "density",   "dm_dt_out",  "total_mass",      "gas_temp",
                                  "surface_area", "reaction"};
// Also in column order: the first six go on a part's first line, the last two on its second.
const char *const kPartArrays[] = {"pressure", "por_leak",    "vent_leak", "area_tot",
                                   "area_unblocked", "temperature", "pres+",     "pres-"};

// Returns n values from, from + step, and so on; count_up(3, 2, 10) gives 2, 12, 22. The small
// whole numbers used here are exact in a float, so the expected texts can be written by hand.
std::vector<float> count_up(int n, float from, float step) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(from + step * static_cast<float>(i));
  return v;
}

// Three bags 5, 6, 7 with 2, 0, 1 species and 2, 1, 2 particle parts (11, 12 | 21 | 31, 32 of
// types 3, 3 | 3 | 4, 2), and chambers 1 and 2 listed at positions 2 and 1 with user numbers
// 70 and 80; `states` states at times 0.5, 1.0, ... Bag array k of bag i holds k + 1 + 10 i; part
// array k of part j holds k + 1 + 10 j; "nt_species" holds 1 to 11; chamber array k holds k + 1
// for chamber 1 and -(k + 1) for chamber 2.
std::vector<Entry> gas_db(const std::string &kind, int states) {
  const std::string meta = "/" + kind + "/metadata/";
  // The title, version and date given here reappear in kTitle, so the two have to change together.
  std::vector<Entry> e = testdb::title_entries("/" + kind + "/metadata", "gas test", "V1",
                                               "2024-03-01");
  e += {
      {meta + "legend_ids", testdb::ints({5})},
      {meta + "legend", testdb::chars("bag")},
      {meta + "ids", testdb::ints({5, 6, 7})},
      {meta + "nspec", testdb::ints({2, 0, 1})},
      {meta + "nparts", testdb::ints({2, 1, 2})},
      {meta + "pid", testdb::ints({11, 12, 21, 31, 32})},
      {meta + "ptype", testdb::ints({3, 3, 3, 4, 2})},
      {meta + "nbag_chamber", testdb::ints({2})},
      {meta + "chamber_iid", testdb::ints({2, 1})},
      {meta + "chamber_uid", testdb::ints({70, 80})},
  };
  // States are numbered from 1. Their values are the same in every state and only the time
  // differs, which is why the expected rows can be reused with another time.
  for (int s = 1; s <= states; ++s) {
    const std::string dir = state_dir(kind, s) + "/";
    e.push_back({dir + "time", testdb::reals({0.5f * static_cast<float>(s)})});
    for (int k = 0; k < 10; ++k)
      e.push_back({dir + kBagArrays[k], testdb::reals(count_up(3, static_cast<float>(k + 1), 10))});
    // One value per part across all bags, in the order of "pid": por_leak (k = 1) holds 2, 12, 22,
    // 32, 42 for parts 11, 12, 21, 31, 32.
    for (int k = 0; k < 8; ++k)
      e.push_back({dir + "bag_data/" + kPartArrays[k],
                   testdb::reals(count_up(5, static_cast<float>(k + 1), 10))});
    // A bag takes one value more than its species count: bag 5 takes 1 to 3, bag 6 takes 4 and bag
    // 7 takes 5 and 6. The values 7 to 11 are surplus and must not show up in the output.
    e.push_back({dir + "bag_data/nt_species", testdb::reals(count_up(11, 1, 1))});
    // The values are ordered by internal chamber number, not by position in the metadata. Internal
    // number 1 stands second in "chamber_iid", so the positive values belong to user number 80.
    for (int k = 0; k < 10; ++k) {
      const float v = static_cast<float>(k + 1);
      e.push_back({dir + "chamber_data/" + kBagArrays[k], testdb::reals({v, -v})});
    }
    // Only chambers have this eleventh array; it fills the "Trans E" column.
    e.push_back({dir + "chamber_data/transE", testdb::reals({11, -11})});
  }
  return e;
}

// Opens all four files. The legend names only bag 5, as gas_db gives no title for bags 6 and 7.
const std::string kTitle =
    " gas test\n"
    "                         zorvane (version V1)     date 2024-03-01\n"
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        5     bag\n"
    "{END LEGEND}\n\n";

// The part of the column heading that bags and chambers share; each appends its own last columns.
// It is repeated before the rows of every state.
const std::string kHeaderStart =
    "\n\n      time   airbag/cv #  volume        pressure    internal energy      dm/dt in      "
    "density dm/dt out  total mass gas temp. surface area";
// Starts each bag and chamber row. Indexed by state number less one, so bag_rows and chamber_rows
// accept only states 1 and 2.
const std::string kTimes[] = {" 5.00000E-01", " 1.00000E+00"};

// What the main file holds for state s. Bag 6 is at index 1, so its row runs from 11 to 20; the
// first five values have four decimals, the other five three.
std::string bag_rows(int s) {
  const std::string &t = kTimes[s - 1];
  return kHeaderStart + "   reaction\n" +  //
         t + "       5     1.0000E+00     2.0000E+00     3.0000E+00     4.0000E+00     5.0000E+00"
             "  6.000E+00  7.000E+00  8.000E+00  9.000E+00  1.000E+01\n" +
         t + "       6     1.1000E+01     1.2000E+01     1.3000E+01     1.4000E+01     1.5000E+01"
             "  1.600E+01  1.700E+01  1.800E+01  1.900E+01  2.000E+01\n" +
         t + "       7     2.1000E+01     2.2000E+01     2.3000E+01     2.4000E+01     2.5000E+01"
             "  2.600E+01  2.700E+01  2.800E+01  2.900E+01  3.000E+01\n";
}

// What the chamber file holds for state s: rows follow the internal number, so user number 80
// comes before 70 although the metadata lists 70 first.
std::string chamber_rows(int s) {
  const std::string &t = kTimes[s - 1];
  return kHeaderStart + "   reaction         Trans E\n" +  //
         t + "      80     1.0000E+00     2.0000E+00     3.0000E+00     4.0000E+00     5.0000E+00"
             "  6.000E+00  7.000E+00  8.000E+00  9.000E+00  1.000E+01  1.100E+01\n" +
         t + "      70    -1.0000E+00    -2.0000E+00    -3.0000E+00    -4.0000E+00    -5.0000E+00"
             " -6.000E+00 -7.000E+00 -8.000E+00 -9.000E+00 -1.000E+01 -1.100E+01\n";
}

// In the part and species files the time has a line of its own before the rows, with fewer digits
// than in kTimes.
const std::string kPartTimes[] = {"  5.0000E-01\n", "  1.0000E+00\n"};
// Unlike the bag heading, this one is written once, after the title, and not again for later
// states.
const std::string kPartHeader =
    "        time\n PART ID    pressure    por_leak   vent_leak   part_area  unblk_area "
    "temperature\n            press s+    press s-\n\n";
// Part 21 is at index 2, so it shows 21 to 26 and then 27 and 28 on its second line.
const std::string kPartRows =
    "      11  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00  5.0000E+00  6.0000E+00\n"
    "          7.0000E+00  8.0000E+00\n"
    "      12  1.1000E+01  1.2000E+01  1.3000E+01  1.4000E+01  1.5000E+01  1.6000E+01\n"
    "          1.7000E+01  1.8000E+01\n"
    "      21  2.1000E+01  2.2000E+01  2.3000E+01  2.4000E+01  2.5000E+01  2.6000E+01\n"
    "          2.7000E+01  2.8000E+01\n"
    "      31  3.1000E+01  3.2000E+01  3.3000E+01  3.4000E+01  3.5000E+01  3.6000E+01\n"
    "          3.7000E+01  3.8000E+01\n"
    "      32  4.1000E+01  4.2000E+01  4.3000E+01  4.4000E+01  4.5000E+01  4.6000E+01\n"
    "          4.7000E+01  4.8000E+01\n";
// Written once, like kPartHeader. The first value of each row below it is the part's temperature,
// the sixth part array: 6, 16 and 36 for parts 11, 12 and 31.
const std::string kSpeciesHeader = "        time\n PART ID    dmout/dt\n\n";
// Bag 5's two parts of type 3 repeat its three values; bag 6 has no species but its value moves
// bag 7's to the fifth; part 32 is of type 2.
const std::string kSpeciesRows =
    "      11  6.0000E+00  1.0000E+00  2.0000E+00  3.0000E+00\n"
    "      12  1.6000E+01  1.0000E+00  2.0000E+00  3.0000E+00\n"
    "      31  3.6000E+01  5.0000E+00  6.0000E+00\n";

class ParticleGas : public ::testing::TestWithParam<Kind> {
 protected:
  void convert(const std::vector<Entry> &entries) { run_.convert(GetParam().translator, entries); }
  std::string file(const std::string &name) const { return run_.file(name); }
  // The console text of a run in which every file opens. The part and species files add no line of
  // their own; pass chamber = false for a database without chambers.
  std::string messages(int states, bool chamber = true) const {
    const Kind &k = GetParam();
    return k.progress + "\n" + run_.writing(k.main) + (chamber ? run_.writing(k.chamber) : "") +
           testdb::KindRun::extracted(states);
  }
  testdb::KindRun run_;
};

TEST_P(ParticleGas, FourFilesPerState) {
  const Kind &k = GetParam();
  convert(gas_db(k.kind, 2));
  EXPECT_EQ(file(k.main), kTitle + bag_rows(1) + bag_rows(2));
  EXPECT_EQ(file(k.chamber), kTitle + chamber_rows(1) + chamber_rows(2));
  EXPECT_EQ(file(k.part),
            kTitle + kPartHeader + kPartTimes[0] + kPartRows + kPartTimes[1] + kPartRows);
  EXPECT_EQ(file(k.species), kTitle + kSpeciesHeader + kPartTimes[0] + kSpeciesRows +
                                 kPartTimes[1] + kSpeciesRows);
  EXPECT_EQ(run_.out, messages(2));
}

TEST_P(ParticleGas, NoChamberOrSpeciesFileWithoutChambersOrSpeciesParts) {
  const Kind &k = GetParam();
  // gas_db has already put in a "ptype" entry, so the test relies on the one appended below
  // standing in its place. With the original types, part 11 alone would call for a species file.
  std::vector<Entry> e = without(gas_db(k.kind, 1), "/" + k.kind + "/metadata/nbag_chamber");
  // Parts of type 3 or more only in the bag without species.
  e.push_back({"/" + k.kind + "/metadata/ptype", testdb::ints({2, 1, 3, 0, 2})});
  convert(e);
  EXPECT_EQ(file(k.main), kTitle + bag_rows(1));
  // The part file lists all five parts whatever their type; the type matters only for the species
  // file.
  EXPECT_EQ(file(k.part), kTitle + kPartHeader + kPartTimes[0] + kPartRows);
  EXPECT_FALSE(run_.exists(k.chamber));
  EXPECT_FALSE(run_.exists(k.species));
  EXPECT_EQ(run_.out, messages(1, false));
}

// Removes one variable or directory from the second of two states and checks how much of that
// state each file still gets. The first state must stay complete in every case.
TEST_P(ParticleGas, WhereTheFilesEnd) {
  const Kind &k = GetParam();
  struct Case {
    std::string removed;  // from the second state
    int main, chamber, part, species;  // what each file holds of the second state:
    // 0 nothing, 1 its time line (part and species files) and 2 everything
    int states;
  };
  // The expectations fix the order of work: the bag rows come first, then the part and species
  // files, then the chambers. Lacking "bag_data" therefore costs the chamber rows too, while
  // lacking "chamber_data" leaves the part rows in place. A state is counted only if it gets
  // through to the end.
  const Case cases[] = {
      {"time", 0, 0, 0, 0, 1},
      {"reaction", 0, 0, 0, 0, 1},
      {"bag_data", 2, 0, 0, 0, 1},
      {"chamber_data", 2, 0, 2, 2, 1},
      {"chamber_data/transE", 2, 0, 2, 2, 1},
      // per-part values and species are not mandatory: their rows are left out
      {"bag_data/pres-", 2, 2, 1, 1, 2},
      {"bag_data/nt_species", 2, 2, 2, 1, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.removed);
    std::vector<Entry> e = gas_db(k.kind, 2);
    const std::string removed = state_dir(k.kind, 2) + "/" + c.removed;
    // Matches a single variable by its full path, or a directory by everything below it. The added
    // slash keeps a name from matching a longer one that merely begins with it.
    std::erase_if(e, [&](const Entry &x) {
      return x.path == removed || x.path.starts_with(removed + "/");
    });
    convert(e);
    // Turns a code from the table into text: for "bag_data/pres-" the part code is 1, so only the
    // line "  1.0000E+00" is expected.
    const auto second = [](int held, const std::string &time, const std::string &rows) {
      return held == 0 ? "" : held == 1 ? time : time + rows;
    };
    EXPECT_EQ(file(k.main), kTitle + bag_rows(1) + (c.main ? bag_rows(2) : ""));
    EXPECT_EQ(file(k.chamber), kTitle + chamber_rows(1) + (c.chamber ? chamber_rows(2) : ""));
    EXPECT_EQ(file(k.part), kTitle + kPartHeader + kPartTimes[0] + kPartRows +
                                second(c.part, kPartTimes[1], kPartRows));
    EXPECT_EQ(file(k.species), kTitle + kSpeciesHeader + kPartTimes[0] + kSpeciesRows +
                                   second(c.species, kPartTimes[1], kSpeciesRows));
    // The chamber file is announced in every case, since it is opened even if the second state
    // adds nothing to it.
    EXPECT_EQ(run_.out, messages(c.states));
  }
}

TEST_P(ParticleGas, AFileThatDoesNotOpenIsLeftOut) {
  const Kind &k = GetParam();
  // A directory where the file would go keeps it from opening.
  for (const std::string *blocked : {&k.chamber, &k.part, &k.species}) {
    SCOPED_TRACE(*blocked);
    // The previous round left a regular file under the name blocked now, and create_directory
    // would fail on it.
    run_.clear();
    std::filesystem::create_directory(run_.path(*blocked));
    convert(gas_db(k.kind, 1));
    EXPECT_EQ(file(k.main), kTitle + bag_rows(1));
    // Compares addresses, so it asks which member is blocked. The blocked name is a directory and
    // has no text to compare.
    if (blocked != &k.chamber) {
      EXPECT_EQ(file(k.chamber), kTitle + chamber_rows(1));
    }
    if (blocked != &k.part) {
      EXPECT_EQ(file(k.part), kTitle + kPartHeader + kPartTimes[0] + kPartRows);
    }
    if (blocked != &k.species) {
      EXPECT_EQ(file(k.species), kTitle + kSpeciesHeader + kPartTimes[0] + kSpeciesRows);
    }
    // Only the chamber file announces itself, and so only it reports the failure.
    const std::string chamber = blocked == &k.chamber ? "Unable to open : " : "Writing : ";
    // Spelled out because messages() assumes that the chamber file opens. The state is counted
    // whichever of the three files is blocked.
    EXPECT_EQ(run_.out, k.progress + "\nWriting : " + run_.path(k.main) + "\n" + chamber +
                            run_.path(k.chamber) + "\n      1 states extracted\n");
  }
  // Without the main file nothing is written.
  run_.clear();
  std::filesystem::create_directory(run_.path(k.main));
  convert(gas_db(k.kind, 1));
  // The output stops at the failure: no count of states follows.
  EXPECT_EQ(run_.out, k.progress + "\nUnable to open : " + run_.path(k.main) + "\n");
  EXPECT_FALSE(run_.exists(k.chamber));
  EXPECT_FALSE(run_.exists(k.part));
}

TEST_P(ParticleGas, SpeciesOfABagBeyondTheValuesReadAreLeftOut) {
  const Kind &k = GetParam();
  // Bag 5 has species but no parts: its values are not stored, yet they move bag 6's past the
  // two values the state holds.
  const std::string meta = "/" + k.kind + "/metadata/";
  const std::string dir = state_dir(k.kind, 1) + "/";
  // Bag 5 would take 4 + 1 = 5 values, so bag 6 would start at the sixth, while "nt_species" holds
  // two. There are no title, legend or chamber entries either.
  std::vector<Entry> e = {
      {meta + "ids", testdb::ints({5, 6})},    {meta + "nspec", testdb::ints({4, 1})},
      {meta + "nparts", testdb::ints({0, 1})}, {meta + "pid", testdb::ints({61})},
      {meta + "ptype", testdb::ints({3})},     {dir + "time", testdb::reals({0.5f})},
  };
  for (const char *name : kBagArrays) e.push_back({dir + name, testdb::reals({1, 2})});
  for (const char *name : kPartArrays) e.push_back({dir + "bag_data/" + name, testdb::reals({3})});
  e.push_back({dir + "bag_data/nt_species", testdb::reals({7, 8})});
  convert(e);
  // Part 61 is of type 3 in a bag with species, so the file is created, but it ends after the time
  // line. Without metadata for them, title, version and date are blank and the legend block is
  // absent.
  EXPECT_EQ(file(k.species), " \n                         zorvane (version )     date \n\n\n" +
                                 kSpeciesHeader + kPartTimes[0]);
  EXPECT_EQ(run_.out, messages(1, false));
}

// Not even the progress line appears, unlike a variable lacking from a later state, which only
// ends the output there.
TEST_P(ParticleGas, NothingWithoutAFirstStateVolume) {
  const Kind &k = GetParam();
  convert(without(gas_db(k.kind, 1), state_dir(k.kind, 1) + "/volume"));
  EXPECT_EQ(run_.out, "");
  EXPECT_FALSE(run_.exists(k.main));
}

// The kind becomes the suffix of each test name; GoogleTest requires these to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ParticleGas, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return info.param.kind; });

}  // namespace
