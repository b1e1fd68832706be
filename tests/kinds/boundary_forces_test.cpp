// boundary_forces_test.cpp -- translate_bndout / translate_nbndout (the six boundary-condition
// groups, their headings, totals lines and legends, the state numbering by group, the end of the
// file at the first group lacking a state or variable) and translate_nodfor (node lines of every
// force group, set ids, local components).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/kinds/replaced_text.h"
#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::replaced;
using testdb::title_entries;

// A positive integer as printf's %<width>.<precision>E writes it (at most precision+1 digits).
std::string sci(long v, size_t width, size_t precision) {
  // The digits of v are the mantissa as they stand, so nothing is rounded. For v = 1001, width 13
  // and precision 4, the exponent is 3, one zero is added, and "1.0010E+03" gets three blanks in
  // front. With more than precision + 1 digits the unsigned difference below would wrap round and
  // ask for a huge string.
  const std::string digits = std::to_string(v);
  const size_t exponent = digits.size() - 1;
  const std::string text = digits.substr(0, 1) + "." + digits.substr(1) +
                           std::string(precision - exponent, '0') + "E+0" +
                           std::to_string(exponent);
  return std::string(width - text.size(), ' ') + text;
}
// The form of the forces, moments, energies and totals in both file kinds. It takes at most five
// digits, which bounds the numbers the databases below may hold.
std::string e13(long v) { return sci(v, 13, 4); }

// An integer right-aligned in width columns.
std::string pad(long v, size_t width) {
  // `width` must be at least the length of the text, since the difference is unsigned.
  const std::string text = std::to_string(v);
  return std::string(width - text.size(), ' ') + text;
}

// " nd#%8d  xforce=%13.4E   yforce=%13.4E  zforce=%13.4E   energy=%13.4E" without the newline.
std::string force_line(const std::string &tag, long id, long x, long y, long z, long e) {
  // The line is left open because the callers end it differently: most add a newline, the velocity
  // nodes and nodfor nodes first a set id column. The tag is four characters, so that the ids line
  // up.
  return tag + pad(id, 8) + "  xforce=" + e13(x) + "   yforce=" + e13(y) + "  zforce=" + e13(z) +
         "   energy=" + e13(e);
}
std::string totals_line(long x, long y, long z, long e) {
  return "              xtotal=" + e13(x) + "   ytotal=" + e13(y) + "  ztotal=" + e13(z) +
         "   etotal=" + e13(e) + "\n";
}
// The title is passed with its trailing blanks, as the ten-character titles of the databases are
// expected back untrimmed.
std::string legend_row(long id, const std::string &title) {
  return pad(id, 9) + "     " + title + "\n";
}
const std::string kLegendHeader = "\n{BEGIN LEGEND}\n Entity #        Title\n";
const std::string kLegendEnd = "{END LEGEND}\n\n";
// These are the version and date that title_entries stores when called without them, as this file
// does; a change of those defaults has to be repeated here.
const std::string kVersionLine =
    "                         zorvane (version R7)     date 2024-02-29\n";

// Writes a database, runs one translator on it and keeps what it printed and wrote; no output
// file of an earlier conversion is left.
class Converter : public ::testing::Test {
 protected:
  std::string convert(const std::vector<Entry> &entries, void (*translator)(m2t::Run &, int),
                      const std::string &file) {
    // Tests call this in loops. Clearing first keeps the file of one pass from standing in for the
    // output of the next, and makes the checks that no file exists meaningful.
    run_.clear();
    return run_.convert(translator, file, entries);
  }

  testdb::KindRun run_;
};

// ---- bndout and nbndout ----------------------------------------------------------------------

enum Group { kDn, kDr, kP, kVn, kVr, kOr, kGroups };
// Indexed by Group. The enumerators are in the order in which the blocks appear in a state, and
// comparisons such as g >= kVn rely on it.
const char *const kGroupDirs[kGroups] = {
    "discrete/nodes", "discrete/rigidbodies", "pressure",
    "velocity/nodes", "velocity/rigidbodies", "orientation/rigidbodies"};
// The number of ids sets the length of a group's per-entity arrays: two for the node groups of the
// discrete and velocity pairs, one for the others.
const std::vector<int32_t> kIds[kGroups] = {{11, 12}, {3}, {21}, {31, 32}, {4}, {5}};
const std::vector<int32_t> kSetIds = {7, 8};
bool has_moments(int g) { return g == kVr || g == kOr; }

// The values of group g in state s: component c (1 x, 2 y, 3 z force, 4 energy, 5 to 7 x, y, z
// moment) of entity i, and the group totals (c 1 to 4).
long value(int g, int s, size_t i, int c) {
  // Decimal places keep the parts apart: state 1, group kVn (3), second node, y force gives 1000 +
  // 300 + 10 + 2 = 1312. With one-digit states the number has four digits, which e13 prints
  // exactly.
  return 1000 * s + 100 * g + 10 * static_cast<long>(i) + c;
}
// The 90 lies above what any entity reaches (at most 17), so a total cannot pass for an entity
// value. It is also not the sum of the entities: the discrete nodes' x forces add up to 2012 in
// state 1, while their stored total is 1091.
long total(int g, int s, int c) { return 1000 * s + 100 * g + 90 + c; }
// Each group has its own time: s + g/4, and its %9.3E text.
float time_of(int g, int s) { return static_cast<float>(s) + 0.25f * static_cast<float>(g); }
// The first row is empty because states count from 1. There is text for states 1 and 2, so a test
// may store a third state but must not expect its heading.
const char *const kTimes[3][kGroups] = {
    {},
    {"1.000E+00", "1.250E+00", "1.500E+00", "1.750E+00", "2.000E+00", "2.250E+00"},
    {"2.000E+00", "2.250E+00", "2.500E+00", "2.750E+00", "3.000E+00", "3.250E+00"}};

