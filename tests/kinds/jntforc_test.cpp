// jntforc_test.cpp -- translate_jntforc: joints, translational and rotational joint stiffnesses
// written state by state, the local and global labels of joints, the energy line decided by the
// first state, the two label sets of rotational stiffnesses, and the end of the file at the first
// section lacking a state or variable.
#include <gtest/gtest.h>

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

// A positive integer of at most six digits as printf's %14.5E writes it.
std::string e14(long v) {
  // Example: 1001 has exponent 3, so the text is "1." + "001" + two zeros + "E+03" = 1.00100E+03,
  // with three blanks in front. With seven digits 5 - exponent would wrap around, being unsigned,
  // and the string constructor would throw.
  const std::string digits = std::to_string(v);
  const size_t exponent = digits.size() - 1;
  const std::string text = digits.substr(0, 1) + "." + digits.substr(1) +
                           std::string(5 - exponent, '0') + "E+0" + std::to_string(exponent);
  return std::string(14 - text.size(), ' ') + text;
}
// An id as %10d writes it.
std::string id10(long id) {
  const std::string text = std::to_string(id);
  return std::string(10 - text.size(), ' ') + text;
}

// The values index kSections and kIds and enter value() as hundreds. Their order is also the order
// in which the sections of a state are written, which the sets of sections below rely on.
enum Section { kJoints, kType0, kType1 };
const char *const kSections[] = {"joints", "type0", "type1"};
const std::vector<int32_t> kIds[] = {{1, 2}, {10}, {20, 21}};

// The position in the list is the column k of value() and the order of the printed lines; energy,
// the last, is the one that may be missing from the text.
const std::vector<std::string> kJointVariables = {"x_force",         "y_force",          "z_force",
                                                  "x_moment",        "y_moment",         "z_moment",
                                                  "resultant_force", "resultant_moment", "energy"};
// The names speak of angles and moments, but the file labels them as displacements and forces:
// phi_degrees is printed as x-displacement, phi_moment_stiffness as force-x-stiffness.
// kType0Labels pairs with this list by position.
const std::vector<std::string> kType0Variables = {"phi_degrees",          "d(phi)_dt",
                                                  "theta_degrees",        "d(theta)_dt",
                                                  "psi_degrees",          "d(psi)_dt",
                                                  "phi_moment_stiffness", "phi_moment_damping",
                                                  "phi_moment_total",     "theta_moment_stiffness",
                                                  "theta_moment_damping", "theta_moment_total",
                                                  "psi_moment_stiffness", "psi_moment_damping",
                                                  "psi_moment_total",     "joint_energy"};
// The first 14 have a line under either label set. The two extras at positions 14 and 15 decide
// the set for an entry, and are printed themselves only under the phi/theta/psi labels.
const std::vector<std::string> kType1Variables = {
    "alpha_degrees",      "d(alpha)_dt",        "gamma_degrees",          "d(gamma)_dt",
    "beta_degrees",       "d(beta)_dt",         "alpha_moment_stiffness", "alpha_moment_damping",
    "alpha_moment_total", "gamma_scale_factor", "beta_moment_stiffness",  "beta_moment_damping",
    "beta_moment_total",  "joint_energy",       "joint_extra1",           "joint_extra2"};

// Value of column k of entry i of a section in state s.
long value(int section, int s, size_t i, size_t k) {
  // Example: the y_force (k = 1) of the second joint (i = 1) in state 2 is 2000 + 0 + 10 + 1 + 1 =
  // 2012. The values stay at four digits, within what e14 can write and a float holds exactly.
  return 1000 * s + 100 * section + 10 * static_cast<long>(i) + static_cast<long>(k) + 1;
}

// Describes a database by what it lacks: as constructed it is complete, with two states in all
// three sections, and a test switches off or removes single parts before entries() builds the
// list.
struct JntforcDb {
  // A sorted set, so entries() and head() see the sections in the order of the enum whatever the
  // order of insertion.
  std::set<int> sections = {kJoints, kType0, kType1};
  bool energy = true;  // joints' energy in state 1 (one per joint; later states always have it)
  bool extras = true;  // type1 joint_extra1 in state 1 (later states always have it)
  // Left out: "<section>/<state>/<variable>", or "<section>/<state>" for a state directory.
  std::set<std::string> removed;
  bool no_ids = false;  // sections without ids

