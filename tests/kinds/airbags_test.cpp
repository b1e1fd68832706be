// airbags_test.cpp -- translate_abstat (airbag rows with extra outflow columns and material
// areas) and translate_abstat_pbm (blast energies and part loads) on databases written here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::state_dir;
using testdb::without;

// The title, version and date here repeat the literals that metadata() stores, so a change to one
// needs the same change in the other.
const std::string kTitle =
    " airbag test\n"
    "                         zorvane (version V1)     date 2024-03-01\n";

// The title variables kTitle is written from.
std::vector<Entry> metadata(const std::string &kind) {
  return testdb::title_entries("/" + kind + "/metadata", "airbag test", "V1", "2024-03-01");
}

// ---------------------------------------------------------------------------------------------
// abstat

const char *const kBagArrays[] = {"volume",    "pressure",   "internal_energy", "dm_dt_in",
                                  "density",   "dm_dt_out",  "total_mass",      "gas_temp",
                                  "surface_area", "reaction"};

// /abstat with `bags` airbags numbered 7, 9, 4 and `states` states at times 0.5, 1.0, ... Array
// k of airbag i holds k + 1 + 10 i; with outflow, dm_dt_outp 0.25 + i and dm_dt_outv -0.5 - i.
std::vector<Entry> abstat_db(int bags, int states, bool outflow = false) {
  // Order matters in this list: a test that pushes a second entry with a path already present
  // means it to supersede the first, as the short gas_temp and ids entries below do.
  std::vector<Entry> e = metadata("abstat");
  const std::vector<int32_t> ids = {7, 9, 4};
  // The ids are cut to the airbags asked for, so `bags` may be at most 3; a larger count would run
  // past the end of the vector. With bags = 2 the database holds 7 and 9.
  e.push_back({"/abstat/metadata/ids",
               testdb::ints(std::vector<int32_t>(ids.begin(), ids.begin() + bags))});
  // The legend names airbags 7 and 9 whatever `bags` is. Airbag 4 has no title, which lets
  // kAbstatLegend serve the tests with three airbags too.
  e.push_back({"/abstat/metadata/legend_ids", testdb::ints({7, 9})});
  // Two titles of ten characters run together in one array. The blanks are part of the data:
  // without them the second title would not start at character 10, and kAbstatLegend shows them in
  // the output.
  e.push_back({"/abstat/metadata/legend", testdb::chars("driver    passenger ")});
  for (int s = 1; s <= states; ++s) {
    const std::string dir = state_dir("abstat", s) + "/";
    e.push_back({dir + "time", testdb::reals({0.5f * static_cast<float>(s)})});
    // The index k follows the order of kBagArrays, which is also the column order of a row. For k
    // = 3 and i = 1 the value is 3 + 1 + 10 = 14, the fourth number of kBag[1], so swapped columns
    // or airbags change the text.
    for (int k = 0; k < 10; ++k) {
      std::vector<float> v;
      for (int i = 0; i < bags; ++i) v.push_back(static_cast<float>(k + 1 + 10 * i));
      e.push_back({dir + kBagArrays[k], testdb::reals(v)});
    }
    if (!outflow) continue;
    // The quarter and half steps are exact in a float, so no rounding reaches the expected text.
    // The second airbag gets 1.25 and -1.5, as kOutflow[1] prints them.
    std::vector<float> outp, outv;
    for (int i = 0; i < bags; ++i) {
      outp.push_back(0.25f + static_cast<float>(i));
      outv.push_back(-0.5f - static_cast<float>(i));
    }
    e.push_back({dir + "dm_dt_outp", testdb::reals(outp)});
    e.push_back({dir + "dm_dt_outv", testdb::reals(outv)});
  }
  return e;
}

// A legend row is the id right-aligned in nine columns, five blanks and the title with its
// padding.
const std::string kAbstatLegend =
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        7     driver    \n"
    "        9     passenger \n"
    "{END LEGEND}\n\n";