// Describes a database by what differs from the complete one. A test changes fields and then calls
// entries(), while `groups` and `states` also serve to build the expected text.
struct BndoutDb {
  std::string kind = "bndout";
  std::set<int> groups = {kDn, kDr, kP, kVn, kVr, kOr};
  int states = 2;
  bool alternate_names = false;  // x_force, x_total ... instead of xforce, xtotal ...
  bool unpadded = false;         // state directories d1, d2 ...
  // Left out of the database: "<group>/<state>/<variable>" or "<group>/<state>" for a whole
  // state directory.
  std::set<std::string> removed;

  std::vector<Entry> entries() const {
    std::vector<Entry> out;
    for (int g : groups) {
      const std::string dir = "/" + kind + "/" + kGroupDirs[g];
      // Each group gets a title of its own, which shows in the output whose title was taken;
      // bndout_head expects that of the last group present.
      for (const Entry &e :
           title_entries(dir + "/metadata", std::string("title of ") + kGroupDirs[g]))
        out.push_back(e);
      out.push_back({dir + "/metadata/ids", testdb::ints(kIds[g])});
      if (g == kVn) out.push_back({dir + "/metadata/setid", testdb::ints(kSetIds)});
      // From kVn on the groups have legends: the discrete and pressure groups store none, and none
      // is expected for them. Each title is padded to ten characters.
      if (g >= kVn) {
        out.push_back({dir + "/metadata/legend_ids", testdb::ints(kIds[g])});
        out.push_back({dir + "/metadata/legend", testdb::chars(g == kVn   ? "inlet a   inlet b   "
                                                               : g == kVr ? "plate     "
                                                                          : "hinge     ")});
      }
      for (int s = 1; s <= states; ++s) {
        // The key for `removed` uses the plain state number, such as "pressure/2", whether or not
        // the directory name itself is padded.
        const std::string state = std::string(kGroupDirs[g]) + "/" + std::to_string(s);
        if (removed.count(state)) continue;
        // Gives d1 when unpadded, otherwise the name that state_dir builds; the reader has to find
        // both.
        const std::string path = (unpadded ? dir + "/d" + std::to_string(s)
                                           : testdb::state_dir(kind + "/" + kGroupDirs[g], s)) +
                                 "/";
        // The key holds the variable name as stored. A test that combines alternate_names with
        // `removed` must therefore write "x_force", not "xforce".
        auto add = [&](const std::string &variable, testdb::Value v) {
          if (!removed.count(state + "/" + variable)) out.push_back({path + variable, v});
        };
        auto per_entity = [&](int c) {
          std::vector<float> v;
          for (size_t i = 0; i < kIds[g].size(); ++i)
            v.push_back(static_cast<float>(value(g, s, i, c)));
          return testdb::reals(v);
        };
        auto totals = [&](int c) { return testdb::reals({static_cast<float>(total(g, s, c))}); };
        add("time", testdb::reals({time_of(g, s)}));
        // The alternate spelling exists for the forces and the x, y and z totals. Time, energy,
        // etotal and the moments keep one name.
        add(alternate_names ? "x_force" : "xforce", per_entity(1));
        add(alternate_names ? "y_force" : "yforce", per_entity(2));
        add(alternate_names ? "z_force" : "zforce", per_entity(3));
        add("energy", per_entity(4));
        if (has_moments(g)) {
          add("xmoment", per_entity(5));
          add("ymoment", per_entity(6));
          add("zmoment", per_entity(7));
        }
        add(alternate_names ? "x_total" : "xtotal", totals(1));
        add(alternate_names ? "y_total" : "ytotal", totals(2));
        add(alternate_names ? "z_total" : "ztotal", totals(3));
        add("etotal", totals(4));
      }
    }
    return out;
  }
};

const std::string kDiscreteHeading = "\n\n\n\n\n discrete nodal point forces \n\n";
const std::string kVelocityHeading =
    "\n\n\n\n\n velocity boundary condition forces/rigid body moments \n\n";
// The time is that of the group that opens the block, not one shared by the state. In state 1
// pressure (group 2) prints 1 + 2/4 = 1.500E+00.
std::string heading(int g, int s) {
  return "\n\n\n\n\n n o d a l   f o r c e/e n e r g y    o u t p u t   t=" +
         std::string(kTimes[s][g]) + "\n";
}