  std::vector<Entry> entries() const {
    std::vector<Entry> out;
    for (int sec : sections) {
      const std::string dir = std::string("/jntforc/") + kSections[sec];
      out += testdb::title_entries(dir + "/metadata", std::string("title of ") + kSections[sec]);
      if (no_ids) {
        out.push_back({dir + "/metadata/other", testdb::ints({1})});
      } else {
        out.push_back({dir + "/metadata/ids", testdb::ints(kIds[sec])});
        out.push_back({dir + "/metadata/legend_ids", testdb::ints(kIds[sec])});
        // Each title takes eight characters, padded with blanks; legend_row expects the padding to
        // be kept in the file.
        out.push_back(
            {dir + "/metadata/legend", testdb::chars(sec == kJoints  ? "hip     knee    "
                                                     : sec == kType0 ? "slider  "
                                                                     : "arm     wrist   ")});
      }
      // One switch per joint: 0 gives the first joint the global labels, and the nonzero 7 gives
      // the second the local ones.
      if (sec == kJoints) out.push_back({dir + "/metadata/local", testdb::ints({0, 7})});
      for (int s = 1; s <= 2; ++s) {
        // The key that removed is searched for uses the plain state number, while the path written
        // to the database comes from state_dir.
        const std::string state = std::string(kSections[sec]) + "/" + std::to_string(s);
        if (removed.count(state)) continue;
        const std::string path =
            testdb::state_dir(std::string("jntforc/") + kSections[sec], s) + "/";
        auto add = [&](const std::string &variable, testdb::Value v) {
          if (!removed.count(state + "/" + variable)) out.push_back({path + variable, v});
        };
        const std::vector<std::string> &variables = sec == kJoints  ? kJointVariables
                                                    : sec == kType0 ? kType0Variables
                                                                    : kType1Variables;
        // Translational stiffnesses get no time, as their text has no time line. The other two
        // sections differ, 0.5 against 0.25 in state 1, so the text shows which section a printed
        // time came from.
        if (sec != kType0) add("time", testdb::reals({(sec == kJoints ? 0.5f : 0.25f) * s}));
        for (size_t k = 0; k < variables.size(); ++k) {
          std::vector<float> v;
          for (size_t i = 0; i < kIds[sec].size(); ++i)
            v.push_back(static_cast<float>(value(sec, s, i, k)));
          // Leaves one energy for two joints, so the variable exists but is too short.
          if (variables[k] == "energy" && s == 1 && !energy) v.pop_back();
          if (sec == kType1 && k >= 14) {
            if (s == 1 && !extras) continue;
            // Entry 20 keeps its positive values from value(), 1215 and 1216 in state 1, so the
            // two entries fall on different sides of the choice of labels.
            v[1] = k == 14 ? -3.0f : -5.0f;  // entry 21's extras add up to -8
          }
          add(variables[k], testdb::reals(v));
        }
      }
    }
    return out;
  }
};

// Index k names the same component here and in kGlobalLabels; the test with the short "local" list
// swaps one for the other by that index.
const char *const kLocalLabels[] = {
    " x-force  (local) ............", " y-force  (local) ............",
    " z-force  (local) ............", " x-moment (local) ............",
    " y-moment (local) ............", " z-moment (local) ............"};
const char *const kGlobalLabels[] = {
    " x-force......................", " y-force......................",
    " z-force......................", " x-moment.....................",
    " y-moment.....................", " z-moment....................."};
const char *const kType0Labels[] = {
    " x-displacement...............", " d(dispx)/dt..................",
    " y-displacement...............", " d(dispy)/dt..................",
    " z-displacement...............", " d(dispz)/dt..................",
    " force-x-stiffness............", " force-x-damping..............",
    " force-x-total................", " force-y-stiffness............",
    " force-y-damping..............", " force-y-total................",
    " force-z-stiffness............", " force-z-damping..............",
    " force-z-total................", " joint energy................."};