// The heading names the two outflow columns even when the rows below it carry none; the tests with
// and without outflow expect the same text.
const std::string kAbstatHeader =
    "\n\n      time   airbag/cv #  volume        pressure    internal energy      dm/dt in      "
    "density dm/dt out  total mass gas temp. surface area   reaction dm/dt outp dm/dt outv\n";

// A row starts with its time in twelve columns with five decimals. State s is at 0.5 s, so these
// two cover states 1 and 2; an expectation that reaches a third state needs another constant.
const std::string kTime1 = " 5.00000E-01";
const std::string kTime2 = " 1.00000E+00";
// The id and the ten values of each airbag, as a row gives them.
const std::string kBag[] = {
    "       7     1.0000E+00     2.0000E+00     3.0000E+00     4.0000E+00     5.0000E+00"
    "  6.000E+00  7.000E+00  8.000E+00  9.000E+00  1.000E+01",
    "       9     1.1000E+01     1.2000E+01     1.3000E+01     1.4000E+01     1.5000E+01"
    "  1.600E+01  1.700E+01  1.800E+01  1.900E+01  2.000E+01",
    "       4     2.1000E+01     2.2000E+01     2.3000E+01     2.4000E+01     2.5000E+01"
    "  2.600E+01  2.700E+01  2.800E+01  2.900E+01  3.000E+01",
};
// Outflow text exists for the first two airbags, in eleven columns per value, and is appended to a
// kBag row before the newline. An outflow test with three airbags would need a third element.
const std::string kOutflow[] = {"  2.500E-01 -5.000E-01", "  1.250E+00 -1.500E+00"};

// Holds one KindRun for the whole test. The checks on run_ after a conversion refer to the latest
// one, so they have to come before the next call of convert().
class Abstat : public ::testing::Test {
 protected:
  // Runs the translator and returns the text of its abstat file, which is empty when no file was
  // written. The options shape how the database is stored and leave the expected text alone.
  std::string convert(const std::vector<Entry> &entries, const testdb::WriteOptions &options = {}) {
    run_.convert(m2t::translate_abstat, entries, options);
    return run_.file("abstat");
  }
  // `states` is the number of states written completely, which can be lower than the number in the
  // database.
  std::string messages(int states) const {
    return run_.messages("Extracting ABSTAT data", "abstat", states);
  }
  testdb::KindRun run_;
};

// The header comes again before the rows of each state, and each airbag's row repeats the time.
// The second conversion stores the same entries under a small size limit to show that the split
// does not reach the text.
TEST_F(Abstat, RowsOfEveryAirbagUnderAHeaderInEveryState) {
  const std::string expected = kTitle + kAbstatLegend +                       //
                               kAbstatHeader + kTime1 + kBag[0] + "\n" +      //
                               kTime1 + kBag[1] + "\n" +                      //
                               kAbstatHeader + kTime2 + kBag[0] + "\n" +      //
                               kTime2 + kBag[1] + "\n";
  EXPECT_EQ(convert(abstat_db(2, 2)), expected);
  EXPECT_EQ(run_.out, messages(2));

  // A family of small members gives the same text.
  EXPECT_EQ(convert(abstat_db(2, 2), {.max_size = 1000, .flush_every = testdb::FlushEvery::directory}), expected);
  // Guards the comparison above: if the size limit had not split the database into several
  // members, the second conversion would prove nothing beyond the first.
  EXPECT_GT(run_.members, 1);
}

TEST_F(Abstat, ExtraOutflowColumnsWhenTheFirstStateHasThem) {
  const std::string expected = kTitle + kAbstatLegend +                              //
                               kAbstatHeader + kTime1 + kBag[0] + kOutflow[0] + "\n" +  //
                               kTime1 + kBag[1] + kOutflow[1] + "\n" +                  //
                               kAbstatHeader + kTime2 + kBag[0] + kOutflow[0] + "\n" +  //
                               kTime2 + kBag[1] + kOutflow[1] + "\n";
  EXPECT_EQ(convert(abstat_db(2, 2, true)), expected);

  // Without them in the first state, a later state's outflow is not written.
  std::vector<Entry> e = abstat_db(2, 2, true);
  // The second state keeps its outflow arrays, yet its rows are expected without them. The choice
  // of columns is thus made once, from the first state, and holds for the whole file.
  e = without(without(e, "/abstat/d000001/dm_dt_outp"), "/abstat/d000001/dm_dt_outv");
  EXPECT_EQ(convert(e), kTitle + kAbstatLegend + kAbstatHeader + kTime1 + kBag[0] + "\n" + kTime1 +
                            kBag[1] + "\n" + kAbstatHeader + kTime2 + kBag[0] + "\n" + kTime2 +
                            kBag[1] + "\n");
}

