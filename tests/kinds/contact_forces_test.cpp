// contact_forces_test.cpp -- translate_rcforc and translate_ncforc: the resultant lines with
// their optional moment and tie columns, single-surface interfaces, the compaction of unused
// entries with its warnings; the node blocks of every interface side in interface order, node
// lists given by states, the legend of one line per interface and the end of the walk at the
// first state a side lacks. And console_print, which writes the warnings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/console.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::title_entries;
using testdb::Value;

// gtest builds a new fixture for each TEST_F, so tests share no run. Tests with a case table
// convert several times on one fixture and compare the whole console text after each conversion,
// which holds only if console() reports the latest conversion alone.
class ContactForces : public ::testing::Test {
 protected:
  // Converts the entries with translate (which must return 0) and returns the file `name`.
  std::string convert(const std::vector<Entry> &entries, void (*translate)(m2t::Run &, int),
                      const std::string &name) {
    return run_.convert(translate, name, entries);
  }

  // The console lines that follow the progress line of a run that wrote `name`.
  std::string written(const std::string &name, int states) const {
    // The count is the number of states converted completely: a state that stops the walk is left
    // out even when some of its blocks are already in the file, and 0 is a valid count for a file
    // that has only its head.
    return "Writing : " + run_.path(name) + "\n      " + std::to_string(states) +
           " states extracted\n";
  }

  testdb::KindRun run_;
};

// What title_entries("/rcforc/metadata", "contact test") must turn into: the title after one
// blank, then the line with program, version and date. The rcforc tests put it in front of every
// expected file; the ncforc tests spell out their own, since the title there names a side.
const std::string kTitle =
    " contact test\n"
    "                         zorvane (version R7)     date 2024-02-29\n";

// Adds the variables of a state directory, leaving out `missing` and the last value of `cut`.
struct StateWriter {
  // Held by reference: add() appends to the caller's vector, so a writer must not outlive it.
  std::vector<Entry> &entries;
  std::string dir;
  // An empty string matches no variable, so the default arguments of the callers give a complete
  // state. The same holds for `cut`.
  std::string missing;
  std::string cut;

  // The value is taken by copy so that it can be shortened here and then moved into the entry.
  void add(const std::string &name, Value value) const {
    if (name == missing) return;
    // Four bytes are one 32-bit float or integer. The array must hold at least one value,
    // otherwise the unsigned subtraction wraps; an array of exactly one value, such as time,
    // becomes present but empty.
    if (name == cut) value.bytes.resize(value.bytes.size() - 4);
    entries.push_back({dir + "/" + name, std::move(value)});
  }
};

std::string state_dir(const std::string &kind_dir, int s) {
  // Six digits with leading zeros: state 1 becomes "/d000001". The longest int still fits, as two
  // characters, eleven for the most negative number and the terminator make 14 of the 16 bytes.
  char name[16];
  std::snprintf(name, sizeof name, "/d%6.6d", s);
  return kind_dir + name;
}

// ---- rcforc --------------------------------------------------------------------------------

// Which optional arrays the states hold.
struct Layout {
  // Both members default to true, so a plain {} in the tests means a state with every optional
  // array.
  bool moments = true;
  bool ties = true;
};

// Four entries: both sides of interfaces 3 and 5; single-surface interfaces 2 (before the first
// entry), 4 (before the third) and 9 (after the last).
std::vector<Entry> rcforc_metadata() {
  std::vector<Entry> entries = title_entries("/rcforc/metadata", "contact test");
  // ids and side run in parallel, one pair per entry of the state arrays; side 0 is written as
  // slave and 1 as master.
  entries.push_back({"/rcforc/metadata/ids", testdb::ints({3, 3, 5, 5})});
  entries.push_back({"/rcforc/metadata/side", testdb::ints({0, 1, 0, 1})});
  // Zeros yield no line. The number of listings does not set the number of lines: 2 and 4 are
  // listed twice and 9 once, yet each is expected as one pair of lines per state.
  entries.push_back({"/rcforc/metadata/singlesided", testdb::ints({0, 2, 2, 4, 4, 9})});
  entries.push_back({"/rcforc/metadata/legend_ids", testdb::ints({3, 5})});
  // One string for all titles, divided evenly among the legend ids: 20 characters for two ids give
  // 10 each, and the file shows them with their padding.
  entries.push_back({"/rcforc/metadata/legend", testdb::chars("block     floor     ")});
  return entries;
}