// Holds 14 labels against 16 in kPhiLabels. type1_text takes the number of lines from the set it
// uses, so an entry with these labels shows no extras.
const std::vector<std::string> kAlphaLabels = {
    " alpha (degrees)..............", " d(alpha)/dt (degrees)........",
    " gamma (degrees)..............", " d(gamma)/dt (degrees)........",
    " beta (degrees)...............", " d(beta)/dt (degrees).........",
    " alpha-moment-stiffness.......", " alpha-moment-damping.........",
    " alpha-moment-total...........", " gamma scale factor...........",
    " beta-moment-stiffness........", " beta-moment-damping..........",
    " beta-moment-total............", " joint energy................."};
// Paired with kType1Variables by position, not by name: joint_energy (k = 13) is printed as
// psi-moment-damping, joint_extra1 as psi-moment-total and joint_extra2 as joint energy.
const std::vector<std::string> kPhiLabels = {
    " phi (degrees)................", " d(phi)/dt (degrees)..........",
    " theta (degrees)..............", " d(theta)/dt (degrees)........",
    " psi (degrees)................", " d(psi)/dt (degrees)..........",
    " phi moment-stiffness.........", " phi moment-damping...........",
    " phi moment-total.............", " theta-moment-stiffness.......",
    " theta-moment-damping.........", " theta-moment-total...........",
    " psi-moment-stiffness.........", " psi-moment-damping...........",
    " psi-moment-total.............", " joint energy................."};

// Knows the times of states 1 and 2 only. The local labels go to the joint at index 1, matching
// the switches {0, 7} that entries() writes.
std::string joints_text(int s, bool energy) {
  std::string text = std::string("\n time.........................") +
                     (s == 1 ? "   5.00000E-01" : "   1.00000E+00") + "\n";
  for (size_t i = 0; i < 2; ++i) {
    text += " joint ID....................." + id10(kIds[kJoints][i]) + "\n";
    for (size_t k = 0; k < 6; ++k)
      text += std::string(i == 1 ? kLocalLabels[k] : kGlobalLabels[k]) +
              e14(value(kJoints, s, i, k)) + "\n";
    text += " resultant force.............." + e14(value(kJoints, s, i, 6)) + "\n";
    text += " resultant moment............." + e14(value(kJoints, s, i, 7)) + "\n";
    if (energy) text += " energy......................." + e14(value(kJoints, s, i, 8)) + "\n";
  }
  return text;
}

std::string type0_text(int s) {
  std::string text = " joint stiffness id number...." + id10(10) + "\n";
  for (size_t k = 0; k < 16; ++k) text += kType0Labels[k] + e14(value(kType0, s, 0, k)) + "\n";
  return text;
}

// Entry 20 takes the phi/theta/psi labels when the extras are read; entry 21's extras add up to
// -8, so it keeps the alpha/gamma/beta labels.
std::string type1_text(int s, bool own_time, bool extras) {
  // own_time is for a database in which this section stands alone; beside joints or translational
  // stiffnesses it prints no time of its own.
  std::string text;
  if (own_time)
    text = std::string("\n\n time.........................") +
           (s == 1 ? "   2.50000E-01" : "   5.00000E-01") + "\n";
  for (size_t i = 0; i < 2; ++i) {
    text += " joint stiffness id number...." + id10(kIds[kType1][i]) + "\n";
    const std::vector<std::string> &labels = extras && i == 0 ? kPhiLabels : kAlphaLabels;
    for (size_t k = 0; k < labels.size(); ++k)
      text += labels[k] + e14(value(kType1, s, i, k)) + "\n";
  }
  return text;
}

std::string legend_row(long id, const std::string &title) {
  const std::string text = std::to_string(id);
  return std::string(9 - text.size(), ' ') + text + "     " + title + "\n";
}

// Title lines from the last section and the one legend block of all sections.
std::string head(const std::set<int> &sections) {
  // The title comes from the highest section present, so sections must not be empty. With all
  // three it reads "title of type1", while the legend gathers the rows of every section in
  // ascending order.
  std::string text = std::string(" title of ") + kSections[*sections.rbegin()] + "\n" +
                     "                         zorvane (version R7)     date 2024-02-29\n" +
                     "\n{BEGIN LEGEND}\n Entity #        Title\n";
  if (sections.count(kJoints)) text += legend_row(1, "hip     ") + legend_row(2, "knee    ");
  if (sections.count(kType0)) text += legend_row(10, "slider  ");
  if (sections.count(kType1)) text += legend_row(20, "arm     ") + legend_row(21, "wrist   ");
  return text + "{END LEGEND}\n\n";
}

