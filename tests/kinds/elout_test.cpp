// elout_test.cpp -- translate_elout: the elout file of databases with solids, beams, shells and
// thick shells, plain and with history variables; their layouts, the interleaving of the kinds
// state by state, the end of a kind at its first missing or short variable, and the state names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/kinds/elout_test_fixture.h"
#include "translate/translators.h"

namespace {

using namespace elouttest;
using testdb::chars;
using testdb::ints;
using testdb::reals;

// The last two columns have labels on both header lines. The rows print "effsg" first and "yield"
// after it, under "yield" and "function", which is the reverse of the order in which the tests add
// the two arrays.
const std::string kSolidHeader =
    " element  materl\n"
    "     ipt  stress       sig-xx      sig-yy      sig"
    "-zz      sig-xy      sig-yz      sig-zx           "
    "            yield\n           state                    " +
    std::string(62, ' ') + "effsg      function\n";
// The word "yield" stands in this header too, but the rows of a strain block end after the sixth
// component.
const std::string kSolidStrainHeader =
    " element  strain       eps-xx      eps-yy      eps"
    "-zz      eps-xy      eps-yz      eps-zx           "
    "                 yield\n num/ipt   state\n";
// The line above this header names the system and varies with the metadata, so it is left to each
// test. Layered shells and shells with damage codes have other headers and do not use this one.
const std::string kShellHeader =
    " ipt-shl  stress       sig-xx      sig-yy      sig"
    "-zz      sig-xy      sig-yz      sig-zx       plastic\n"
    "           state                                  "
    "                                               strain \n";
// The text starts in the middle of a line because the part before it holds the system name in
// brackets. The second line is 117 blanks and nothing else.
const std::string kShellStrainHeader =
    "-zz      eps-xy      eps-yz      eps-zx                                    \n" +
    std::string(117, ' ') + "\n";

// Six numbers of twelve characters each: the printed form of a tensor given with factor 0.
const std::string kZeroSix =
    "  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00";

// The time line of a state of cycle n (one digit) at time 0.25.
std::string time_line(int n) {
  // The eight blanks and one digit fill the nine characters of the cycle field. A cycle of two
  // digits would need one blank less, so this helper is good for 1 to 9 only.
  return "   f o r   t i m e  s t e p        " + std::to_string(n) +
         "   ( at time  2.50000E-01 )\n\n";
}

// One solid element of state n (cycle n) with zero stresses and, with strains, zero strains;
// returns its stress block and, separately, its strain block.
struct Blocks {
  std::string stress;
  // Kept apart from the stress block because a state that breaks off at its strains leaves only
  // the stress text in the file. It stays empty for solids built without strains.
  std::string strain;
};
// Does two jobs at once: it appends the arrays of the state to the entries and returns the text
// they must give. The time is 0.25 in every state, so only the cycle n tells the blocks of
// different states apart.
Blocks simple_solid(std::vector<Entry> &entries, int n, bool strains) {
  Dir dir = state(entries, "/elout/solid", n, 0.25f, n);
  // State code 2 is the second state name, printed as "plastic". The names come from the metadata
  // of the kind, so the returned text holds only if the caller has added that metadata.
  dir.add("ids", ints({7})).add("mtype", ints({1})).add("state", ints({2}));
  tensor(dir, "sig_", {0});
  dir.add("yield", reals({0})).add("effsg", reals({0}));
  // The presence of the "eps_" arrays is what brings the strain block into the file; there is no
  // separate switch for it.
  if (strains) tensor(dir, "eps_", {0});
  const std::string row = "       7-      1\n       1 plastic " + kZeroSix +
                          "    0.0000E+00    0.0000E+00\n";
  Blocks b{kStressTitle + time_line(n) + kSolidHeader + row, ""};
  // A strain row sets its point number one column further left than a stress row, with two blanks
  // before the state name, so the row text cannot be shared.
  if (strains)
    b.strain = kStrainTitle + time_line(n) + kSolidStrainHeader +
               "       7-      1\n      1  plastic " + kZeroSix + "\n";
  return b;
}

// One classic shell element of state n (one integration point, no system label) with surface
// strains; returns its stress lines and its strain block.
Blocks simple_shell(std::vector<Entry> &entries, int n) {
  Dir dir = state(entries, "/elout/shell", n, 0.25f, n);
  // With nip 1 and iop 3 the row label becomes "1-  3". The arrays per integration point need one
  // value each.
  dir.add("ids", ints({8})).add("mat", ints({2})).add("nip", ints({1})).add("iop", ints({3}));
  dir.add("state", ints({1})).add("plastic_strain", reals({0}));
  tensor(dir, "sig_", {0});
  // Surface strains have one value per element, whatever the number of integration points. Lower
  // and upper are both given here, and the block prints them in that order.
  tensor(dir, "lower_eps_", {0});
  tensor(dir, "upper_eps_", {0});
  // The brackets are empty because the callers give shell metadata without "system". The strain
  // part has no time line and relies on the stress lines before it.
  return {kStressTitle + time_line(n) + " element  materl()      \n" + kShellHeader +
              "       8-      2\n   1-  3 elastic " + kZeroSix + "    0.0000E+00\n",
          "\n strains ()            eps-xx      eps-yy      eps" + kShellStrainHeader +
              "       8-      2\n lower ipt       " + kZeroSix + "\n upper ipt       " + kZeroSix +
              "\n"};
}

// Binds the shared conversion fixture to translate_elout and the output name "elout", so a test
// supplies only its entries and compares the whole file and the console.
class Elout : public elouttest::Conversion {
 protected:
  std::string convert(const std::vector<Entry> &entries, const testdb::WriteOptions &options = {}) {
    // The qualified name is required: this method hides the inherited one, and an unqualified call
    // would look only at the version declared here.
    return Conversion::convert(m2t::translate_elout, "elout", entries, options);
  }
  // The argument is the highest state number written by any kind, not the sum over the kinds.
  // Three solid states beside one shell state give 3.
  std::string messages(int states) const {
    return run_.messages("Extracting ELOUT data", "elout", states);
  }
};

// Solids (two elements, then three with strains) and classic shells in two states: each state
// holds the solid blocks and then the shell block; the title comes from the shell's metadata and
// both legends stand in one block.
std::vector<Entry> solids_and_shells() {
  std::vector<Entry> e;
  // The two kinds have different titles and legend rows, so the expected text shows from which
  // metadata each part is taken.
  metadata(e, "/elout/solid", "solid run", 1, "walls");
  metadata(e, "/elout/shell", "shell run", 2, "skin").add("system", chars("local "));
  Dir s1 = state(e, "/elout/solid", 1, 0.5f, 10);
  s1.add("ids", ints({11, 12})).add("mtype", ints({1, 2})).add("state", ints({1, 2}));
  // The list has one factor per point: 1 gives the components 1 to 6 (kPlusSix) and -1 their
  // negatives (kMinusSix). The signs make a mix-up of the two elements visible.
  tensor(s1, "sig_", {1, -1});
  s1.add("yield", reals({7, -7})).add("effsg", reals({8, -8}));
  Dir s2 = state(e, "/elout/solid", 2, 1.0f, 20);
  // A third element appears and the state codes change, so ids, counts and names must all be read
  // again for this state and not kept from the first.
  s2.add("ids", ints({11, 12, 13})).add("mtype", ints({1, 2, 3})).add("state", ints({2, 3, 1}));
  tensor(s2, "sig_", {1, -1, 0});
  s2.add("yield", reals({7, -7, 0})).add("effsg", reals({8, -8, 0}));
  // Only the second state has strains, so its solid part has a stress and a strain block while
  // that of state 1 ends after the stresses.
  tensor(s2, "eps_", {1, -1, 0});
  // The shells get the same times and cycles as the solids, 0.5 with 10 and 1.0 with 20, so both
  // kinds can be compared against the same time lines.
  for (int n = 1; n <= 2; ++n) {
    Dir sh = state(e, "/elout/shell", n, n == 1 ? 0.5f : 1.0f, n * 10);
    sh.add("ids", ints({31})).add("mat", ints({3})).add("nip", ints({2})).add("iop", ints({4}));
    // With nip 2, "state", "plastic_strain" and the stresses hold two values for the single
    // element; the surface strains below hold one.
    sh.add("state", ints({1, 3})).add("plastic_strain", reals({0.5f, 0.25f}));
    tensor(sh, "sig_", {1, -1});
    tensor(sh, "lower_eps_", {1});
    tensor(sh, "upper_eps_", {-1});
  }
  return e;
}

// The shell has the same values in both states, so the time line is the only part that varies.
// "local" was stored with a padding blank, which is not printed inside the brackets.
std::string shell_block(const std::string &time) {
  return kStressTitle + time + " element  materl(local) \n" + kShellHeader +
         "      31-      3\n"
         "   1-  4 elastic " +
         kPlusSix + "    5.0000E-01\n   2-  4 failed  " + kMinusSix +
         "    2.5000E-01\n"
         "\n strains (local)       eps-xx      eps-yy      eps" +
         kShellStrainHeader + "      31-      3\n lower ipt       " + kPlusSix +
         "\n upper ipt       " + kMinusSix + "\n";
}

// The title is that of the shells, while the legend lists the solids' row before the shells' row.
// Within each state the solids come first, stress before strain.
const std::string kSolidsAndShells =
    title_lines("shell run") +
    legend_block("        1     walls\n        2     skin\n") +
    // state 1
    kStressTitle + kTime10 + kSolidHeader +
    "      11-      1\n       1 elastic " + kPlusSix + "    8.0000E+00    7.0000E+00\n" +
    "      12-      2\n       1 plastic " + kMinusSix + "   -8.0000E+00   -7.0000E+00\n" +
    shell_block(kTime10) +
    // state 2: three solids, with strains
    kStressTitle + kTime20 + kSolidHeader +
    "      11-      1\n       1 plastic " + kPlusSix + "    8.0000E+00    7.0000E+00\n" +
    "      12-      2\n       1 failed  " + kMinusSix + "   -8.0000E+00   -7.0000E+00\n" +
    "      13-      3\n       1 elastic " + kZeroSix + "    0.0000E+00    0.0000E+00\n" +
    kStrainTitle + kTime20 + kSolidStrainHeader +
    "      11-      1\n      1  plastic " + kPlusSix + "\n" +
    "      12-      2\n      1  failed  " + kMinusSix + "\n" +
    "      13-      3\n      1  elastic " + kZeroSix + "\n" + shell_block(kTime20);

TEST_F(Elout, SolidAndShellBlocksFollowEachOtherStateByState) {
  EXPECT_EQ(convert(solids_and_shells()), kSolidsAndShells);
  // Four blocks of kind and state were written, but the count is 2 because both kinds share the
  // state numbers.
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Elout, AFamilyOfSeveralMembersGivesTheSameText) {
  // The small size limit makes the database spread over several files. The text must not change
  // where data continues in the next member.
  EXPECT_EQ(convert(solids_and_shells(), {.max_size = 2000}), kSolidsAndShells);
  // Proves that the split took place. Without a second member this test would only repeat the one
  // before it.
  EXPECT_TRUE(std::filesystem::exists(run_.database() + "%002"));
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Elout, EachKindStopsAtItsFirstMissingStateAndTheCountIsTheHighestWritten) {
  // Three solid states and one shell state.
  std::vector<Entry> e;
  metadata(e, "/elout/solid", "solid run", 1, "walls");
  metadata(e, "/elout/shell", "shell run", 2, "skin");
  // The calls run from left to right, so the shell state is stored after all solid states. The
  // expected text still has it directly after solid state 1: the order of the file follows the
  // state numbers, not the order of storage.
  const Blocks s1 = simple_solid(e, 1, false), s2 = simple_solid(e, 2, false),
               s3 = simple_solid(e, 3, false), sh1 = simple_shell(e, 1);
  // Once the shells have no state 2 they are finished, and the solids go on alone to state 3.
  EXPECT_EQ(convert(e), title_lines("shell run") +
                            legend_block("        1     walls\n        2     skin\n") + s1.stress +
                            sh1.stress + sh1.strain + s2.stress + s3.stress);
  EXPECT_EQ(run_.console(), messages(3));
}

TEST_F(Elout, AMissingOrShortMandatoryVariableStopsItsKind) {
  struct Case {
    const char *kind_dir;
    const char *variable;
    bool shortened;  // given one value too many ("ids") instead of being left out
  };
  // For a shortened "ids" the list becomes {7, 8}. The element count is then 2, which makes the
  // one-element arrays beside it too short. The other cases remove an array altogether.
  const Case cases[] = {
      {"/elout/solid", "time", false},    {"/elout/solid", "cycle", false},
      {"/elout/solid", "ids", false},     {"/elout/solid", "ids", true},
      {"/elout/solid", "mtype", false},   {"/elout/solid", "state", false},
      {"/elout/solid", "sig_yz", false},  {"/elout/solid", "yield", false},
      {"/elout/solid", "effsg", false},   {"/elout/solid", "eps_zz", false},
      {"/elout/shell", "ids", true},      {"/elout/shell", "iop", false},
      {"/elout/shell", "state", false},   {"/elout/shell", "plastic_strain", false},
      {"/elout/shell", "upper_eps_zx", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.kind_dir) + " " + c.variable);
    // Solids in three states (with strains), shells in two; state 2 of one kind is damaged.
    std::vector<Entry> e;
    metadata(e, "/elout/solid", "solid run", 1, "walls");
    metadata(e, "/elout/shell", "shell run", 2, "skin");
    Blocks solid[3], shell[2];
    for (int n = 1; n <= 3; ++n) {
      // Each state is built in its own list first, so the damage can be done to single entries
      // before they join the database. The expected blocks are those of the undamaged state.
      std::vector<Entry> s;
      solid[n - 1] = simple_solid(s, n, true);
      if (n <= 2) shell[n - 1] = simple_shell(s, n);
      for (Entry &entry : s) {
        // The slash before the name makes the comparison cover the whole last part of the path, so
        // that a longer name with the same ending does not match.
        const bool damaged = n == 2 && entry.path.starts_with(c.kind_dir) &&
                             entry.path.ends_with(std::string("/") + c.variable);
        if (damaged && c.shortened) entry.value = ints({7, 8});
        // A damaged entry is dropped, except a shortened one, which stays with its replaced value.
        if (!damaged || c.shortened) e.push_back(entry);
      }
    }
    // State 1 is complete for both kinds in every case, so this beginning is common to all of
    // them.
    std::string expected = title_lines("shell run") +
                           legend_block("        1     walls\n        2     skin\n") +
                           solid[0].stress + solid[0].strain + shell[0].stress + shell[0].strain;
    if (std::string(c.kind_dir) == "/elout/solid") {
      // A missing strain leaves the state's stress block in the file; the solid kind stops.
      if (std::string(c.variable) == "eps_zz") expected += solid[1].stress;
      // The shells are not affected by the stop of the solids. Solid state 3 is intact but not
      // expected, because a kind that has stopped does not resume.
      expected += shell[1].stress + shell[1].strain;
      EXPECT_EQ(convert(e), expected);
      // The shells reach state 2, so the count is 2 although the solids completed only state 1.
      EXPECT_EQ(run_.console(), messages(2));
    } else {
      // A missing surface strain leaves the stress lines; the shell kind stops.
      expected += solid[1].stress + solid[1].strain;
      if (std::string(c.variable) == "upper_eps_zx") expected += shell[1].stress;
      // With the shells stopped, the solids still run through state 3, which is why the count is 3
      // in this branch.
      expected += solid[2].stress + solid[2].strain;
      EXPECT_EQ(convert(e), expected);
      EXPECT_EQ(run_.console(), messages(3));
    }
  }
}