// State s of n entries: time s/4; entry k has the forces 10(k+1)s, -(k+1)s, (k+1)s/2, the mass
// 100(k+1), the moments 1000(k+1)s, 0, -(k+1)s/8, the tie area (k+1)/4 and the tie counts
// 12, 12, -1, 0.
void add_rcforc_state(std::vector<Entry> &entries, int number, int s, Layout layout, size_t n = 4,
                      const std::string &missing = "", const std::string &cut = "") {
  // `number` only names the directory while `s` only sets the values, so two states can hold equal
  // data, as the tests on optional columns need.
  const StateWriter w{entries, state_dir("/rcforc", number), missing, cut};
  std::vector<float> fx, fy, fz, mass, mx, my, mz, area;
  // A count of -1 leaves the tie columns off that entry's line, while 0 still prints them; the
  // third and fourth entries cover the two cases.
  const std::vector<int32_t> counts = {12, 12, -1, 0};
  for (size_t k = 0; k < n; ++k) {
    // Common factor of the forces and moments. For k = 2 and s = 1 it is 3: forces 30, -3 and 1.5,
    // moments 3000, 0 and -0.375. These values are exact in binary, so the expected text does not
    // depend on rounding.
    const float f = static_cast<float>((k + 1) * s);
    fx.push_back(10 * f);
    fy.push_back(-f);
    fz.push_back(f / 2);
    mass.push_back(100.0f * static_cast<float>(k + 1));
    mx.push_back(1000 * f);
    my.push_back(0.0f);
    mz.push_back(-f / 8);
    area.push_back(static_cast<float>(k + 1) / 4);
  }
  w.add("time", testdb::reals({static_cast<float>(s) / 4}));
  w.add("x_force", testdb::reals(fx));
  w.add("y_force", testdb::reals(fy));
  w.add("z_force", testdb::reals(fz));
  w.add("mass", testdb::reals(mass));
  if (layout.moments) {
    w.add("x_moment", testdb::reals(mx));
    w.add("y_moment", testdb::reals(my));
    w.add("z_moment", testdb::reals(mz));
  }
  if (layout.ties) {
    w.add("tie_area", testdb::reals(area));
    // With ties on, n may be at most 4, the length of counts; a larger n would read past its end.
    w.add("tie_count", testdb::ints(std::vector<int32_t>(counts.begin(), counts.begin() + n)));
  }
}

const std::string kRcforcLegend =
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        3     block     \n"
    "        5     floor     \n"
    "{END LEGEND}\n\n";

// The single-surface lines of interfaces 2 and 4 (within the list) and 9 (after it).
const std::string kSingle2 =
    " interface number,         2,is single surface-resultants are undefined\n"
    " interface number,         2,is single surface-resultants are undefined\n";
const std::string kSingle4 =
    " interface number,         4,is single surface-resultants are undefined\n"
    " interface number,         4,is single surface-resultants are undefined\n";
// Interfaces after the last entry use a different layout from those within the list: two leading
// blanks and a wider number field. The strings are therefore kept apart instead of being built
// from one pattern.
const std::string kSingle9 =
    "  interface number,           9,is single surface-resultants are undefined\n"
    "  interface number,           9,is single surface-resultants are undefined\n";

// The slave line of interface 5 stops after the moments because its tie count is -1; the master
// line below it has count 0 and keeps both tie columns. The kSingle strings must be defined above
// this one, as the strings of one file are initialised in order of definition.
const std::string kRcforcState1 =
    kSingle2 +
    "  slave           3 time 2.50000E-01  x  1.00000E+01  y -1.00000E+00  z  5.00000E-01"
    " mass  1.00000E+02  mx  1.00000E+03  my  0.00000E+00  mz -1.25000E-01"
    "  tied         12  tied area  2.50000E-01\n"
    "  master          3 time 2.50000E-01  x  2.00000E+01  y -2.00000E+00  z  1.00000E+00"
    " mass  2.00000E+02  mx  2.00000E+03  my  0.00000E+00  mz -2.50000E-01"
    "  tied         12  tied area  5.00000E-01\n" +
    kSingle4 +
    "  slave           5 time 2.50000E-01  x  3.00000E+01  y -3.00000E+00  z  1.50000E+00"
    " mass  3.00000E+02  mx  3.00000E+03  my  0.00000E+00  mz -3.75000E-01\n"
    "  master          5 time 2.50000E-01  x  4.00000E+01  y -4.00000E+00  z  2.00000E+00"
    " mass  4.00000E+02  mx  4.00000E+03  my  0.00000E+00  mz -5.00000E-01"
    "  tied          0  tied area  1.00000E+00\n" +
    kSingle9;