TEST_F(Abstat, MaterialAreasFollowTheirAirbag) {
  // Material k of mat_ids goes with element k of both area arrays. For material 11 that is 4
  // unblocked and 0.5 blocked, and the line gives the unblocked area first although the test
  // stores the blocked array first.
  const std::string m11 =
      "   Material I.D.=      11  Unblocked  Area =  4.0000E+00    Blocked  Area=  5.0000E-01\n";
  const std::string m12 =
      "   Material I.D.=      12  Unblocked  Area =  5.0000E+00    Blocked  Area=  1.5000E+00\n";
  const std::string m13 =
      "   Material I.D.=      13  Unblocked  Area =  6.0000E+00    Blocked  Area=  2.5000E+00\n";
  // Rows of the three airbags at the single state's time, kept apart so that a case can place
  // material lines between them.
  const std::string r0 = kTime1 + kBag[0] + "\n", r1 = kTime1 + kBag[1] + "\n",
                    r2 = kTime1 + kBag[2] + "\n";
  // `counts` says how many materials each airbag takes from the shared list, in airbag order;
  // `rows` is what follows the header.
  struct Case {
    std::vector<int32_t> counts;
    bool areas;  // the state holds its areas
    std::string rows;
  };
  // The counts cut one running list. With {2, 0, 1} airbag 7 takes 11 and 12, airbag 9 none,
  // airbag 4 takes 13. With {1, 0, 5} the last airbag asks for five and gets the two left. With
  // {-1, 1, 1} the negative count acts as zero and does not move the start back: 9 gets 11, 4 gets
  // 12, and 13 is not printed.
  const Case cases[] = {
      // the airbag without materials has no lines; the next one's start where they would have
      {{2, 0, 1}, true, r0 + m11 + m12 + r1 + r2 + m13},
      {{0, 1, 2}, true, r0 + r1 + m11 + r2 + m12 + m13},
      // counts beyond the materials listed stop at the last one; missing counts are none
      {{1, 0, 5}, true, r0 + m11 + r1 + r2 + m12 + m13},
      {{3}, true, r0 + m11 + m12 + m13 + r1 + r2},
      {{-1, 1, 1}, true, r0 + r1 + m11 + r2 + m12},
      // a state without its areas has no material lines
      {{2, 0, 1}, false, r0 + r1 + r2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.counts));
    std::vector<Entry> e = abstat_db(3, 1);
    e.push_back({"/abstat/metadata/mat_ids", testdb::ints({11, 12, 13})});
    e.push_back({"/abstat/metadata/mat_counts", testdb::ints(c.counts)});
    // Leaving out the areas keeps mat_ids and mat_counts in the metadata, so the last case shows
    // that the state's own arrays are needed as well.
    if (c.areas) {
      e.push_back({"/abstat/d000001/blocked_area", testdb::reals({0.5f, 1.5f, 2.5f})});
      e.push_back({"/abstat/d000001/unblocked_area", testdb::reals({4, 5, 6})});
    }
    EXPECT_EQ(convert(e), kTitle + kAbstatLegend + kAbstatHeader + c.rows);
    EXPECT_EQ(run_.out, messages(1));
  }
}