TEST_F(Elout, BeamLayouts) {
  // Only beams: the title and the one legend block come from the beam's metadata.
  std::vector<Entry> e;
  metadata(e, "/elout/beam", "beam run", 3, "rods");
  // State 1, extended layout: an ordinary beam of two integration points, one without any, and
  // a muscle of one.
  Dir s1 = state(e, "/elout/beam", 1, 0.5f, 10);
  // The points are packed over the beams: nip 2, 0 and 1 make three values in each point array,
  // the first two for beam 41, none for 42 and the third for 43.
  s1.add("ids", ints({41, 42, 43})).add("mat", ints({4, 4, 5})).add("nip", ints({2, 0, 1}));
  // The presence of "mtype" selects the extended layout, and type 156 turns the resultants line of
  // that beam into a muscle line.
  s1.add("mtype", ints({1, 3, 156}));
  // The tens tell the beam and the units the array: 23 is "shear_t" of the third beam. This makes
  // the reordered muscle line readable.
  s1.add("axial", reals({1, 11, 21})).add("shear_s", reals({2, 12, 22}));
  s1.add("shear_t", reals({3, 13, 23})).add("moment_s", reals({4, 14, 24}));
  // The muscle line reuses the resultants: "moment_t" 25 is the length, "moment_s" 24 the
  // activation level, "torsion" 26 the strain rate, "shear_s" 22 the passive, "shear_t" 23 the
  // active and "axial" 21 the total force. "coef_length" 27 and "visc_force" 28 fill the other
  // two. Ordinary beams leave these last two arrays unprinted.
  s1.add("moment_t", reals({5, 15, 25})).add("torsion", reals({6, 16, 26}));
  s1.add("coef_length", reals({7, 17, 27})).add("visc_force", reals({8, 18, 28}));
  s1.add("sigma_11", reals({1, 2, 3})).add("sigma_12", reals({-1, -2, -3}));
  s1.add("sigma_31", reals({0.5f, 0.25f, 0.125f})).add("plastic_eps", reals({0, 0, 1}));
  // State 2 without "mtype": the short layout.
  Dir s2 = state(e, "/elout/beam", 2, 1.0f, 20);
  // The short layout prints the material number but no material type, and has more empty lines
  // around the beam line.
  s2.add("ids", ints({41})).add("mat", ints({4})).add("nip", ints({1}));
  s2.add("axial", reals({1})).add("shear_s", reals({2})).add("shear_t", reals({3}));
  s2.add("moment_s", reals({4})).add("moment_t", reals({5})).add("torsion", reals({6}));
  s2.add("sigma_11", reals({9})).add("sigma_12", reals({8})).add("sigma_31", reals({7}));
  s2.add("plastic_eps", reals({6}));

  // This heading appears only for beams that have points. Beam 42 with nip 0 ends after its
  // resultants.
  const std::string points =
      "\n\n integration point stresses\n" + std::string(23, ' ') +
      "sigma 11       sigma 12       sigma 31   plastic  eps\n";
  // Both layouts share this line. The muscle beam has a line of its own with eight columns in its
  // place.
  const std::string resultants =
      " resultants      axial    shear-s    shear-t    moment-s   moment-t   torsion\n";
  const std::string expected =
      title_lines("beam run") + legend_block("        3     rods\n") +
      " r e s u l t a n t s   a n d   s t r e s s e s   f o r   t i m e  s t e p       10"
      "   ( at time 5.00000E-01 )\n"
      "\n\n beam/truss # =      41      part ID  =         4      material type=       1\n"
      "\n" + resultants +
      "             1.000E+00  2.000E+00  3.000E+00  4.000E+00  5.000E+00  6.000E+00\n" + points +
      "    1              1.000000E+00  -1.000000E+00   5.000000E-01   0.000000E+00\n"
      "    2              2.000000E+00  -2.000000E+00   2.500000E-01   0.000000E+00\n"
      "\n\n beam/truss # =      42      part ID  =         4      material type=       3\n"
      "\n" + resultants +
      "             1.100E+01  1.200E+01  1.300E+01  1.400E+01  1.500E+01  1.600E+01\n"
      "\n\n beam/truss # =      43      part ID  =         5      material type=     156\n"
      "\n muscle data    length   actlevel  lgth coef    epsrate   pass frc   visc frc  activ frc"
      "  total frc\n"
      "             2.500E+01  2.400E+01  2.700E+01  2.600E+01  2.200E+01  2.800E+01  2.300E+01"
      "  2.100E+01\n" + points +
      "    1              3.000000E+00  -3.000000E+00   1.250000E-01   1.000000E+00\n"
      " r e s u l t a n t s   a n d   s t r e s s e s   f o r   t i m e  s t e p       20"
      "   ( at time 1.00000E+00 )\n"
      "\n\n\n\n beam/truss # =      41      material #  =    4\n"
      "\n\n" + resultants +
      "             1.000E+00  2.000E+00  3.000E+00  4.000E+00  5.000E+00  6.000E+00\n" + points +
      "    1              9.000000E+00   8.000000E+00   7.000000E+00   6.000000E+00\n";
  EXPECT_EQ(convert(e), expected);
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Elout, BeamStatesWithoutBeamsNeedNoFurtherArrays) {
  // n = 0: state 1 stores its resultants empty and has no extended-layout arrays ("mtype",
  // "coef_length", "visc_force"); state 2 has no arrays after "nip". Each is its heading line.
  std::vector<Entry> e;
  metadata(e, "/elout/beam", "beam run", 3, "rods");
  // The two states differ in how much they store, but both must give the same kind of output: a
  // single heading line.
  for (int number : {1, 2}) {
    Dir s = state(e, "/elout/beam", number, 0.5f * static_cast<float>(number), 10 * number);
    s.add("ids", ints({})).add("mat", ints({})).add("nip", ints({}));
    if (number == 1)
      for (const char *name : {"axial", "shear_s", "shear_t", "moment_s", "moment_t", "torsion"})
        s.add(name, reals({}));
  }
  EXPECT_EQ(convert(e),
            title_lines("beam run") + legend_block("        3     rods\n") +
                " r e s u l t a n t s   a n d   s t r e s s e s   f o r   t i m e  s t e p       10"
                "   ( at time 5.00000E-01 )\n"
                " r e s u l t a n t s   a n d   s t r e s s e s   f o r   t i m e  s t e p       20"
                "   ( at time 1.00000E+00 )\n");
  // States without beams still count as written, so the conversion does not stop at the first of
  // them.
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Elout, ShellDamageCodes) {
  // With "genoa_damage" the headers end with genoa and damage; a code of -1 prints no column.
  std::vector<Entry> e;
  metadata(e, "/elout/shell", "shell run", 2, "skin").add("system", chars("abcd  "));
  Dir s = state(e, "/elout/shell", 1, 0.5f, 10);
  // Two integration points, one with the code -1 and one with 7, so one block shows a row with the
  // damage column and a row without it.
  s.add("ids", ints({31})).add("mat", ints({3})).add("nip", ints({2})).add("iop", ints({4}));
  s.add("state", ints({1, 2})).add("plastic_strain", reals({0, 0})).add("genoa_damage",
                                                                          ints({-1, 7}));
  tensor(s, "sig_", {1, -1});
  // The row of code -1 ends straight after the plastic strain, without padding, while 7 is
  // right-aligned to ten characters. No strains are stored, so the block ends with the stress
  // rows.
  EXPECT_EQ(convert(e),
            title_lines("shell run") + legend_block("        2     skin\n") + kStressTitle +
                kTime10 + " element  materl(abcd)  \n" +
                " ipt-shl  stress       sig-xx      sig-yy      sig"
                "-zz      sig-xy      sig-yz      sig-zx       plastic     genoa\n"
                "           state                                  "
                "                                               strain    damage\n"
                "      31-      3\n   1-  4 elastic " +
                kPlusSix + "    0.0000E+00\n   2-  4 plastic " + kMinusSix +
                "    0.0000E+00         7\n");
}