// The text of state s in eight pieces: the blocks of the six groups and the two totals lines, in
// file order (discrete nodes, discrete rigid bodies, discrete totals, pressure, velocity nodes,
// velocity rigid bodies, velocity totals, orientation). `present` says which groups exist.
enum Piece {
  // The totals have pieces of their own because they come after both groups of a pair. If the
  // second group fails, the first one's block is already in the file but the totals line is not.
  kPieceDn,
  kPieceDr,
  kPieceDTotals,
  kPieceP,
  kPieceVn,
  kPieceVr,
  kPieceVTotals,
  kPieceOr,
  kPieces
};
// Read as a number, the piece of a group is also the count of pieces before it. For kVr it is 5:
// both discrete blocks, their totals, pressure and the velocity nodes.
// AGroupLackingAStateOrVariableEndsTheFile uses it that way.
constexpr Piece kPieceOf[kGroups] = {kPieceDn, kPieceDr, kPieceP, kPieceVn, kPieceVr, kPieceOr};

// Pieces of absent groups stay empty strings, so the indexes hold for every set of groups and
// join() needs no knowledge of them.
std::vector<std::string> state_pieces(const std::set<int> &present, int s) {
  auto has = [&](int g) { return present.count(g) > 0; };
  std::vector<std::string> p(kPieces);
  auto forces = [&](int g, const char *tag, size_t i) {
    return force_line(tag, kIds[g][i], value(g, s, i, 1), value(g, s, i, 2), value(g, s, i, 3),
                      value(g, s, i, 4));
  };
  // The totals line of a node group and its rigid-body group: the sum of the present ones.
  auto pair_totals = [&](int nodes, int bodies) {
    // The x total of both discrete groups in state 1 is 1091 + 1191 = 2282; with one of them
    // absent it is the other's value alone.
    long t[4] = {};
    for (int c = 1; c <= 4; ++c)
      for (int g : {nodes, bodies})
        if (has(g)) t[c - 1] += total(g, s, c);
    return totals_line(t[0], t[1], t[2], t[3]);
  };
  if (has(kDn)) {
    p[kPieceDn] = heading(kDn, s) + kDiscreteHeading;
    for (size_t i = 0; i < 2; ++i) p[kPieceDn] += forces(kDn, " nd#", i) + "\n";
  }
  if (has(kDr)) {
    // When the node block is absent the rigid bodies open the heading, and then with their own
    // time.
    if (!has(kDn)) p[kPieceDr] = heading(kDr, s) + kDiscreteHeading;
    p[kPieceDr] += forces(kDr, " mt#", 0) + "\n";
  }
  if (has(kDn) || has(kDr)) p[kPieceDTotals] = pair_totals(kDn, kDr);
  // Pressure has no partner group, so its totals line belongs to its own piece.
  if (has(kP))
    p[kPieceP] = heading(kP, s) + "\n\n\n\n\n pressure boundary condition forces \n\n" +
                 forces(kP, " nd#", 0) + "\n" +
                 totals_line(total(kP, s, 1), total(kP, s, 2), total(kP, s, 3), total(kP, s, 4));
  if (has(kVn)) {
    p[kPieceVn] = heading(kVn, s) + kVelocityHeading;
    for (size_t i = 0; i < 2; ++i)
      p[kPieceVn] += forces(kVn, " nd#", i) + "   setid =" + pad(kSetIds[i], 8) + "\n";
  }
  // A velocity rigid body takes two lines, the forces and then the moments, and the shared totals
  // line follows.
  if (has(kVr)) {
    if (!has(kVn)) p[kPieceVr] = heading(kVr, s) + kVelocityHeading;
    p[kPieceVr] +=
        forces(kVr, "mat#", 0) + "\n" + "             xmoment=" + e13(value(kVr, s, 0, 5)) +
        "  ymoment=" + e13(value(kVr, s, 0, 6)) + " zmoment=" + e13(value(kVr, s, 0, 7)) + "\n";
  }
  if (has(kVn) || has(kVr)) p[kPieceVTotals] = pair_totals(kVn, kVr);
  // This block prints moments and energy but neither forces nor totals. The stored xtotal is
  // required all the same: a test below removes it and expects the file to end.
  if (has(kOr))
    p[kPieceOr] =
        heading(kOr, s) + "\n\n\n\n\n orientation boundary condition rigid body moments \n\n" +
        "mat#" + pad(5, 8) + "  xmoment=" + e13(value(kOr, s, 0, 5)) +
        "   ymoment=" + e13(value(kOr, s, 0, 6)) + "  zmoment=" + e13(value(kOr, s, 0, 7)) +
        "   energy=" + e13(value(kOr, s, 0, 4)) + "\n";
  return p;
}

// `count` selects leading pieces: kPieces gives a whole state, a smaller number the text left when
// a group stops the file midway.
std::string join(const std::vector<std::string> &pieces, size_t count) {
  std::string text;
  for (size_t k = 0; k < count && k < pieces.size(); ++k) text += pieces[k];
  return text;
}

// Title (from the last present group) and legends of a bndout file.
std::string bndout_head(const std::set<int> &present) {
  // The set must not be empty, since rbegin() is dereferenced. It is ordered, so this is the group
  // with the highest number.
  const int last = *present.rbegin();
  std::string text = std::string(" title of ") + kGroupDirs[last] + "\n" + kVersionLine;
  // The velocity groups share one legend block, nodes before rigid bodies, and orientation has a
  // separate one. With none of the three present, nothing stands between the version line and the
  // first heading.
  const bool vn = present.count(kVn), vr = present.count(kVr);
  if (vn || vr) {
    text += kLegendHeader;
    if (vn) text += legend_row(31, "inlet a   ") + legend_row(32, "inlet b   ");
    if (vr) text += legend_row(4, "plate     ");
    text += kLegendEnd;
  }
  if (present.count(kOr)) text += kLegendHeader + legend_row(5, "hinge     ") + kLegendEnd;
  return text;
}