// The outflow arrays are in the list because the first state has them, which makes them required
// in the later states.
TEST_F(Abstat, AMissingOrShortArrayEndsTheFileBeforeItsState) {
  for (const char *name : {"time", "volume", "density", "reaction", "dm_dt_outp", "dm_dt_outv"}) {
    SCOPED_TRACE(name);
    // State 2 of three is damaged and state 3 is whole. The expected text stops after state 1,
    // without even the header of state 2, so a damaged state ends the file and is not skipped.
    std::vector<Entry> e = without(abstat_db(2, 3, true), "/abstat/d000002/" + std::string(name));
    EXPECT_EQ(convert(e), kTitle + kAbstatLegend + kAbstatHeader + kTime1 + kBag[0] +
                              kOutflow[0] + "\n" + kTime1 + kBag[1] + kOutflow[1] + "\n");
    EXPECT_EQ(run_.out, messages(1));
  }
  std::vector<Entry> e = abstat_db(2, 2);
  // One temperature for two airbags. An array shorter than the airbag count is treated like a
  // missing one.
  e.push_back({"/abstat/d000002/gas_temp", testdb::reals({1})});  // a new, shorter version
  EXPECT_EQ(convert(e), kTitle + kAbstatLegend + kAbstatHeader + kTime1 + kBag[0] + "\n" + kTime1 +
                            kBag[1] + "\n");
}

TEST_F(Abstat, AirbagsAreNumberedWhenTheirIdsAreShort) {
  std::vector<Entry> e = abstat_db(2, 1);
  // One id is stored for two airbags. Both are then numbered from 1, so the id 7 that is present
  // is dropped as well, and the two rows show that the airbag count does not come from this list.
  e.push_back({"/abstat/metadata/ids", testdb::ints({7})});
  // The id takes the first eight columns of a kBag row; substr(8) drops it and keeps the ten
  // values.
  EXPECT_EQ(convert(e), kTitle + kAbstatLegend + kAbstatHeader + kTime1 + "       1" +
                            kBag[0].substr(8) + "\n" + kTime1 + "       2" + kBag[1].substr(8) +
                            "\n");
}

TEST_F(Abstat, NothingWithoutAFirstStateVolume) {
  // The second state still has its volume, but the first one decides: no file is created and
  // nothing is printed.
  EXPECT_EQ(convert(without(abstat_db(2, 2), "/abstat/d000001/volume")), "");
  EXPECT_FALSE(run_.exists("abstat"));
  EXPECT_EQ(run_.out, "");
}

// ---------------------------------------------------------------------------------------------
// abstat_pbm

const char *const kBlastArrays[] = {"air_inter_e",
                                    "air_trans_e",
                                    "detonation_product_inter_e",
                                    "detonation_product_trans_e",
                                    "outside_domain_inter_e",
                                    "outside_domain_trans_e"};
// The order is that of the printed values: the first seven fill a part's first line, the last six
// its second.
const char *const kPartArrays[] = {
    "pressure_air",         "pressure_det_products", "pressure_resultant",
    "surface_area",         "x_force_air",           "y_force_air",
    "z_force_air",          "x_force_det_products",  "y_force_det_products",
    "z_force_det_products", "x_force_resultant",     "y_force_resultant",
    "z_force_resultant"};

// /abstat_pbm with blasts 5 and 6 of 2 and 1 parts (31, 32, 40), `states` states at times 0.5,
// 1.0, ... Blast value k of blast i is (k + 1) (1 + i); part value k of part j is (k + 1) 10^j.
std::vector<Entry> pbm_db(int states) {
  // The counts {2, 1} add up to the three part ids, the total that kPbmCounts prints.
  std::vector<Entry> e = metadata("abstat_pbm");
  e.push_back({"/abstat_pbm/metadata/nbag", testdb::ints({2})});
  e.push_back({"/abstat_pbm/metadata/ids", testdb::ints({5, 6})});
  e.push_back({"/abstat_pbm/metadata/nparts", testdb::ints({2, 1})});
  e.push_back({"/abstat_pbm/metadata/pid", testdb::ints({31, 32, 40})});
  for (int s = 1; s <= states; ++s) {
    const std::string dir = state_dir("abstat_pbm", s) + "/";
    e.push_back({dir + "time", testdb::reals({0.5f * static_cast<float>(s)})});
    // For k = 5 the second blast holds 2 x 6 = 12, the last number of kBlastRows.
    for (int k = 0; k < 6; ++k)
      e.push_back({dir + kBlastArrays[k],
                   testdb::reals({static_cast<float>(k + 1), static_cast<float>(2 * (k + 1))})});
    // Part values live one directory below the state, in bag_data, which a test can remove as a
    // unit. The factors 1, 10 and 100 tell the parts apart: k = 12 of the third part is 1300, the
    // last number of kPartRows.
    for (int k = 0; k < 13; ++k) {
      const float v = static_cast<float>(k + 1);
      e.push_back({dir + "bag_data/" + kPartArrays[k], testdb::reals({v, 10 * v, 100 * v})});
    }
  }
  return e;
}