// Keeps one KindRun for a whole test, so that a test can convert several databases in turn and
// still look at the console of the latest conversion.
class Jntforc : public ::testing::Test {
 protected:
  // The text of the jntforc file of db, converted with no output file of an earlier
  // conversion left.
  std::string convert(const JntforcDb &db) {
    run_.clear();
    return run_.convert(m2t::translate_jntforc, "jntforc", db.entries());
  }
  // Counts states written to their end: one that breaks off after some of its sections is not
  // included.
  std::string messages(int states) const {
    return run_.messages("Extracting JNTFORC data", "jntforc", states);
  }

  testdb::KindRun run_;
};

// The database is stored section by section, but the text goes state by state: all three sections
// of state 1 come before the joints of state 2.
TEST_F(Jntforc, AllSectionsInTwoStates) {
  const JntforcDb db;
  std::string expected = head(db.sections);
  for (int s : {1, 2})
    expected += joints_text(s, true) + type0_text(s) + type1_text(s, false, true);
  EXPECT_EQ(convert(db), expected);
  EXPECT_EQ(run_.console(), messages(2));
}

// Literal text, because the other tests build what they expect with value() and e14() and would
// share a mistake made there. It runs on to the second joint, whose first value is 1000 + 10 + 1 =
// 1011 under a local label.
TEST_F(Jntforc, FirstJointLineByLine) {
  JntforcDb db;
  db.sections = {kJoints};
  const std::string expected =
      "\n time.........................   5.00000E-01\n"
      " joint ID.....................         1\n"
      " x-force......................   1.00100E+03\n"
      " y-force......................   1.00200E+03\n"
      " z-force......................   1.00300E+03\n"
      " x-moment.....................   1.00400E+03\n"
      " y-moment.....................   1.00500E+03\n"
      " z-moment.....................   1.00600E+03\n"
      " resultant force..............   1.00700E+03\n"
      " resultant moment.............   1.00800E+03\n"
      " energy.......................   1.00900E+03\n"
      " joint ID.....................         2\n"
      " x-force  (local) ............   1.01100E+03\n";
  const std::string text = convert(db);
  // Compares only the beginning of the file; the rest of joint 2 and state 2 are left to the other
  // tests.
  EXPECT_EQ(text.substr(0, head(db.sections).size() + expected.size()),
            head(db.sections) + expected);
}

// The first state decides for the whole file: state 2 has both energies and still shows none. A
// short energy list in state 1 does not end the file, so both states count.
TEST_F(Jntforc, EnergyLinesOnlyWhenTheFirstStateHasOnePerJoint) {
  JntforcDb db;
  db.sections = {kJoints};
  db.energy = false;  // state 1 has one energy for two joints; state 2 has both
  EXPECT_EQ(convert(db), head(db.sections) + joints_text(1, false) + joints_text(2, false));
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Jntforc, StiffnessSectionsAlone) {
  // Translational stiffnesses have no time line; rotational ones standing alone have their own.
  JntforcDb db;
  db.sections = {kType0};
  EXPECT_EQ(convert(db), head(db.sections) + type0_text(1) + type0_text(2));
  EXPECT_EQ(run_.console(), messages(2));

  db.sections = {kType1};
  EXPECT_EQ(convert(db), head(db.sections) + type1_text(1, true, true) + type1_text(2, true, true));

  // With both stiffness sections the file has no time line at all: the rotational section leaves
  // its own out as soon as it is not alone.
  db.sections = {kType0, kType1};
  EXPECT_EQ(convert(db), head(db.sections) + type0_text(1) + type1_text(1, false, true) +
                             type0_text(2) + type1_text(2, false, true));
}