// The overload below hides the base class's convert, so tests that pass edited entries name
// Converter::convert explicitly.
class Bndout : public Converter {
 protected:
  std::string convert(const BndoutDb &db) {
    return db.kind == "bndout"
               ? Converter::convert(db.entries(), m2t::translate_bndout, "bndout")
               : Converter::convert(db.entries(), m2t::translate_nbndout, "nbndout");
  }
};

TEST_F(Bndout, AllSixGroupsInTwoStates) {
  const BndoutDb db;
  EXPECT_EQ(convert(db), bndout_head(db.groups) + join(state_pieces(db.groups, 1), kPieces) +
                             join(state_pieces(db.groups, 2), kPieces));
  EXPECT_EQ(run_.console(), run_.messages("Extracting BNDOUT data", "bndout", 2));
}

TEST_F(Bndout, FirstStateOfAllSixGroupsLineByLine) {
  // The whole first state written out, against a mistake shared by the pieces above.
  BndoutDb db;
  db.states = 1;
  const std::string nodal = "\n\n\n\n\n n o d a l   f o r c e/e n e r g y    o u t p u t   t=";
  // The discrete totals come from both groups, 1091 + 1191 = 2282 for x, and the velocity ones
  // from 1391 + 1491 = 2882. Each heading carries its own group's time.
  const std::string expected =
      nodal + "1.000E+00\n" + kDiscreteHeading +
      " nd#      11  xforce=   1.0010E+03   yforce=   1.0020E+03  zforce=   1.0030E+03   energy=   "
      "1.0040E+03\n"
      " nd#      12  xforce=   1.0110E+03   yforce=   1.0120E+03  zforce=   1.0130E+03   energy=   "
      "1.0140E+03\n"
      " mt#       3  xforce=   1.1010E+03   yforce=   1.1020E+03  zforce=   1.1030E+03   energy=   "
      "1.1040E+03\n"
      "              xtotal=   2.2820E+03   ytotal=   2.2840E+03  ztotal=   2.2860E+03   etotal=   "
      "2.2880E+03\n" +
      nodal +
      "1.500E+00\n\n\n\n\n\n pressure boundary condition forces \n\n"
      " nd#      21  xforce=   1.2010E+03   yforce=   1.2020E+03  zforce=   1.2030E+03   energy=   "
      "1.2040E+03\n"
      "              xtotal=   1.2910E+03   ytotal=   1.2920E+03  ztotal=   1.2930E+03   etotal=   "
      "1.2940E+03\n" +
      nodal + "1.750E+00\n" + kVelocityHeading +
      " nd#      31  xforce=   1.3010E+03   yforce=   1.3020E+03  zforce=   1.3030E+03   energy=   "
      "1.3040E+03   setid =       7\n"
      " nd#      32  xforce=   1.3110E+03   yforce=   1.3120E+03  zforce=   1.3130E+03   energy=   "
      "1.3140E+03   setid =       8\n"
      "mat#       4  xforce=   1.4010E+03   yforce=   1.4020E+03  zforce=   1.4030E+03   energy=   "
      "1.4040E+03\n"
      "             xmoment=   1.4050E+03  ymoment=   1.4060E+03 zmoment=   1.4070E+03\n"
      "              xtotal=   2.8820E+03   ytotal=   2.8840E+03  ztotal=   2.8860E+03   etotal=   "
      "2.8880E+03\n" +
      nodal +
      "2.250E+00\n\n\n\n\n\n orientation boundary condition rigid body moments \n\n"
      "mat#       5  xmoment=   1.5050E+03   ymoment=   1.5060E+03  zmoment=   1.5070E+03   "
      "energy=   1.5040E+03\n";
  EXPECT_EQ(convert(db), bndout_head(db.groups) + expected);
}

TEST_F(Bndout, HeadingsTotalsAndLegendsOfEachSetOfGroups) {
  // A rigid-body block opens the heading itself only when its node block is absent; pressure
  // and orientation always do; each pair of discrete or velocity groups shares one totals line.
  const std::set<int> cases[] = {{kDn}, {kDr},      {kP},      {kVn},      {kVr},
                                 {kOr}, {kDr, kVr}, {kDn, kP}, {kVn, kOr}, {kDr, kP, kVr, kOr}};
  // The single groups show who opens a heading and which legends appear. {kDr, kVr} has two
  // rigid-body groups opening their own, {kVn, kOr} yields two legend blocks, and {kDn, kP} none.
  for (const std::set<int> &groups : cases) {
    BndoutDb db;
    db.groups = groups;
    SCOPED_TRACE(testing::PrintToString(groups));
    EXPECT_EQ(convert(db), bndout_head(groups) + join(state_pieces(groups, 1), kPieces) +
                               join(state_pieces(groups, 2), kPieces));
    EXPECT_EQ(run_.console(), run_.messages("Extracting BNDOUT data", "bndout", 2));
  }
}