const std::string kPbmCounts =
    "\n Total number Particle Blast defined: 2\n                  Total number parts: 3\n\n";
const std::string kBlastHeader =
    "\n\nPBlast #         Air IE         Air TE          HE IE          HE TE         Out IE"
    "         Out TE\n";
const std::string kBlastRows =
    "       5     1.0000E+00     2.0000E+00     3.0000E+00     4.0000E+00     5.0000E+00"
    "     6.0000E+00\n"
    "       6     2.0000E+00     4.0000E+00     6.0000E+00     8.0000E+00     1.0000E+01"
    "     1.2000E+01\n";
const std::string kPartHeader =
    "\n\n  Part #       Air P        HE P Resultant P        Area      Air Fx      AIR Fy      "
    "Air Fz\n"
    "               HE Fx       HE Fy       HE Fz        R Fx        R Fy        R Fz\n";
// A part takes two lines. The second has eight blanks where the first has the id, so its values
// line up under the columns above.
const std::string kPartRows =
    "      31  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00  5.0000E+00  6.0000E+00"
    "  7.0000E+00\n"
    "          8.0000E+00  9.0000E+00  1.0000E+01  1.1000E+01  1.2000E+01  1.3000E+01\n"
    "      32  1.0000E+01  2.0000E+01  3.0000E+01  4.0000E+01  5.0000E+01  6.0000E+01"
    "  7.0000E+01\n"
    "          8.0000E+01  9.0000E+01  1.0000E+02  1.1000E+02  1.2000E+02  1.3000E+02\n"
    "      40  1.0000E+02  2.0000E+02  3.0000E+02  4.0000E+02  5.0000E+02  6.0000E+02"
    "  7.0000E+02\n"
    "          8.0000E+02  9.0000E+02  1.0000E+03  1.1000E+03  1.2000E+03  1.3000E+03\n";
const std::string kPbmTime1 = "\n\n      time :      5.0000E-01\n";
const std::string kPbmTime2 = "\n\n      time :      1.0000E+00\n";

// The counterpart of Abstat for the particle blast translator; run_ again describes the latest
// conversion.
class AbstatPbm : public ::testing::Test {
 protected:
  std::string convert(const std::vector<Entry> &entries) {
    run_.convert(m2t::translate_abstat_pbm, entries);
    return run_.file("abstat_pbm");
  }
  // `states` counts as in Abstat, with one difference seen in WhereTheFileEnds: a state whose part
  // rows are missing still counts if its bag_data directory is there.
  std::string messages(int states) const {
    return "Extracting PARTICLE ABSTAT_PBM data\nWriting : " + run_.path("abstat_pbm") +
           "\n      " + std::to_string(states) + " states extracted\n";
  }
  testdb::KindRun run_;
};

TEST_F(AbstatPbm, BlastsAndPartsOfEveryState) {
  std::vector<Entry> e = pbm_db(2);
  // One of the two blasts has a legend title. The legend block stands where the tests without one
  // expect two newlines.
  e.push_back({"/abstat_pbm/metadata/legend_ids", testdb::ints({5})});
  e.push_back({"/abstat_pbm/metadata/legend", testdb::chars("charge")});
  EXPECT_EQ(convert(e), kTitle +
                            "\n{BEGIN LEGEND}\n Entity #        Title\n        5     charge\n"
                            "{END LEGEND}\n\n" +
                            kPbmCounts + kPbmTime1 + kBlastHeader + kBlastRows + kPartHeader +
                            kPartRows + kPbmTime2 + kBlastHeader + kBlastRows + kPartHeader +
                            kPartRows);
  EXPECT_EQ(run_.out, messages(2));
}