// With s = 2 the time, forces and moments double against the first state, while mass, tie count
// and tie area stay the same. The single-surface lines are repeated in every state.
const std::string kRcforcState2 =
    kSingle2 +
    "  slave           3 time 5.00000E-01  x  2.00000E+01  y -2.00000E+00  z  1.00000E+00"
    " mass  1.00000E+02  mx  2.00000E+03  my  0.00000E+00  mz -2.50000E-01"
    "  tied         12  tied area  2.50000E-01\n"
    "  master          3 time 5.00000E-01  x  4.00000E+01  y -4.00000E+00  z  2.00000E+00"
    " mass  2.00000E+02  mx  4.00000E+03  my  0.00000E+00  mz -5.00000E-01"
    "  tied         12  tied area  5.00000E-01\n" +
    kSingle4 +
    "  slave           5 time 5.00000E-01  x  6.00000E+01  y -6.00000E+00  z  3.00000E+00"
    " mass  3.00000E+02  mx  6.00000E+03  my  0.00000E+00  mz -7.50000E-01\n"
    "  master          5 time 5.00000E-01  x  8.00000E+01  y -8.00000E+00  z  4.00000E+00"
    " mass  4.00000E+02  mx  8.00000E+03  my  0.00000E+00  mz -1.00000E+00"
    "  tied          0  tied area  1.00000E+00\n" +
    kSingle9;

TEST_F(ContactForces, RcforcResultantsWithMomentsTiesAndSingleSurfaces) {
  std::vector<Entry> entries = rcforc_metadata();
  add_rcforc_state(entries, 1, 1, {});
  add_rcforc_state(entries, 2, 2, {});
  EXPECT_EQ(convert(entries, m2t::translate_rcforc, "rcforc"),
            kTitle + kRcforcLegend + kRcforcState1 + kRcforcState2);
  EXPECT_EQ(run_.console(), "Extracting RCFORC data\n" + written("rcforc", 2));
}

// The first state decides for the whole file which optional columns are written. In each case the
// second state holds more arrays than the first, and its line must still look the same.
TEST_F(ContactForces, RcforcOptionalColumnsFollowTheFirstState) {
  const std::string resultant =
      "  slave           3 time 2.50000E-01  x  1.00000E+01  y -1.00000E+00  z  5.00000E-01"
      " mass  1.00000E+02";
  // Three columns of 17 characters each, 51 in all. That is the run of blanks expected in the
  // third case, which keeps the tie columns at the same position when there are no moments.
  const std::string moments = "  mx  1.00000E+03  my  0.00000E+00  mz -1.25000E-01";
  const std::string ties = "  tied         12  tied area  2.50000E-01";
  struct Case {
    Layout first;
    Layout second;  // later states follow the first, whatever they hold
    std::string line;
  };
  const Case cases[] = {
      {{false, false}, {true, true}, resultant},
      {{true, false}, {true, true}, resultant + moments},
      // without moments the tie columns stand where they stand with them
      {{false, true}, {true, true}, resultant + std::string(51, ' ') + ties},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Entry> entries = title_entries("/rcforc/metadata", "contact test");
    entries.push_back({"/rcforc/metadata/ids", testdb::ints({3})});
    entries.push_back({"/rcforc/metadata/side", testdb::ints({0})});
    add_rcforc_state(entries, 1, 1, c.first, 1);
    // Directory 2 with the values of s = 1, so both states must give the identical line and any
    // difference can only come from the layout.
    add_rcforc_state(entries, 2, 1, c.second, 1);
    // Without legend arrays in the metadata, two empty lines stand where the legend block would
    // be.
    EXPECT_EQ(convert(entries, m2t::translate_rcforc, "rcforc"),
              kTitle + "\n\n" + c.line + "\n" + c.line + "\n");
    EXPECT_EQ(run_.console(), "Extracting RCFORC data\n" + written("rcforc", 2));
  }
}