TEST_F(Bndout, NbndoutWithAlternativeNamesAndUnpaddedStates) {
  BndoutDb db;
  db.kind = "nbndout";
  db.alternate_names = true;
  db.unpadded = true;
  EXPECT_EQ(convert(db), bndout_head(db.groups) + join(state_pieces(db.groups, 1), kPieces) +
                             join(state_pieces(db.groups, 2), kPieces));
  // The console text names BNDOUT for this kind too; just the file name differs.
  EXPECT_EQ(run_.console(), run_.messages("Extracting BNDOUT data", "nbndout", 2));
  EXPECT_FALSE(run_.exists("bndout"));
}

TEST_F(Bndout, AGroupLackingAStateOrVariableEndsTheFile) {
  struct Case {
    int group;
    std::string removed;  // below the group's state 2; empty: the whole state directory
  };
  // Among the removed variables are some that are not printed as stored: the pair totals go into a
  // sum, and orientation's xtotal does not appear in the text. Lacking one still stops the file.
  const Case cases[] = {
      {kDn, "time"},   {kDn, "xforce"},  {kDr, "energy"}, {kDr, "ytotal"},
      {kP, ""},        {kP, "etotal"},   {kVn, "zforce"}, {kVr, "xmoment"},
      {kVr, "ztotal"}, {kOr, "zmoment"}, {kOr, "xtotal"}, {kOr, ""},
  };
  for (const Case &c : cases) {
    BndoutDb db;
    db.states = 3;
    const std::string state = std::string(kGroupDirs[c.group]) + "/2";
    db.removed = {c.removed.empty() ? state : state + "/" + c.removed};
    SCOPED_TRACE(*db.removed.begin());
    // State 2 stays in the file up to the failing group, yet one state is reported. For kDr that
    // leaves the discrete node block without its totals line; for kDn nothing. State 3 is complete
    // and is not reached.
    EXPECT_EQ(convert(db), bndout_head(db.groups) + join(state_pieces(db.groups, 1), kPieces) +
                               join(state_pieces(db.groups, 2), kPieceOf[c.group]));
    EXPECT_EQ(run_.console(), run_.messages("Extracting BNDOUT data", "bndout", 1));
  }
}

TEST_F(Bndout, AShortArrayEndsTheFile) {
  BndoutDb db;
  std::vector<Entry> entries = db.entries();
  // A second entry for the same path, with one value for two nodes. It belongs to the first group,
  // so no text of state 2 is expected.
  entries.push_back({"/bndout/discrete/nodes/d000002/xforce", testdb::reals({1.0f})});
  EXPECT_EQ(Converter::convert(entries, m2t::translate_bndout, "bndout"),
            bndout_head(db.groups) + join(state_pieces(db.groups, 1), kPieces));
  EXPECT_EQ(run_.console(), run_.messages("Extracting BNDOUT data", "bndout", 1));
}

TEST_F(Bndout, WithoutGroupsNothingIsWritten) {
  // A group directory without its metadata does not count either.
  const std::vector<Entry> entries = {{"/bndout/other/time", testdb::reals({1.0f})},
                                      {"/bndout/pressure/d000001/time", testdb::reals({1.0f})}};
  // "other" is not among the six group directories, and pressure has a state but no metadata. With
  // no group left, neither a file nor a message appears.
  EXPECT_EQ(Converter::convert(entries, m2t::translate_bndout, "bndout"), "");
  EXPECT_EQ(run_.console(), "");
  EXPECT_FALSE(run_.exists("bndout"));
}

TEST_F(Bndout, AGroupWithoutMetadataIsLeftOut) {
  BndoutDb db;
  db.groups = {kDn, kOr};
  std::vector<Entry> entries = db.entries();
  // The stray pressure state lies between two valid groups in file order; their text must come out
  // as if it were not there.
  entries.push_back({"/bndout/pressure/d000001/time", testdb::reals({1.0f})});
  EXPECT_EQ(Converter::convert(entries, m2t::translate_bndout, "bndout"),
            bndout_head(db.groups) + join(state_pieces(db.groups, 1), kPieces) +
                join(state_pieces(db.groups, 2), kPieces));
}

TEST_F(Bndout, AMetadataListThatCannotBeReadWholeCountsAsZeros) {
  // The discrete nodes' "ids" are stored as reals, which the library refuses to read as
  // integers, and the velocity nodes' "setid" holds one value for two nodes: their ids and set
  // ids show as 0, and every state is written.
  BndoutDb db;
  db.groups = {kDn, kVn};
  std::vector<Entry> entries = db.entries();
  // The numbers are the right ones and just the stored type is wrong, so zeros in the output show
  // that the failed read is not made good by a conversion.
  testdb::replace_entry(entries, "/bndout/discrete/nodes/metadata/ids", testdb::reals({11, 12}));
  testdb::replace_entry(entries, "/bndout/velocity/nodes/metadata/setid", testdb::ints({7}));
  std::string expected = bndout_head(db.groups);
  for (int s : {1, 2}) {
    std::string state = join(state_pieces(db.groups, s), kPieces);
    // Search text and replacement are equally long, four characters of tag and eight of id, so the
    // columns after them do not move.
    for (const char *from : {" nd#      11", " nd#      12"})
      state = replaced(state, from, " nd#       0");
    // The one set id that is stored is not used for the first node either: a list of the wrong
    // length counts as zeros as a whole.
    for (const char *from : {"   setid =       7", "   setid =       8"})
      state = replaced(state, from, "   setid =       0");
    expected += state;
  }
  EXPECT_EQ(Converter::convert(entries, m2t::translate_bndout, "bndout"), expected);
  // The type error is expected once although two states are written. The short setid list produces
  // no message, and neither problem lowers the state count.
  EXPECT_EQ(run_.console(), "VIRAR Error: cannot convert between real and integer types\n" +
                                run_.messages("Extracting BNDOUT data", "bndout", 2));
}