TEST_F(Elout, ShellSystemLabel) {
  struct Case {
    const char *system;  // nullptr: no "system"
    const char *line;
  };
  // Trailing blanks are dropped, leading and inner ones stay, and a name is cut to six characters.
  // Brackets and filling together take eight characters: "(a b)" has five and gets three blanks. A
  // name of blanks alone keeps one blank, which sets it apart from a missing "system" with its
  // "()".
  const Case cases[] = {
      {"abcd  ", " element  materl(abcd)  \n"}, {"      ", " element  materl( )     \n"},
      {"a b   ", " element  materl(a b)   \n"}, {" x    ", " element  materl( x)    \n"},
      {"global", " element  materl(global)\n"}, {"abcdefgh", " element  materl(abcdef)\n"},
      {nullptr, " element  materl()      \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Entry> e;
    Dir meta = metadata(e, "/elout/shell", "shell run", 2, "skin");
    if (c.system) meta.add("system", chars(c.system));
    Dir s = state(e, "/elout/shell", 1, 0.5f, 10);
    // All arrays are present but empty. The state has no elements, so the file holds its header
    // lines only, and the label line can be compared without any rows.
    s.add("ids", ints({})).add("mat", ints({})).add("nip", ints({})).add("iop", ints({}));
    s.add("state", ints({})).add("plastic_strain", reals({}));
    tensor(s, "sig_", {});
    EXPECT_EQ(convert(e), title_lines("shell run") + legend_block("        2     skin\n") +
                              kStressTitle + kTime10 + c.line + kShellHeader);
  }
}

TEST_F(Elout, LayeredShellHasALinePerInPlanePoint) {
  // One element of three integration points with two in-plane points each, and strains: per
  // integration point two stress lines (p1, p2), then two strain lines.
  std::vector<Entry> e;
  metadata(e, "/elout/shell", "shell run", 2, "skin").add("system", chars("global"));
  Dir s = state(e, "/elout/shell", 1, 0.5f, 10);
  s.add("ids", ints({31})).add("mat", ints({3})).add("nip", ints({3})).add("iop", ints({4}));
  // Arrays per point now hold nip times npl values, here 3 × 2 = 6, in the order of the
  // integration points with the in-plane point running fastest.
  s.add("npl", ints({2})).add("state", ints({1, 1, 1, 1, 1, 1}));
  s.add("plastic_strain", reals({0, 0, 0, 0, 0, 0}));
  // The factor is the number of the point, and the strains use its negative, so each line of the
  // output shows which point and which of the two tensors it came from.
  tensor(s, "sig_", {1, 2, 3, 4, 5, 6});
  tensor(s, "eps_", {-1, -2, -3, -4, -5, -6});
  // The header has plain component names, "xx" to "zx", because stress and strain rows stand mixed
  // below it and each row carries its own word.
  std::string expected = title_lines("shell run") + legend_block("        2     skin\n") +
                         kStressTitle + kTime10 + " element  materl(global)\n" +
                         " ipt-shl component         xx          yy         "
                         " zz          xy          yz          zx       plastic\n" +
                         std::string(50, ' ') +
                         "                                               strain \n"
                         "      31-      3\n";
  // Point s (1 to 6) has sig_xx = s and eps_xx = -s; each line shows its first three components.
  const std::string plus[] = {"  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00",
                              "  2.0000E+00  4.0000E+00  6.0000E+00  8.0000E+00",
                              "  3.0000E+00  6.0000E+00  9.0000E+00  1.2000E+01",
                              "  4.0000E+00  8.0000E+00  1.2000E+01  1.6000E+01",
                              "  5.0000E+00  1.0000E+01  1.5000E+01  2.0000E+01",
                              "  6.0000E+00  1.2000E+01  1.8000E+01  2.4000E+01"};
  // The last two components of each point, five and six times its number: 5 and 6 for the first,
  // 30 and 36 for the sixth.
  const std::string tail[] = {"  5.0000E+00  6.0000E+00", "  1.0000E+01  1.2000E+01",
                              "  1.5000E+01  1.8000E+01", "  2.0000E+01  2.4000E+01",
                              "  2.5000E+01  3.0000E+01", "  3.0000E+01  3.6000E+01"};
  // Turns a row of positive numbers into its negatives. Each number takes twelve characters and
  // starts with two blanks, so the second blank becomes the minus: "  1.0000E+00" gives "
  // -1.0000E+00". It works only on rows made up of such fields.
  auto minus = [](std::string text) {
    for (size_t i = 0; i + 1 < text.size(); i += 12) text[i + 1] = '-';
    return text;
  };
  for (int ipt = 1; ipt <= 3; ++ipt) {
    for (int k = 1; k <= 2; ++k) {
      // Index of the point from 0: integration point 3 with in-plane point 2 is 2 × 2 + 1 = 5, the
      // last entry of plus and tail.
      const int p = 2 * (ipt - 1) + (k - 1);
      expected += "   " + std::to_string(ipt) + "  p" + std::to_string(k) + " stress  " + plus[p] +
                  tail[p] + "    0.0000E+00\n";
    }
    // A second loop is needed because both stress lines of an integration point come before its
    // strain lines. The strain lines have no plastic strain at the end.
    for (int k = 1; k <= 2; ++k) {
      const int p = 2 * (ipt - 1) + (k - 1);
      expected += "   " + std::to_string(ipt) + "  p" + std::to_string(k) + " strain  " +
                  minus(plus[p] + tail[p]) + "\n";
    }
  }
  EXPECT_EQ(convert(e), expected);
}

TEST_F(Elout, ThickShells) {
  // State 1 with damage codes and surface strains; state 2 without either ends after its
  // stress lines.
  std::vector<Entry> e;
  metadata(e, "/elout/thickshell", "thick run", 5, "core");
  // Both states use the same time and cycle, so one head text serves for both in the expected
  // file.
  for (int n = 1; n <= 2; ++n) {
    Dir s = state(e, "/elout/thickshell", n, 0.5f, 10);
    s.add("ids", ints({51})).add("mat", ints({5})).add("nip", ints({2}));
    s.add("state", ints({1, 2})).add("yield", reals({9, -9}));
    tensor(s, "sig_", {1, -1});
    // State 2 ends here without damage codes and surface strains. Missing optional arrays shorten
    // the output but do not stop the kind.
    if (n == 2) continue;
    s.add("genoa_damage", ints({4, -1}));
    tensor(s, "lower_eps_", {1});
    tensor(s, "upper_eps_", {-1});
  }
  // The head breaks off before "yield" because the rest of both header lines depends on the damage
  // codes.
  const std::string head =
      kStressTitle + kCloseTime10 +
      " element  materl\n"
      " num/ipt  stress       sig-xx      sig-yy      sig"
      "-zz      sig-xy      sig-yz      sig-zx         ";
  // In state 1 the code 4 is printed and -1 leaves its row without the column. The material field
  // in the element line is narrower than that of the classic shells: "51-    5".
  const std::string expected =
      title_lines("thick run") + legend_block("        5     core\n") + head +
      "yield     genoa\n           state                    " + std::string(48, ' ') +
      "           function    damage\n"
      "      51-    5\n"
      "      1  elastic " + kPlusSix + "    9.0000E+00         4\n"
      "      2  plastic " + kMinusSix + "   -9.0000E+00\n"
      "\n strains (global)      eps-xx      eps-yy      eps"
      "-zz      eps-xy      eps-yz      eps-zx                                    \n "
      "\n      51-    5\n"
      " lower ipt       " + kPlusSix + "\n upper ipt       " + kMinusSix + "\n" +
      head + "yield\n           state                    " + std::string(48, ' ') +
      "           function\n"
      "      51-    5\n"
      "      1  elastic " + kPlusSix + "    9.0000E+00\n"
      "      2  plastic " + kMinusSix + "   -9.0000E+00\n";
  EXPECT_EQ(convert(e), expected);
  EXPECT_EQ(run_.console(), messages(2));
}

// The time line of the history kinds' blocks, cycle 10 at time 0.5.
const std::string kHistTime = "   f o r   t i m e  s t e p       10   ( at time  5.00000E-01 )\n";

// The first lines of a history kind's blocks, up to the first element: stress, history, strain.
std::string hist_stress_head(const std::string &kind, const std::string &time = kHistTime) {
  // The argument kind is a complete line with its own line break. The time can be replaced for a
  // state of another cycle, as the test of the takeover does with cycle 40.
  return kStressTitle + time + kind +
         "     ipt  stress    stress-xx   stress-yy   stress"
         "-zz   stress-xy   stress-yz   stress-zx           "
         "            yield\n           state                    " +
         std::string(62, ' ') + "effsg      function\n";
}
std::string history_head(const std::string &kind) {
  // Eight history values fit on a line. An element with more of them repeats the row label on the
  // next line, under the same header.
  return "\n\n\n e l e m e n t   h i s t r y   c a l c u l a t i o n s" + kHistTime + kind +
         "     ipt            history 1   history 2   history 3   history 4"
         "   history 5   history 6   history 7   history 8\n";
}
// Used for solids and both shell kinds. The beams replace it with a header for resultants.
const std::string kHistStrainHeader =
    "                    strain-xx   strain-yy   strain-zz   strain-xy   strain-yz   strain-zx\n";

TEST_F(Elout, SolidsWithHistoryVariables) {
  // Element 5: three integration points (ndata 27) of 12 history values each (nhv 12: two lines
  // per point); element 6: ndata 5, no integration point.
  std::vector<Entry> e;
  metadata(e, "/elout/solid_hist", "history run", 1, "walls");
  Dir s = state(e, "/elout/solid_hist", 1, 0.5f, 10);
  std::vector<float> data, hist;
  for (float q = 1; q <= 3; ++q) {
    // A point takes nine values in "data": the state code, six stresses, then the two numbers of
    // the last columns. Three points make the ndata of 27.
    data.insert(data.end(), {q, 1, 2, 3, 4, 5, 6, 7, 8});
    hist.push_back(q);
    // In "hist" a point takes its state code and then nhv values, here 1 + 12 = 13, so three
    // points make the nhist of 39.
    for (float v = 1; v <= 12; ++v) hist.push_back(v);
  }
  s.add("nhv", ints({12})).add("ids", ints({5, 6})).add("mats", ints({50, 60}));
  // The 5 values announced for element 6 do not fill a point of nine, so it has none. The stored
  // array holds just the 27 values of element 5.
  s.add("ndata", ints({27, 5})).add("data", reals(data));
  s.add("nhist", ints({39, 0})).add("hist", reals(hist));
  // Strains are stored as six values per element and do not depend on points, so element 6 has an
  // average line even though it has no stress rows.
  s.add("strain", reals({1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6}));

  const std::string kind = " element part ID   (solid)\n";
  const std::string names[] = {"elastic", "plastic", "failed "};
  std::string stresses, histories;
  // Twelve history values need two lines: the first takes 1 to 8 and the second 9 to 12 behind the
  // same label. The state codes 1 to 3 give a different name to each point.
  for (int q = 1; q <= 3; ++q) {
    const std::string label = "       " + std::to_string(q) + " " + names[q - 1] + " ";
    stresses += label + kPlusSix + "    7.0000E+00    8.0000E+00\n";
    histories += label + kPlusSix + "  7.0000E+00  8.0000E+00\n" + label +
                 "  9.0000E+00  1.0000E+01  1.1000E+01  1.2000E+01\n";
  }
  // Element 6 keeps its id line in the stress and history blocks with nothing below it.
  const std::string expected =
      title_lines("history run") + legend_block("        1     walls\n") +
      hist_stress_head(kind) + "       5-     50\n" + stresses + "       6-     60\n" +
      history_head(kind) + "       5-     50\n" + histories + "       6-     60\n" +
      kStrainTitle + kHistTime + kind + kHistStrainHeader +
      "       5-     50\n         average " + kPlusSix + "\n"
      "       6-     60\n         average " + kMinusSix + "\n";
  EXPECT_EQ(convert(e), expected);
  EXPECT_EQ(run_.console(), messages(1));
}

TEST_F(Elout, HistoryLinesBeyondTheValuesHoldTheLabelWithinTheStoredData) {
  // One point of eight history values. nhv 16 asks for a second line, which holds the label
  // alone; a damaged nhv of 2^31-1 gets no more lines than the state stores history values (9).
  struct Case {
    int32_t nhv;
    int lines;
  };
  // For nhv 16 the line count is 16 / 8 = 2. For the largest 32-bit value that division would give
  // over 268 million lines, so the limit is the number of stored history values, which is 9.
  for (const Case c : {Case{16, 2}, Case{INT32_MAX, 9}}) {
    SCOPED_TRACE(c.nhv);
    std::vector<Entry> e;
    metadata(e, "/elout/solid_hist", "history run", 1, "walls");
    Dir s = state(e, "/elout/solid_hist", 1, 0.5f, 10);
    s.add("nhv", ints({c.nhv})).add("ids", ints({5})).add("mats", ints({50}));
    s.add("ndata", ints({9})).add("data", reals({1, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Nine stored values are the state code and eight history values, exactly one full line.
    s.add("nhist", ints({9})).add("hist", reals({1, 1, 2, 3, 4, 5, 6, 7, 8}));
    const std::string kind = " element part ID   (solid)\n";
    const std::string label = "       1 elastic ";
    std::string histories = label + kPlusSix + "  7.0000E+00  8.0000E+00\n";
    // Starts at 1 because the first line already stands in the text with its values. The further
    // lines end right after the label.
    for (int l = 1; l < c.lines; ++l) histories += label + "\n";
    // The state has no "strain", so the file ends with the history block and has no strain title.
    const std::string expected =
        title_lines("history run") + legend_block("        1     walls\n") +
        hist_stress_head(kind) + "       5-     50\n" + label + kPlusSix +
        "    7.0000E+00    8.0000E+00\n" + history_head(kind) + "       5-     50\n" + histories;
    EXPECT_EQ(convert(e), expected);
  }
}

TEST_F(Elout, HistoryKindsDifferByKindLineAndThirdBlock) {
  struct Case {
    const char *dir;
    std::vector<float> strain;
    std::string kind_line;
    std::string third;  // title, time line, kind line, header and the element's lines
  };
  // The shell kinds need twelve strain values per element, six for the lower and six for the upper
  // surface. The beam needs six, which are printed as resultants under another title.
  const Case cases[] = {
      {"/elout/shell_hist",
       {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6},
       " element part ID   (shell)\n",
       kStrainTitle + kHistTime + " element part ID   (shell)\n" + kHistStrainHeader +
           "       5-     50\n   lower ipt     " + kPlusSix + "\n   upper ipt     " + kMinusSix +
           "\n"},
      {"/elout/thickshell_hist",
       {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6},
       " element part ID   (thick shell)\n",
       kStrainTitle + kHistTime + " element part ID   (thick shell)\n" + kHistStrainHeader +
           "       5-     50\n   lower ipt     " + kPlusSix + "\n   upper ipt     " + kMinusSix +
           "\n"},
      {"/elout/beam_hist",
       {1, 2, 3, 4, 5, 6},
       " element part ID   (beam)\n",
       "\n\n\n e l e m e n t   s t r e s s   r e s u l t a n t s    " + kHistTime +
           " element part ID   (beam)\n"
           "                        axial     shear-s     shear-t    moment-s    moment-t"
           "      torsion\n"
           "       5-     50\n      resultants " +
           kPlusSix + "\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dir);
    // One point, no history variables.
    std::vector<Entry> e;
    metadata(e, c.dir, "history run", 1, "walls");
    Dir s = state(e, c.dir, 1, 0.5f, 10);
    // With nhv 0 and neither "nhist" nor "hist" stored, the history block is left out and the
    // third block follows the stresses directly.
    s.add("nhv", ints({0})).add("ids", ints({5})).add("mats", ints({50})).add("ndata", ints({9}));
    // The first data value is the state code, so 3 gives "failed"; the other eight fill the
    // columns of the row.
    s.add("data", reals({3, 1, 2, 3, 4, 5, 6, 7, 8})).add("strain", reals(c.strain));
    const std::string expected =
        title_lines("history run") + legend_block("        1     walls\n") +
        hist_stress_head(c.kind_line) + "       5-     50\n       1 failed  " + kPlusSix +
        "    7.0000E+00    8.0000E+00\n" +
        c.third;
    EXPECT_EQ(convert(e), expected);
  }
}

TEST_F(Elout, PackedArraysShorterThanTheirCountsStopTheKind) {
  // "data" of state 2 holds 8 values for an element of ndata 9, "hist" fewer values than nhist,
  // "strain" fewer than 6 per element: nothing of state 2 is written.
  for (const char *broken : {"data", "hist", "strain"}) {
    SCOPED_TRACE(broken);
    std::vector<Entry> e;
    metadata(e, "/elout/solid_hist", "history run", 1, "walls");
    for (int n = 1; n <= 2; ++n) {
      Dir s = state(e, "/elout/solid_hist", n, 0.5f, 10);
      const bool cut = n == 2;
      s.add("nhv", ints({2})).add("ids", ints({5})).add("mats", ints({50}));
      // The counts are right in both states: nine data values for one point, and nhist 3 for the
      // state code and two history values. Only the packed arrays of state 2 are cut, each by one
      // value.
      s.add("ndata", ints({9})).add("nhist", ints({3}));
      // One side is made a std::string so that the characters are compared; two plain char
      // pointers would be compared by address.
      s.add("data", reals(cut && broken == std::string("data")
                              ? std::vector<float>{1, 1, 2, 3, 4, 5, 6, 7}
                              : std::vector<float>{1, 1, 2, 3, 4, 5, 6, 7, 8}));
      s.add("hist", reals(cut && broken == std::string("hist") ? std::vector<float>{1, 9}
                                                               : std::vector<float>{1, 9, 10}));
      s.add("strain", reals(cut && broken == std::string("strain")
                                ? std::vector<float>{1, 2, 3, 4, 5}
                                : std::vector<float>{1, 2, 3, 4, 5, 6}));
    }
    const std::string kind = " element part ID   (solid)\n";
    // Both states have the same time and values, so any text from state 2 would appear as a
    // repetition after this one. A short "strain" must stop the state before its stress block,
    // although that block comes first.
    const std::string expected =
        title_lines("history run") + legend_block("        1     walls\n") +
        hist_stress_head(kind) + "       5-     50\n       1 elastic " + kPlusSix +
        "    7.0000E+00    8.0000E+00\n" + history_head(kind) +
        "       5-     50\n       1 elastic   9.0000E+00  1.0000E+01\n" + kStrainTitle +
        kHistTime + kind + kHistStrainHeader + "       5-     50\n         average " + kPlusSix +
        "\n";
    EXPECT_EQ(convert(e), expected);
    // State 2 is not counted, whichever of the three arrays is short.
    EXPECT_EQ(run_.console(), messages(1));
  }
}

TEST_F(Elout, ThickShellPointsBeyondItsDataStopTheKind) {
  // nip announces three points but "state" (and the stresses) hold two; the strains are given
  // for no element although there is one.
  struct Case {
    int nip;
    int surfaces;
    std::string tail;  // written before the kind stops
  };
  const std::string header =
      kStressTitle + kCloseTime10 +
      " element  materl\n"
      " num/ipt  stress       sig-xx      sig-yy      sig"
      "-zz      sig-xy      sig-yz      sig-zx         "
      "yield\n           state                    " + std::string(48, ' ') +
      "           function\n";
  // With nip 3 the lack of point values is noticed before anything is written, not even the
  // header. With the strains short, the stress rows and the strain title are already in the file,
  // and the text breaks off before the element line.
  const Case cases[] = {
      {3, 1, ""},
      {2, 0,
       header + "      51-    5\n      1  elastic " + kPlusSix + "    9.0000E+00\n" +
           "      2  plastic " + kMinusSix + "   -9.0000E+00\n" +
           "\n strains (global)      eps-xx      eps-yy      eps"
           "-zz      eps-xy      eps-yz      eps-zx                                    \n "},
  };
  for (const Case &c : cases) {
    std::vector<Entry> e;
    metadata(e, "/elout/thickshell", "thick run", 5, "core");
    Dir s = state(e, "/elout/thickshell", 1, 0.5f, 10);
    s.add("ids", ints({51})).add("mat", ints({5})).add("nip", ints({c.nip}));
    s.add("state", ints({1, 2})).add("yield", reals({9, -9}));
    tensor(s, "sig_", {1, -1});
    // A length of 0 stores the surface strains as empty arrays, which is not the same as leaving
    // them out: absent arrays only drop the strain block, as state 2 of the ThickShells test
    // shows, while empty ones stop the kind.
    std::vector<float> surfaces(static_cast<size_t>(c.surfaces), 1.0f);
    tensor(s, "lower_eps_", surfaces);
    tensor(s, "upper_eps_", surfaces);
    EXPECT_EQ(convert(e), title_lines("thick run") + legend_block("        5     core\n") + c.tail);
    // The state is not counted even when part of it is in the file.
    EXPECT_EQ(run_.console(), messages(0));
  }
}

TEST_F(Elout, StateNames) {
  struct Case {
    std::string states;
    int32_t code;
    std::string printed;  // the name field: "%-7s" and a blank
  };
  std::string long_list;  // 250 characters of x, then a name that the 256th character cuts
  // The x's and the comma take 251 characters, which leaves five for the second name before the
  // limit of 256. So "abcdefghij" comes out as "abcde".
  long_list.assign(250, 'x');
  long_list += ",abcdefghij";
  std::string many;  // 21 names
  // The list is only 74 characters long, well within the length limit, so the loss of the 21st
  // name can come only from the limit on the number of names.
  for (int i = 1; i <= 21; ++i) many += "n" + std::to_string(i) + (i < 21 ? "," : "");
  // Codes count from 1, and a code outside the list gives a blank field, not an error. The field
  // grows with names longer than seven characters, but a name keeps at most 31 of them, as the row
  // of 40 y's shows.
  const Case cases[] = {
      {"first,second", 1, "first   "},
      {"first,second", 2, "second  "},
      {"first,second", 3, "        "},  // beyond the list: an empty slot
      {"first,second", 0, "        "},
      {"first,second", -1, "        "},
      {"a-rather-long-name,b", 1, "a-rather-long-name "},  // printed in full
      {std::string(40, 'y'), 1, std::string(31, 'y') + " "},
      {many, 20, "n20     "},
      {many, 21, "        "},
      {long_list, 2, "abcde   "},
      {"", 1, "        "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.states + " " + std::to_string(c.code));
    std::vector<Entry> e;
    metadata(e, "/elout/solid", "solid run", 1, "walls", c.states);
    Dir s = state(e, "/elout/solid", 1, 0.5f, 10);
    // The code under test is the only thing that varies in the state; everything else is zero, so
    // a failure points to the name field.
    s.add("ids", ints({7})).add("mtype", ints({1})).add("state", ints({c.code}));
    tensor(s, "sig_", {0});
    s.add("yield", reals({0})).add("effsg", reals({0}));
    EXPECT_EQ(convert(e),
              title_lines("solid run") + legend_block("        1     walls\n") + kStressTitle +
                  kTime10 + kSolidHeader + "       7-      1\n       1 " + c.printed + kZeroSix +
                  "    0.0000E+00    0.0000E+00\n");
  }
}

TEST_F(Elout, HistoryKindTakesOverInThePassAfterThePlainKindStops) {
  // Plain solids in states 1 and 2, solids with history variables in states 1 to 4: the plain
  // kind writes states 1 and 2 and stops in pass 3; the history kind writes state 4 in pass 4.
  // The title comes from the history kind's metadata, the legend from the plain kind's.
  std::vector<Entry> e;
  metadata(e, "/elout/solid", "solid run", 1, "walls");
  // The id 9 and "other" must not appear in the file: this kind gives the title but not the legend
  // row.
  metadata(e, "/elout/solid_hist", "history run", 9, "other");
  const Blocks s1 = simple_solid(e, 1, false), s2 = simple_solid(e, 2, false);
  for (int n = 1; n <= 4; ++n) {
    Dir s = state(e, "/elout/solid_hist", n, 0.5f, 10 * n);
    // No elements are needed. A state of zero elements still writes its stress header, which is
    // enough to show which state was reached.
    s.add("nhv", ints({0})).add("ids", ints({})).add("mats", ints({})).add("ndata", ints({}));
    s.add("data", reals({}));
  }
  // The time is the same in all history states, so the cycle, ten times the state number,
  // identifies state 4.
  const std::string time40 =
      "   f o r   t i m e  s t e p       40   ( at time  5.00000E-01 )\n";
  // History states 1 to 3 are absent. The pass in which the plain solids stop writes nothing, and
  // the history kind then continues with the number of the current pass, not with its own first
  // state.
  EXPECT_EQ(convert(e), title_lines("history run") + legend_block("        1     walls\n") +
                            s1.stress + s2.stress +
                            hist_stress_head(" element part ID   (solid)\n", time40));
  EXPECT_EQ(run_.console(), messages(4));
}

TEST_F(Elout, NothingToConvertWritesNoFile) {
  // The path in the second database starts with the same characters as the directory of the
  // solids, so comparing the beginning of a path alone would wrongly find a kind.
  const std::vector<std::vector<Entry>> databases = {
      {{"/glstat/metadata/title", chars("other kind")}},
      // No kind directory: a variable of /elout is not a kind.
      {{"/elout/solid_count", ints({1})}},
  };
  for (const std::vector<Entry> &entries : databases) {
    EXPECT_EQ(convert(entries), "");
    EXPECT_EQ(run_.console(), "");
    // The empty text alone would not show whether an empty file had been created, so its absence
    // is checked separately.
    EXPECT_FALSE(run_.exists("elout"));
  }
}

TEST_F(Elout, AKindWithoutMetadataIsWrittenWithEmptyTexts) {
  // Solids without a metadata directory: their blocks are written, with empty state names; the
  // title and the legend are empty when they are the solids' to give, and never the shells'.
  const std::string blank_row = "       7-      1\n       1         " + kZeroSix +
                                "    0.0000E+00    0.0000E+00\n";
  // The fixed words of the title lines remain when the texts between them are empty.
  const std::string empty_title = " \n                         zorvane (version )     date \n";
  for (const bool shells : {false, true}) {
    SCOPED_TRACE(shells);
    std::vector<Entry> e;
    const Blocks solid = simple_solid(e, 1, false);
    // The helper's text has "plastic" in its row, which needs metadata. The last "       7-" marks
    // the element line, so everything before it, the titles and headers, is kept and the row is
    // replaced by one with a blank name.
    const std::string solid_block = solid.stress.substr(0, solid.stress.rfind("       7-")) +
                                    blank_row;
    std::string expected = empty_title + "\n\n" + solid_block;  // a legend call without rows
    if (shells) {
      // Adding shells with metadata fills the title, and the legend then holds the shells' row
      // alone. The state names of the solids stay blank: they are not taken from the other kind.
      metadata(e, "/elout/shell", "shell run", 2, "skin");
      const Blocks shell = simple_shell(e, 1);
      expected = title_lines("shell run") + legend_block("        2     skin\n") + solid_block +
                 shell.stress + shell.strain;
    }
    EXPECT_EQ(convert(e), expected);
    EXPECT_EQ(run_.console(), messages(1));
  }
}

TEST_F(Elout, WithoutStatesOnlyTitleAndLegend) {
  std::vector<Entry> e;
  // The metadata alone is enough for the kind to be found, so the file is created with its title
  // and legend before any state is looked for.
  metadata(e, "/elout/solid", "solid run", 1, "walls");
  EXPECT_EQ(convert(e), title_lines("solid run") + legend_block("        1     walls\n"));
  // The messages appear with a count of 0, unlike the case with no kind at all, where the console
  // stays empty.
  EXPECT_EQ(run_.console(), messages(0));
}

}  // namespace