// Each array of a state is tried twice, once absent and once one value short. The moment and tie
// arrays count as required here because the first state held them.
TEST_F(ContactForces, RcforcAMissingOrShortArrayEndsTheFile) {
  for (const char *name : {"time", "x_force", "y_force", "z_force", "mass", "x_moment",
                           "y_moment", "z_moment", "tie_area", "tie_count"}) {
    for (bool cut : {false, true}) {
      SCOPED_TRACE(std::string(name) + (cut ? " cut" : " missing"));
      std::vector<Entry> entries = rcforc_metadata();
      add_rcforc_state(entries, 1, 1, {});
      // Exactly one of the two names is set, so each run has a single defect in its second state.
      add_rcforc_state(entries, 2, 2, {}, 4, cut ? "" : name, cut ? name : "");
      // A complete third state shows that the walk ends at the broken one and does not skip over
      // it.
      add_rcforc_state(entries, 3, 2, {});
      // Nothing of the second state may appear, not even the single-surface lines that would open
      // it. So the arrays have to be checked before the first line of a state is written.
      EXPECT_EQ(convert(entries, m2t::translate_rcforc, "rcforc"),
                kTitle + kRcforcLegend + kRcforcState1);
      EXPECT_EQ(run_.console(), "Extracting RCFORC data\n" + written("rcforc", 1));
    }
  }
}