// ---- nodfor ----------------------------------------------------------------------------------

// Two groups: nodes 101, 102, 103 without local components, nodes 201, 202 with them.
struct NodforDb {
  // Governs two things in the output: the legend block, and the set id column whose numbers are
  // these legend ids.
  bool legend_ids = true;
  bool alternate_names = false;
  // Nodes per group, cutting the id list in order: the first three ids belong to group 1, the next
  // two to group 2.
  std::vector<int32_t> sizes = {3, 2};
  // A switch per group: with 0 the group has no line of local components, with 5 the second group
  // has one.
  std::vector<int32_t> local = {0, 5};
  std::set<std::string> removed;  // "<state>/<variable>" or a metadata variable

  // The index i runs over the whole node list, not within a group: the first node of group 2 has i
  // = 3, so its x force in state 1 is 100 + 30 + 1 = 131.
  static long node_value(int s, size_t i, int c) { return 100 * s + 10 * static_cast<long>(i) + c; }
  // Components 1 to 4 are the totals and 5 to 7 the local ones. Group 2 in state 1 has xlocal 1000
  // + 100 + 5 = 1105.
  static long group_value(int s, size_t j, int c) {
    return 1000 * s + 100 * static_cast<long>(j) + c;
  }

  std::vector<Entry> entries() const {
    std::vector<Entry> out = title_entries("/nodfor/metadata", "nodal force groups");
    // Key and path are separate, so that `removed` can name a variable independently of where and
    // under what name it is stored.
    auto add = [&](const std::string &key, const std::string &path, testdb::Value v) {
      if (!removed.count(key)) out.push_back({path, v});
    };
    add("ids", "/nodfor/metadata/ids", testdb::ints({101, 102, 103, 201, 202}));
    add("groups", "/nodfor/metadata/groups", testdb::ints(sizes));
    add("local", "/nodfor/metadata/local", testdb::ints(local));
    if (legend_ids) {
      out.push_back({"/nodfor/metadata/legend_ids", testdb::ints({7, 8})});
      out.push_back({"/nodfor/metadata/legend", testdb::chars("upper     lower     ")});
    }
    for (int s = 1; s <= 2; ++s) {
      const std::string dir = testdb::state_dir("nodfor", s) + "/";
      // The key is built from the first spelling even if the alternate one is stored, unlike in
      // BndoutDb. An empty alternate marks a variable with a single name.
      auto state = [&](const std::string &name, const std::string &alternate, testdb::Value v) {
        const std::string stored = alternate_names && !alternate.empty() ? alternate : name;
        add(std::to_string(s) + "/" + name, dir + stored, v);
      };
      // Five values are stored whatever `sizes` says, so a test can make the group sizes disagree
      // with the node count.
      auto per_node = [&](int c) {
        std::vector<float> v;
        for (size_t i = 0; i < 5; ++i) v.push_back(static_cast<float>(node_value(s, i, c)));
        return testdb::reals(v);
      };
      auto per_group = [&](int c) {
        return testdb::reals(
            {static_cast<float>(group_value(s, 0, c)), static_cast<float>(group_value(s, 1, c))});
      };
      state("time", "", testdb::reals({0.5f * static_cast<float>(s)}));
      state("xforce", "x_force", per_node(1));
      state("yforce", "y_force", per_node(2));
      state("zforce", "z_force", per_node(3));
      state("energy", "", per_node(4));
      state("xtotal", "x_total", per_group(1));
      state("ytotal", "y_total", per_group(2));
      state("ztotal", "z_total", per_group(3));
      state("etotal", "", per_group(4));
      // The local arrays have an element for both groups, including group 1, whose switch is 0.
      // Its 1005 in state 1 is stored but must not be printed.
      state("xlocal", "x_local", per_group(5));
      state("ylocal", "y_local", per_group(6));
      state("zlocal", "z_local", per_group(7));
    }
    return out;
  }
};

const std::string kNodforTitle = " nodal force groups\n" + kVersionLine;
const std::string kNodforLegend =
    kLegendHeader + legend_row(7, "upper     ") + legend_row(8, "lower     ") + kLegendEnd;