TEST_F(AbstatPbm, WithoutBlastsTheStatesHaveHeadingsOnly) {
  // nbag 0: each state's blast arrays hold 0 values, stored empty or absent alike (its bag_data
  // directory holds an empty part array).
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "arrays stored empty" : "arrays absent");
    std::vector<Entry> e = metadata("abstat_pbm");
    e.push_back({"/abstat_pbm/metadata/nbag", testdb::ints({0})});
    // Neither nparts nor pid is stored, and the part total prints as 0. The empty pressure_air
    // entry is what makes bag_data exist, and with it the part heading.
    for (const std::string state : {"/abstat_pbm/d000001/", "/abstat_pbm/d000002/"}) {
      e.push_back({state + "time", testdb::reals({state == "/abstat_pbm/d000001/" ? 0.5f : 1.0f})});
      e.push_back({state + "bag_data/pressure_air", testdb::reals({})});
      if (stored)
        for (const char *name : kBlastArrays) e.push_back({state + name, testdb::reals({})});
    }
    EXPECT_EQ(convert(e), kTitle + "\n\n" +
                              "\n Total number Particle Blast defined: 0\n"
                              "                  Total number parts: 0\n\n" +
                              kPbmTime1 + kBlastHeader + kPartHeader + kPbmTime2 + kBlastHeader +
                              kPartHeader);
    EXPECT_EQ(run_.out, messages(2));
  }
}

TEST_F(AbstatPbm, WhereTheFileEnds) {
  const std::string first = kTitle + "\n\n" + kPbmCounts + kPbmTime1 + kBlastHeader + kBlastRows +
                            kPartHeader + kPartRows;
  // `states` is the count in the closing message, which need not match the text: without bag_data
  // part of state 2 is in the file but one state is reported.
  struct Case {
    std::string removed;
    std::string second;  // what the second state leaves in the file
    int states;
  };
  // The cases follow the order of work within a state. Time and blast arrays are needed before any
  // of its text is written, bag_data after the blast block, and the part arrays after the part
  // heading.
  const Case cases[] = {
      {"time", "", 1},
      {"outside_domain_trans_e", "", 1},
      // without bag_data the blast block stays
      {"bag_data", kPbmTime2 + kBlastHeader + kBlastRows, 1},
      // a part value missing: the headings without part rows, and the state counts
      {"bag_data/y_force_resultant", kPbmTime2 + kBlastHeader + kBlastRows + kPartHeader, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.removed);
    std::vector<Entry> e = pbm_db(2);
    const std::string removed = "/abstat_pbm/d000002/" + c.removed;
    // Removal goes by path prefix, so "bag_data" takes out the thirteen part arrays below it
    // together, while the longer names match a single entry.
    std::erase_if(e, [&](const Entry &x) { return x.path.starts_with(removed); });
    EXPECT_EQ(convert(e), first + c.second);
    EXPECT_EQ(run_.out, messages(c.states));
  }
}

TEST_F(AbstatPbm, ShortIdsNumberTheBlasts) {
  std::vector<Entry> e = pbm_db(1);
  // One id for two blasts: as with airbags, both are numbered from 1 and the stored 5 is dropped.
  // The part rows keep their ids, which come from pid.
  e.push_back({"/abstat_pbm/metadata/ids", testdb::ints({5})});
  const std::string numbered =
      "       1     1.0000E+00     2.0000E+00     3.0000E+00     4.0000E+00     5.0000E+00"
      "     6.0000E+00\n"
      "       2     2.0000E+00     4.0000E+00     6.0000E+00     8.0000E+00     1.0000E+01"
      "     1.2000E+01\n";
  EXPECT_EQ(convert(e), kTitle + "\n\n" + kPbmCounts + kPbmTime1 + kBlastHeader + numbered +
                            kPartHeader + kPartRows);
}

}  // namespace