// Entries with id 0 are dropped only if the state arrays are shorter than the metadata lists. The
// sides must be dropped together with the ids, or the remaining entries would be given the wrong
// side.
TEST_F(ContactForces, RcforcDropsUnusedEntriesOnlyWhenTheStatesHoldFewer) {
  struct Case {
    std::vector<int32_t> ids;
    std::vector<int32_t> sides;
    // Length of the arrays in the state, which is compared with the number of ids.
    size_t state_entries;
    std::string warnings;
    std::string lines;
  };
  // In the first case six ids meet three values per state: the zeros at positions 1, 3 and 4 go,
  // leaving 3, 5 and 7 with sides 0, 1 and 1. The warnings are numbered 0, 1, 2 and not by those
  // positions. In the second case two ids meet two values, so id 0 stays and is written as
  // interface 0 without a warning.
  const Case cases[] = {
      {{3, 0, 5, 0, 0, 7},
       {0, 0, 1, 0, 1, 1},
       3,
       " *** Warning: Please check contact definition 0\n"
       " *** Warning: Please check contact definition 1\n"
       " *** Warning: Please check contact definition 2\n",
       "  slave           3 time 2.50000E-01  x  1.00000E+01  y -1.00000E+00  z  5.00000E-01"
       " mass  1.00000E+02\n"
       "  master          5 time 2.50000E-01  x  2.00000E+01  y -2.00000E+00  z  1.00000E+00"
       " mass  2.00000E+02\n"
       "  master          7 time 2.50000E-01  x  3.00000E+01  y -3.00000E+00  z  1.50000E+00"
       " mass  3.00000E+02\n"},
      {{3, 0},
       {0, 1},
       2,
       "",
       "  slave           3 time 2.50000E-01  x  1.00000E+01  y -1.00000E+00  z  5.00000E-01"
       " mass  1.00000E+02\n"
       "  master          0 time 2.50000E-01  x  2.00000E+01  y -2.00000E+00  z  1.00000E+00"
       " mass  2.00000E+02\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ids.size());
    std::vector<Entry> entries = title_entries("/rcforc/metadata", "contact test");
    entries.push_back({"/rcforc/metadata/ids", testdb::ints(c.ids)});
    entries.push_back({"/rcforc/metadata/side", testdb::ints(c.sides)});
    add_rcforc_state(entries, 1, 1, {false, false}, c.state_entries);
    EXPECT_EQ(convert(entries, m2t::translate_rcforc, "rcforc"), kTitle + "\n\n" + c.lines);
    // The warnings belong between the progress line and the "Writing" line.
    EXPECT_EQ(run_.console(), "Extracting RCFORC data\n" + c.warnings + written("rcforc", 1));
  }
}

// A state alone is not enough: without the metadata the kind counts as absent, so there is no file
// and not even the progress line.
TEST_F(ContactForces, RcforcWithoutMetadataNothingIsWritten) {
  std::vector<Entry> entries;
  add_rcforc_state(entries, 1, 1, {});
  EXPECT_EQ(convert(entries, m2t::translate_rcforc, "rcforc"), "");
  EXPECT_EQ(run_.console(), "");
  EXPECT_FALSE(run_.exists("rcforc"));
}

// ---- ncforc --------------------------------------------------------------------------------

// One side directory below /ncforc.
struct SideData {
  // The directory name carries both the side and the interface number, as in "master_10"; the
  // numbers in the expected blocks come from nowhere else.
  std::string name;
  std::vector<int32_t> ids;  // empty: the metadata has none
  std::string legend;        // empty: the metadata has none
};

// State s of a side: time s/2, and per node quantity q (x, y, z force, pressure, x, y, z) the
// value (q+1)*s + id/1000. ids, when given, are the state's own node list.
void add_ncforc_state(std::vector<Entry> &entries, const std::string &side, int s,
                      const std::vector<int32_t> &nodes, const std::vector<int32_t> &ids = {},
                      const std::string &missing = "", const std::string &cut = "") {
  // Unlike in add_rcforc_state, s here both names the directory and sets the values.
  const StateWriter w{entries, state_dir("/ncforc/" + side, s), missing, cut};
  w.add("time", testdb::reals({static_cast<float>(s) / 2}));
  // Left out when empty, in which case the translator has to go on with the list it already has
  // for this side.
  if (!ids.empty()) w.add("ids", testdb::ints(ids));
  // The order is that of the output: the first four quantities fill a node's first line, the three
  // coordinates its second. Node 72 in state 2 has pressure 4*2 + 0.072 = 8.072, so a value in the
  // wrong column, node or state shows at once.
  const char *const names[] = {"x_force", "y_force", "z_force", "pressure", "x", "y", "z"};
  for (int q = 0; q < 7; ++q) {
    std::vector<float> values;
    for (int32_t id : nodes)
      values.push_back(static_cast<float>((q + 1) * s) + static_cast<float>(id) / 1000);
    w.add(names[q], testdb::reals(values));
  }
}

std::vector<Entry> ncforc_metadata(const std::vector<SideData> &sides) {
  std::vector<Entry> entries;
  for (const SideData &side : sides) {
    const std::string meta = "/ncforc/" + side.name + "/metadata";
    // The title contains the side's name, so that the expected files show which side's metadata
    // supplied it. Moving is fine because title_entries returns a temporary vector that lives
    // until the loop ends.
    for (Entry &e : title_entries(meta, "side " + side.name)) entries.push_back(std::move(e));
    if (!side.ids.empty()) entries.push_back({meta + "/ids", testdb::ints(side.ids)});
    if (!side.legend.empty()) entries.push_back({meta + "/legend", testdb::chars(side.legend)});
  }
  return entries;
}

// Sides listed as master_10, master_7, slave_2, slave_7 (with a stray variable and a metadata
// directory beside them); written as 2 slave, 7 slave, 7 master, 10 master.
const std::vector<SideData> kSides = {{"slave_7", {71}, "seven slave"},
                                      {"master_7", {72}, "seven master"},
                                      {"master_10", {101}, ""},
                                      {"slave_2", {21, 22}, "two"}};

// Builds `states` states for all of kSides. A defect, if asked for, affects only broken_side and
// only its state 2; the other sides and states stay complete.
std::vector<Entry> ncforc_database(int states, const std::string &broken_side = "",
                                   const std::string &missing = "",
                                   const std::string &cut = "") {
  std::vector<Entry> entries = ncforc_metadata(kSides);
  // Neither this directory nor the variable below it may be taken for a side: they must add no
  // block and must not disturb the order.
  entries.push_back({"/ncforc/metadata/title", testdb::chars("not a side")});
  entries.push_back({"/ncforc/notes", testdb::chars("not a side either")});
  for (int s = 1; s <= states; ++s)
    for (const SideData &side : kSides) {
      const bool broken = s == 2 && side.name == broken_side;
      // "state" is not a variable name but asks for the whole state directory to be left out, so
      // it is handled here and never reaches StateWriter.
      if (broken && missing == "state") continue;
      add_ncforc_state(entries, side.name, s, side.ids, {}, broken ? missing : "",
                       broken ? cut : "");
    }
  return entries;
}

// A legend as the file shows it: blank-padded to 80 characters.
std::string padded(const std::string &legend) {
  // The legend may have at most 80 characters; a longer one would make the unsigned difference
  // wrap to a huge length.
  return legend + std::string(80 - legend.size(), ' ');
}

// The title comes from the metadata of the side written last.
const std::string kNcforcHead =
    " side master_10\n"
    "                         zorvane (version R7)     date 2024-02-29\n"
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        2     " + padded("two") + "\n"
    "        7     " + padded("seven slave") + "\n"
    "{END LEGEND}\n\n";

// Printed in every block, also in one without nodes. The second line has three headings only,
// since nothing stands below the pressure.
const std::string kNodeHeadings =
    "     node           x-force/      y-force/      z-force/     pressure/\n"
    "                   coordinate    coordinate    coordinate\n";

// Node 21 in state 1 has the values (q+1) + 0.021, from 1.021 to 7.021, split four and three over
// its lines. "slave" is followed by two blanks so that it takes the width of "master".
const std::string kSlave2State1 =
    "\n\n\n forces (t=5.00000E-01) for interface         2 slave  side\n\n" + kNodeHeadings +
    "        21         1.02100E+00   2.02100E+00   3.02100E+00   4.02100E+00\n"
    "                   5.02100E+00   6.02100E+00   7.02100E+00\n"
    "        22         1.02200E+00   2.02200E+00   3.02200E+00   4.02200E+00\n"
    "                   5.02200E+00   6.02200E+00   7.02200E+00\n";
const std::string kSlave7State1 =
    "\n\n\n forces (t=5.00000E-01) for interface         7 slave  side\n\n" + kNodeHeadings +
    "        71         1.07100E+00   2.07100E+00   3.07100E+00   4.07100E+00\n"
    "                   5.07100E+00   6.07100E+00   7.07100E+00\n";
const std::string kMaster7State1 =
    "\n\n\n forces (t=5.00000E-01) for interface         7 master side\n\n" + kNodeHeadings +
    "        72         1.07200E+00   2.07200E+00   3.07200E+00   4.07200E+00\n"
    "                   5.07200E+00   6.07200E+00   7.07200E+00\n";
const std::string kMaster10State1 =
    "\n\n\n forces (t=5.00000E-01) for interface        10 master side\n\n" + kNodeHeadings +
    "       101         1.10100E+00   2.10100E+00   3.10100E+00   4.10100E+00\n"
    "                   5.10100E+00   6.10100E+00   7.10100E+00\n";
// From the fifth quantity on the values pass ten and the exponent changes: 5*2 + 0.021 = 10.021 is
// written as 1.00210E+01.
const std::string kSlave2State2 =
    "\n\n\n forces (t=1.00000E+00) for interface         2 slave  side\n\n" + kNodeHeadings +
    "        21         2.02100E+00   4.02100E+00   6.02100E+00   8.02100E+00\n"
    "                   1.00210E+01   1.20210E+01   1.40210E+01\n"
    "        22         2.02200E+00   4.02200E+00   6.02200E+00   8.02200E+00\n"
    "                   1.00220E+01   1.20220E+01   1.40220E+01\n";
const std::string kSlave7State2 =
    "\n\n\n forces (t=1.00000E+00) for interface         7 slave  side\n\n" + kNodeHeadings +
    "        71         2.07100E+00   4.07100E+00   6.07100E+00   8.07100E+00\n"
    "                   1.00710E+01   1.20710E+01   1.40710E+01\n";
const std::string kMaster7State2 =
    "\n\n\n forces (t=1.00000E+00) for interface         7 master side\n\n" + kNodeHeadings +
    "        72         2.07200E+00   4.07200E+00   6.07200E+00   8.07200E+00\n"
    "                   1.00720E+01   1.20720E+01   1.40720E+01\n";
const std::string kMaster10State2 =
    "\n\n\n forces (t=1.00000E+00) for interface        10 master side\n\n" + kNodeHeadings +
    "       101         2.10100E+00   4.10100E+00   6.10100E+00   8.10100E+00\n"
    "                   1.01010E+01   1.21010E+01   1.41010E+01\n";

// The file runs state by state, with all sides within each state. Interface numbers are compared
// as numbers, so 10 comes after 7 although "master_10" sorts before "master_7" as text, and the
// slave side precedes the master side of the same interface.
TEST_F(ContactForces, NcforcSidesInInterfaceOrderSlaveFirst) {
  EXPECT_EQ(convert(ncforc_database(2), m2t::translate_ncforc, "ncforc"),
            kNcforcHead + kSlave2State1 + kSlave7State1 + kMaster7State1 + kMaster10State1 +
                kSlave2State2 + kSlave7State2 + kMaster7State2 + kMaster10State2);
  EXPECT_EQ(run_.console(), "Extracting NCFORC data\n" + written("ncforc", 2));
}

TEST_F(ContactForces, NcforcEndsAtTheFirstStateASideLacks) {
  // The blocks of the stopping state before the failing side stay; the state is not counted.
  struct Case {
    std::string missing;
    std::string cut;
  };
  // "z" is the last array of a state, and even then not the heading of master_7 may appear: a side
  // must be read in full before its block is begun. Since master_7 has one node, the cut pressure
  // array is empty.
  for (const Case &c : {Case{"state", ""}, Case{"time", ""}, Case{"x_force", ""},
                        Case{"z", ""}, Case{"", "pressure"}}) {
    SCOPED_TRACE(c.missing + c.cut);
    // The third state is complete for every side and must still not be reached. Sides 2 and 7
    // slave come before the broken one, so their second blocks are already in the file.
    EXPECT_EQ(convert(ncforc_database(3, "master_7", c.missing, c.cut), m2t::translate_ncforc,
                      "ncforc"),
              kNcforcHead + kSlave2State1 + kSlave7State1 + kMaster7State1 + kMaster10State1 +
                  kSlave2State2 + kSlave7State2);
    EXPECT_EQ(run_.console(), "Extracting NCFORC data\n" + written("ncforc", 1));
  }
}

TEST_F(ContactForces, NcforcNodeListsComeFromTheStatesToo) {
  // slave_3 has no list in its metadata: its first state has headings only; its second brings
  // two nodes (more than any metadata list), which the third keeps.
  std::vector<Entry> entries = ncforc_metadata({{"slave_3", {}, ""}, {"master_3", {31}, ""}});
  // No list in the metadata and none in the state: the arrays have no values, and the block
  // consists of its headings.
  add_ncforc_state(entries, "slave_3", 1, {});
  add_ncforc_state(entries, "master_3", 1, {31});
  // The list arrives with this state and applies to it at once. Room for two nodes has to be made
  // here, since the only metadata list has one.
  add_ncforc_state(entries, "slave_3", 2, {35, 36}, {35, 36});
  add_ncforc_state(entries, "master_3", 2, {31});
  // No ids this time, so the output can name nodes 35 and 36 only if the list of the previous
  // state was kept.
  add_ncforc_state(entries, "slave_3", 3, {35, 36});
  add_ncforc_state(entries, "master_3", 3, {31});
  // No side has a legend, so the title is followed directly by the first block, without the two
  // empty lines that rcforc writes in that case.
  const std::string expected =
      " side master_3\n"
      "                         zorvane (version R7)     date 2024-02-29\n"
      "\n\n\n forces (t=5.00000E-01) for interface         3 slave  side\n\n" +
      kNodeHeadings +
      "\n\n\n forces (t=5.00000E-01) for interface         3 master side\n\n" + kNodeHeadings +
      "        31         1.03100E+00   2.03100E+00   3.03100E+00   4.03100E+00\n"
      "                   5.03100E+00   6.03100E+00   7.03100E+00\n"
      "\n\n\n forces (t=1.00000E+00) for interface         3 slave  side\n\n" +
      kNodeHeadings +
      "        35         2.03500E+00   4.03500E+00   6.03500E+00   8.03500E+00\n"
      "                   1.00350E+01   1.20350E+01   1.40350E+01\n"
      "        36         2.03600E+00   4.03600E+00   6.03600E+00   8.03600E+00\n"
      "                   1.00360E+01   1.20360E+01   1.40360E+01\n"
      "\n\n\n forces (t=1.00000E+00) for interface         3 master side\n\n" + kNodeHeadings +
      "        31         2.03100E+00   4.03100E+00   6.03100E+00   8.03100E+00\n"
      "                   1.00310E+01   1.20310E+01   1.40310E+01\n"
      "\n\n\n forces (t=1.50000E+00) for interface         3 slave  side\n\n" +
      kNodeHeadings +
      "        35         3.03500E+00   6.03500E+00   9.03500E+00   1.20350E+01\n"
      "                   1.50350E+01   1.80350E+01   2.10350E+01\n"
      "        36         3.03600E+00   6.03600E+00   9.03600E+00   1.20360E+01\n"
      "                   1.50360E+01   1.80360E+01   2.10360E+01\n"
      "\n\n\n forces (t=1.50000E+00) for interface         3 master side\n\n" + kNodeHeadings +
      "        31         3.03100E+00   6.03100E+00   9.03100E+00   1.20310E+01\n"
      "                   1.50310E+01   1.80310E+01   2.10310E+01\n";
  EXPECT_EQ(convert(entries, m2t::translate_ncforc, "ncforc"), expected);
  EXPECT_EQ(run_.console(), "Extracting NCFORC data\n" + written("ncforc", 3));
}

TEST_F(ContactForces, NcforcLegendListsEachInterfaceOnceAndNeverInterfaceZero) {
  // Exactly 80 characters, the width of the legend field. The digits at the end show where the cut
  // falls: "cut", appended for master_6 below, must vanish and the final 9 must stay.
  const std::string legend80 = std::string(70, 'L') + "0123456789";
  // Interface 0 is left out although it has a legend. Interface 4 takes the legend of its master
  // side because its slave side has none; where both have one, as interface 7 in kSides, the
  // slave's is used.
  std::vector<Entry> entries = ncforc_metadata({{"slave_0", {1}, "zero"},
                                                {"slave_4", {41}, ""},
                                                {"master_4", {42}, "four master"},
                                                {"master_6", {61}, legend80 + "cut"}});
  const std::string expected =
      " side master_6\n"
      "                         zorvane (version R7)     date 2024-02-29\n"
      "\n{BEGIN LEGEND}\n"
      " Entity #        Title\n"
      "        4     " + padded("four master") + "\n"
      "        6     " + legend80 + "\n"
      "{END LEGEND}\n\n";
  EXPECT_EQ(convert(entries, m2t::translate_ncforc, "ncforc"), expected);
  // Node lists in the metadata are enough for a file: with no state at all the head is written and
  // 0 states are reported.
  EXPECT_EQ(run_.console(), "Extracting NCFORC data\n" + written("ncforc", 0));
}

TEST_F(ContactForces, NcforcWithoutNodeListsOrSidesNoFileIsWritten) {
  struct Case {
    std::vector<Entry> entries;
    std::string messages;
  };
  std::vector<Entry> no_lists = ncforc_metadata({{"slave_1", {}, "one"}, {"master_1", {}, ""}});
  // The state does bring a node list, but the decision to write a file rests on the metadata lists
  // alone, and neither side has one there.
  add_ncforc_state(no_lists, "slave_1", 1, {11}, {11});
  // The progress line separates the cases: it appears as soon as there is an ncforc directory,
  // even one without sides, while a database without that directory stays silent. No case gets as
  // far as the "Writing" line.
  const Case cases[] = {
      {no_lists, "Extracting NCFORC data\n"},
      {{{"/ncforc/metadata/title", testdb::chars("no sides")}}, "Extracting NCFORC data\n"},
      {{{"/other/x", testdb::ints({1})}}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.messages);
    EXPECT_EQ(convert(c.entries, m2t::translate_ncforc, "ncforc"), "");
    EXPECT_EQ(run_.console(), c.messages);
    EXPECT_FALSE(run_.exists("ncforc"));
  }
}

TEST(ConsolePrint, WritesMessagesOfAnyLength) {
  // Long enough to overrun a small fixed buffer, so a message that is cut short would show up in
  // the comparison.
  const std::string long_text(1000, 'x');
  // Capturing has to start before the first print; GetCapturedStdout ends it and returns both
  // messages together.
  testing::internal::CaptureStdout();
  m2t::console_print(" *** Warning: Please check contact definition %d\n", 12);
  // The std::string is passed for %s as it is, without c_str(), so console_print has to accept it
  // directly. The width in %5d must be kept as well: -3 becomes three blanks and "-3".
  m2t::console_print("%s|%5d\n", long_text, -3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " *** Warning: Please check contact definition 12\n" + long_text + "|   -3\n");
}

}  // namespace