// The node line of node i in state s, with the set id of its group when given.
std::string node_line(int s, size_t i, long id, long set_id) {
  // The id is a parameter of its own because the values depend on i alone; a negative set_id
  // leaves the set id column out.
  std::string line =
      force_line(" nd#", id, NodforDb::node_value(s, i, 1), NodforDb::node_value(s, i, 2),
                 NodforDb::node_value(s, i, 3), NodforDb::node_value(s, i, 4));
  if (set_id >= 0) line += "   setid =" + pad(set_id, 8);
  return line + "\n";
}
std::string group_totals(int s, size_t j) {
  return totals_line(NodforDb::group_value(s, j, 1), NodforDb::group_value(s, j, 2),
                     NodforDb::group_value(s, j, 3), NodforDb::group_value(s, j, 4));
}
std::string local_line(int s, size_t j) {
  return "              xlocal=" + e13(NodforDb::group_value(s, j, 5)) +
         "   ylocal=" + e13(NodforDb::group_value(s, j, 6)) +
         "  zlocal=" + e13(NodforDb::group_value(s, j, 7)) + "\n";
}
// Any state other than 1 gets the time of state 2, so this holds for the two states that entries()
// writes.
std::string nodfor_heading(int s) {
  return std::string("\n\n\n\n\n n o d a l   f o r c e   g r o u p    o u t p u t   t=") +
         (s == 1 ? "5.000E-01" : "1.000E+00") + "\n";
}
std::string group_heading(int number) {
  return "\n\n\n\n\n nodal group output number " + pad(number, 2) + "\n\n";
}

// State s of the usual two groups; set ids 7 and 8 unless with_sets is false.
std::string nodfor_state(int s, bool with_sets = true) {
  // Builds the text for the default sizes {3, 2}; a test that changes `sizes` puts its own
  // together. The local line of group 2 comes last, which lets other tests cut it off by its
  // length.
  const long ids[] = {101, 102, 103, 201, 202};
  std::string text = nodfor_heading(s) + group_heading(1);
  for (size_t i = 0; i < 3; ++i) text += node_line(s, i, ids[i], with_sets ? 7 : -1);
  text += group_totals(s, 0) + group_heading(2);
  for (size_t i = 3; i < 5; ++i) text += node_line(s, i, ids[i], with_sets ? 8 : -1);
  return text + group_totals(s, 1) + local_line(s, 1);
}

class Nodfor : public Converter {
 protected:
  std::string convert(const NodforDb &db) {
    return Converter::convert(db.entries(), m2t::translate_nodfor, "nodfor");
  }
  std::string messages(int states) const {
    return run_.messages("Extracting NODFOR data", "nodfor", states);
  }
};

TEST_F(Nodfor, TwoGroupsInTwoStates) {
  // Both passes expect the same text: the spelling of the stored variables must not show in the
  // output.
  for (bool alternate_names : {false, true}) {
    NodforDb db;
    db.alternate_names = alternate_names;
    EXPECT_EQ(convert(db), kNodforTitle + kNodforLegend + nodfor_state(1) + nodfor_state(2));
    EXPECT_EQ(run_.console(), messages(2));
  }
}

TEST_F(Nodfor, FirstGroupOfTheFirstStateLineByLine) {
  NodforDb db;
  // With one node in the first group its whole block is short enough to write out by hand,
  // independently of the helpers above.
  db.sizes = {1, 4};
  const std::string text = convert(db);
  const std::string expected =
      "\n\n\n\n\n n o d a l   f o r c e   g r o u p    o u t p u t   t=5.000E-01\n"
      "\n\n\n\n\n nodal group output number  1\n\n"
      " nd#     101  xforce=   1.0100E+02   yforce=   1.0200E+02  zforce=   1.0300E+02   energy=   "
      "1.0400E+02   setid =       7\n"
      "              xtotal=   1.0010E+03   ytotal=   1.0020E+03  ztotal=   1.0030E+03   etotal=   "
      "1.0040E+03\n"
      "\n\n\n\n\n nodal group output number  2\n\n";
  // Compares up to and including the heading of group 2, which shows that the group ends after its
  // one node; the rest of the file is left to the other tests.
  EXPECT_EQ(text.substr(0, kNodforTitle.size() + kNodforLegend.size() + expected.size()),
            kNodforTitle + kNodforLegend + expected);
}

TEST_F(Nodfor, WithoutLegendIdsNoSetIdColumn) {
  NodforDb db;
  db.legend_ids = false;
  // Two newlines take the place of the legend block, and the node lines end after the energy.
  EXPECT_EQ(convert(db), kNodforTitle + "\n\n" + nodfor_state(1, false) + nodfor_state(2, false));
}

TEST_F(Nodfor, WithoutLocalGroupsTheLocalComponentsAreNotRead) {
  NodforDb db;
  db.local = {0, 0};
  // A local array is taken from each state. As both states are still expected, and two are
  // reported, the arrays are not required when no group asks for them.
  db.removed = {"1/xlocal", "2/ylocal"};
  std::string expected = kNodforTitle + kNodforLegend;
  for (int s : {1, 2}) {
    const std::string state = nodfor_state(s);
    // Drops the local line, the last of the state, by its length.
    expected += state.substr(0, state.size() - local_line(s, 1).size());
  }
  EXPECT_EQ(convert(db), expected);
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Nodfor, AMissingStateVariableEndsTheFile) {
  // The three local arrays are in the list because group 2 has its switch on. In contrast to
  // bndout, nothing of state 2 is left in the file, whichever variable is missing.
  for (const char *variable : {"time", "xforce", "yforce", "zforce", "energy", "xtotal", "ytotal",
                               "ztotal", "etotal", "xlocal", "ylocal", "zlocal"}) {
    SCOPED_TRACE(variable);
    NodforDb db;
    db.removed = {std::string("2/") + variable};
    EXPECT_EQ(convert(db), kNodforTitle + kNodforLegend + nodfor_state(1));
    EXPECT_EQ(run_.console(), messages(1));
  }
}