TEST_F(Jntforc, ExtrasMissingInTheFirstStateAreNeverRead) {
  JntforcDb db;
  db.sections = {kType1};
  db.extras = false;  // state 2 has them, and they are ignored there
  // Without extras entry 20 falls back to the alpha/gamma/beta labels too, so both entries have 14
  // lines in both states.
  EXPECT_EQ(convert(db),
            head(db.sections) + type1_text(1, true, false) + type1_text(2, true, false));
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Jntforc, ASectionLackingAStateOrVariableEndsTheFile) {
  struct Case {
    std::string removed;
    std::string state2;  // what is written of state 2
  };
  // Sections are written one after the other, so those before the gap stay in the file, while the
  // section with the gap writes nothing, whichever variable is missing. The energy and
  // joint_extra2 are needed in state 2 because state 1 had them.
  const Case cases[] = {
      {"joints/2", ""},
      {"joints/2/time", ""},
      {"joints/2/resultant_moment", ""},
      {"joints/2/energy", ""},
      {"type0/2", joints_text(2, true)},
      {"type0/2/joint_energy", joints_text(2, true)},
      {"type1/2", joints_text(2, true) + type0_text(2)},
      {"type1/2/gamma_scale_factor", joints_text(2, true) + type0_text(2)},
      {"type1/2/joint_extra2", joints_text(2, true) + type0_text(2)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.removed);
    JntforcDb db;
    db.removed = {c.removed};
    EXPECT_EQ(convert(db), head(db.sections) + joints_text(1, true) + type0_text(1) +
                               type1_text(1, false, true) + c.state2);
    // State 2 is not counted even when its joints and translational stiffnesses are already in the
    // file.
    EXPECT_EQ(run_.console(), messages(1));
  }
}

TEST_F(Jntforc, AMetadataListThatCannotBeReadWholeCountsAsZeros) {
  // The joints' "local" holds one switch for two joints, and the translational stiffnesses'
  // "ids" are stored as reals, which the library refuses to read as integers: both joints show
  // global components, the stiffness shows id 0, and every state is written.
  JntforcDb db;
  db.sections = {kJoints, kType0};
  std::vector<Entry> entries = db.entries();
  testdb::replace_entry(entries, "/jntforc/joints/metadata/local", testdb::ints({0}));
  testdb::replace_entry(entries, "/jntforc/type0/metadata/ids", testdb::reals({10}));
  // The legend still shows id 10, because its rows come from legend_ids, which is left as it was.
  std::string expected = head(db.sections);
  for (int s : {1, 2}) {
    std::string joints = joints_text(s, true);
    for (size_t k = 0; k < 6; ++k) joints = replaced(joints, kLocalLabels[k], kGlobalLabels[k]);
    // The dots tie the replacement to the end of the label, so only the id itself becomes 0.
    expected += joints + replaced(type0_text(s), "...." + id10(10), "...." + id10(0));
  }
  // convert() of the fixture builds its own entries from a JntforcDb, so the edited list is passed
  // to run_ directly, after the same clearing.
  run_.clear();
  EXPECT_EQ(run_.convert(m2t::translate_jntforc, "jntforc", entries), expected);
  // The refusal stands before the writing message, as the metadata is read before the file is
  // opened. The short "local" list prints nothing.
  EXPECT_EQ(run_.console(),
            "Extracting JNTFORC data\n"
            "VIRAR Error: cannot convert between real and integer types\n" +
                run_.writing("jntforc") + run_.extracted(2));
}

// No output file may be created here, unlike with sections that have no ids, where the file is
// opened and gets its title lines.
TEST_F(Jntforc, WithoutSectionsOnlyTheProgressLine) {
  // /jntforc holds no section, only a directory "other".
  run_.convert(m2t::translate_jntforc, {{"/jntforc/other/time", testdb::reals({1.0f})}});
  EXPECT_EQ(run_.console(), "Extracting JNTFORC data\n");
  EXPECT_FALSE(run_.exists("jntforc"));
}

TEST_F(Jntforc, SectionsWithoutEntriesWriteNoStates) {
  // Nothing ends a walk over sections that have nothing to write: it is not begun.
  JntforcDb db;
  db.no_ids = true;
  // Both states are in the database but have no entries to list. The title lines are still
  // written, from the last section, and the legend block is left out because its lists are missing
  // too.
  EXPECT_EQ(convert(db),
            " title of type1\n"
            "                         zorvane (version R7)     date 2024-02-29\n");
  EXPECT_EQ(run_.console(), messages(0));
}

}  // namespace