TEST_F(Nodfor, GroupSizesBeyondTheIdListStopAtItsEnd) {
  NodforDb db;
  db.sizes = {4, 3};  // 7 nodes for 5 ids: the second group gets the last one
  // Group 1 takes four ids, so node 201 moves to it and shows set id 7. Group 2 asks for three,
  // finds 202 alone and ends there, but still prints its totals and local components.
  const long ids[] = {101, 102, 103, 201, 202};
  std::string expected = kNodforTitle + kNodforLegend;
  for (int s : {1, 2}) {
    expected += nodfor_heading(s) + group_heading(1);
    for (size_t i = 0; i < 4; ++i) expected += node_line(s, i, ids[i], 7);
    expected += group_totals(s, 0) + group_heading(2) + node_line(s, 4, 202, 8) +
                group_totals(s, 1) + local_line(s, 1);
  }
  EXPECT_EQ(convert(db), expected);
}

TEST_F(Nodfor, AnEmptyGroupHasItsHeadingAndTotals) {
  // No nodes: one group of 0 nodes, whose per-node arrays hold 0 values, stored empty or absent.
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "node arrays stored empty" : "node arrays absent");
    std::vector<Entry> e = title_entries("/nodfor/metadata", "nodal force groups");
    e.push_back({"/nodfor/metadata/ids", testdb::ints({})});
    e.push_back({"/nodfor/metadata/groups", testdb::ints({0})});
    e.push_back({"/nodfor/metadata/local", testdb::ints({0})});
    for (int s = 1; s <= 2; ++s) {
      const std::string dir = testdb::state_dir("nodfor", s) + "/";
      e.push_back({dir + "time", testdb::reals({0.5f * static_cast<float>(s)})});
      if (stored)
        for (const char *name : {"xforce", "yforce", "zforce", "energy"})
          e.push_back({dir + name, testdb::reals({})});
      const char *totals[] = {"xtotal", "ytotal", "ztotal", "etotal"};
      // State s holds 10 s to 10 s + 3, so the totals lines read 10 to 13 and 20 to 23. No local
      // arrays are stored, and with the switch at 0 none are needed.
      for (int c = 0; c < 4; ++c)
        e.push_back({dir + totals[c], testdb::reals({static_cast<float>(10 * s + c)})});
    }
    EXPECT_EQ(Converter::convert(e, m2t::translate_nodfor, "nodfor"),
              kNodforTitle + "\n\n" + nodfor_heading(1) + group_heading(1) +
                  totals_line(10, 11, 12, 13) + nodfor_heading(2) + group_heading(1) +
                  totals_line(20, 21, 22, 23));
    EXPECT_EQ(run_.console(), messages(2));
  }
}

TEST_F(Nodfor, IncompleteMetadata) {
  // Without ids the kind is skipped.
  NodforDb db;
  // The states are still complete here; the id list alone decides whether the kind is converted.
  db.removed = {"ids"};
  EXPECT_EQ(convert(db), "");
  EXPECT_EQ(run_.console(), "");
  EXPECT_FALSE(run_.exists("nodfor"));
  // Without groups there are no groups: each state is its heading.
  db.removed = {"groups"};
  // The assignment above replaced the whole set, so the ids are back. States without groups still
  // count, and both are reported.
  EXPECT_EQ(convert(db), kNodforTitle + kNodforLegend + nodfor_heading(1) + nodfor_heading(2));
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Nodfor, AMetadataListThatCannotBeReadWholeCountsAsZeros) {
  // Without its local switches, or with one switch for two groups, no group has local
  // components; every state is written.
  std::string without_local = kNodforTitle + kNodforLegend;
  for (int s : {1, 2}) {
    const std::string state = nodfor_state(s);
    without_local += state.substr(0, state.size() - local_line(s, 1).size());
  }
  // In the stored pass the one switch is 5 for two groups. Were the short list used as far as it
  // goes, group 1 would gain a local line; the expected text has none.
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    NodforDb db;
    if (stored)
      db.local = {5};
    else
      db.removed = {"local"};
    EXPECT_EQ(convert(db), without_local);
    EXPECT_EQ(run_.console(), messages(2));
  }
  // Ids stored as reals cannot be read as integers (the library says so): every node shows 0.
  std::vector<Entry> entries = NodforDb().entries();
  // The node count survives the failed read: the five lines keep their values and set ids, and the
  // ids alone turn into 0.
  testdb::replace_entry(entries, "/nodfor/metadata/ids", testdb::reals({101, 102, 103, 201, 202}));
  std::string expected = kNodforTitle + kNodforLegend;
  for (int s : {1, 2}) {
    std::string state = nodfor_state(s);
    for (const char *from : {" nd#     101", " nd#     102", " nd#     103", " nd#     201",
                             " nd#     202"})
      state = replaced(state, from, " nd#       0");
    expected += state;
  }
  EXPECT_EQ(Converter::convert(entries, m2t::translate_nodfor, "nodfor"), expected);
  // The library's error line is expected once, and both states are still reported as extracted.
  EXPECT_EQ(run_.console(),
            "VIRAR Error: cannot convert between real and integer types\n" + messages(2));
}

}  // namespace
