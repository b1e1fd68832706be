// energies_test.cpp -- translate_matsum and translate_ssstat: the material and subsystem energy
// summaries, with the columns and blocks that come and go with each state's variables, the
// mandatory-variable rule, and the list layout of the subsystem values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "tests/support/temp_dir.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::ints;
using testdb::reals;

// ---------------------------------------------------------------------------------------------
// matsum: materials 99999 and 100000

const std::string kMatsumLegend =
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "    99999     steel     \n"
    "   100000     rubber    \n"
    "{END LEGEND}\n\n";

// The legend is one run of characters with ten for each title, blanks included, in the order of
// legend_ids. "steel     " is therefore exactly ten long, and a title of any other length would
// shift the cut for the one after it. The padding shows up again in kMatsumLegend.
std::vector<Entry> matsum_metadata() {
  std::vector<Entry> entries = testdb::title_entries("/matsum/metadata", "matsum test");
  testdb::append(entries, {{"/matsum/metadata/ids", ints({99999, 100000})},
                           {"/matsum/metadata/legend_ids", ints({99999, 100000})},
                           {"/matsum/metadata/legend", testdb::chars("steel     rubber    ")}});
  return entries;
}

// Which of a state's optional variables it holds.
struct MatsumState {
  // Stands for two variables, the internal and the kinetic erosion energy, which matsum_state
  // always writes as a pair. The case where just one of them is present is built separately, by
  // removing an entry.
  bool eroded = false;
  bool mass = false;
  bool hourglass = false;
  // Unlike the other energies this is a single value for the whole state, not one per material. It
  // shows up as an extra line for material 0 ahead of the real materials.
  bool lumped = false;
  bool increases = false;  // the four largest mass increases
};

// The number is put after five fixed zeros, so only one digit keeps the six-digit state name: 2
// gives /matsum/d000002/. The trailing slash lets callers append a variable name directly.
std::string matsum_dir(int number) { return "/matsum/d00000" + std::to_string(number) + "/"; }

// State `number` (1 to 9) at time number / 2.
std::vector<Entry> matsum_state(int number, const MatsumState &s) {
  // Each array holds one value per material, in the order of the metadata ids. The fractions are
  // sums of powers of two, such as 0.375, so a float holds them exactly and the expected digits
  // carry no rounding error.
  const std::string d = matsum_dir(number);
  std::vector<Entry> e = {
      {d + "time", reals({0.5f * static_cast<float>(number)})},
      {d + "internal_energy", reals({1.5f, -2.5f})},
      {d + "kinetic_energy", reals({10, 20})},
  };
  if (s.eroded)
    testdb::append(e, {{d + "eroded_internal_energy", reals({0.125f, 0.375f})},
                       {d + "eroded_kinetic_energy", reals({3, 6})}});
  if (s.mass) e.push_back({d + "mass", reals({1000, 2000})});
  if (s.hourglass) e.push_back({d + "hourglass_energy", reals({0.0625f, 0.125f})});
  // Momenta and rigid-body velocities do not depend on any flag, because a state without them is
  // not accepted as a state at all.
  testdb::append(e, {{d + "x_momentum", reals({-1, -2})},
                     {d + "y_momentum", reals({0.25f, 0.5f})},
                     {d + "z_momentum", reals({100, 200})},
                     {d + "x_rbvelocity", reals({4, 5})},
                     {d + "y_rbvelocity", reals({7, 8})},
                     {d + "z_rbvelocity", reals({-0.5f, -0.25f})}});
  if (s.lumped) e.push_back({d + "lumped_kinetic_energy", reals({5})});
  // Each of the four increases is an id and a value held in separate variables, so a test can take
  // away one half and leave the other.
  if (s.increases)
    testdb::append(e, {{d + "brick_id", ints({11})},
                       {d + "max_brick_mass", reals({0.5f})},
                       {d + "beam_id", ints({12})},
                       {d + "max_beam_mass", reals({0.75f})},
                       {d + "shell_id", ints({13})},
                       {d + "max_shell_mass", reals({1})},
                       {d + "thick_shell_id", ints({14})},
                       {d + "max_thick_shell_mass", reals({2})}});
  return e;
}

// The pieces of a material's lines, by the document's formats with the values above.
struct MaterialText {
  // Ends without a newline, since the erosion columns may still follow on the same line;
  // matsum_text adds the newline after them.
  const char *energies;   // number, internal and kinetic energy
  const char *eroded;     // the erosion columns
  const char *motion;     // momenta and rigid-body velocities
  // Ends without a newline too. It is 25 blanks, 19 characters of label and value and 5 blanks, 49
  // in all, which is the column where the mass text starts.
  const char *hourglass;  // the hourglass column, with the blanks that end it
  const char *mass;       // the mass column
};
// Entry 0 holds the first value of every array in matsum_state and entry 1 the second, so
// y_momentum {0.25, 0.5} becomes 2.5000E-01 here and 5.0000E-01 below. Changing a value there
// means changing its text here. The material number takes eight characters in both: five digits
// and three blanks, or two blanks and six digits.
const MaterialText kMaterialTexts[] = {
    {" mat.#=99999   "
     "          inten=   1.5000E+00     kinen=   1.0000E+01",
     "     eroded_ie=   1.2500E-01     eroded_ke=   3.0000E+00",
     " x-mom=  -1.0000E+00     y-mom=   2.5000E-01     z-mom=   1.0000E+02\n"
     " x-rbv=   4.0000E+00     y-rbv=   7.0000E+00     z-rbv=  -5.0000E-01\n",
     "                         hgeng=   6.2500E-02     ", "+mass=   1.0000E+03\n"},
    // eight digits, the same width
    {" mat.#=  100000"
     "          inten=  -2.5000E+00     kinen=   2.0000E+01",
     "     eroded_ie=   3.7500E-01     eroded_ke=   6.0000E+00",
     " x-mom=  -2.0000E+00     y-mom=   5.0000E-01     z-mom=   2.0000E+02\n"
     " x-rbv=   5.0000E+00     y-rbv=   8.0000E+00     z-rbv=  -2.5000E-01\n",
     "                         hgeng=   1.2500E-01     ", "+mass=   2.0000E+03\n"},
};

// The text of state `number` (1 or 2).
std::string matsum_text(int number, const MatsumState &s) {
  // The times are 0.5 * 1 and 0.5 * 2. Any number other than 1 gets the text of state 2, so a test
  // that expects the text of a third state would need another case here.
  std::string t = number == 1 ? "\n\n time =   5.0000E-01\n" : "\n\n time =   1.0000E+00\n";
  // The lumped value 5 fills the kinetic column while the other three are fixed zeros. The erosion
  // columns stand here even when s.eroded is false, unlike on the material lines below.
  if (s.lumped)
    t += " mat.#=    0   "
         "          inten=   0.0000E+00     kinen=   5.0000E+00"
         "     eroded_ie=   0.0000E+00     eroded_ke=   0.0000E+00\n";
  for (const MaterialText &m : kMaterialTexts) {
    t += m.energies;
    if (s.eroded) t += m.eroded;
    // Closes the energy line whether or not the erosion columns were added, so the momenta start
    // on a line of their own in both cases.
    t += std::string("\n") + m.motion;
    // With hourglass energy the line is closed either by the newline in the mass text or by a bare
    // one, and two blank lines follow. With mass alone there are no blank lines, and with neither
    // the next material comes straight after the velocities.
    if (s.hourglass)
      t += std::string(m.hourglass) + (s.mass ? m.mass : "\n") + "\n\n";
    else if (s.mass)
      t += std::string(49, ' ') + m.mass;  // under the mass column of the hourglass line
  }
  // Written once per state, after the last material, and not once per material. Each entry opens
  // with its own two newlines, so leaving one out takes its blank lines with it.
  if (s.increases)
    t += "\n\n       Maximum mass increase in brick elements      =   5.0000E-01 ID=      11\n"
         "\n\n       Maximum mass increase in beam elements       =   7.5000E-01 ID=      12\n"
         "\n\n       Maximum mass increase in shell elements      =   1.0000E+00 ID=      13\n"
         "\n\n       Maximum mass increase in thick shell elements=   2.0000E+00 ID=      14\n";
  return t;
}

// The values are positional and follow the order of the members of MatsumState; a new member needs
// a value here too, or it silently stays at its default.
const MatsumState kEverything{true, true, true, true, true};
const MatsumState kNothing{};

std::string matsum_header() { return testdb::title_text("matsum test") + kMatsumLegend; }

// The full state comes first on purpose: if a column were decided once for the file, or a value
// carried over from the state before, the bare second state would show it.
TEST(Matsum, EveryColumnThenNone) {
  std::vector<Entry> entries = matsum_metadata();
  testdb::append(entries, matsum_state(1, kEverything));
  testdb::append(entries, matsum_state(2, kNothing));
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_matsum, "matsum", entries),
            matsum_header() + matsum_text(1, kEverything) + matsum_text(2, kNothing));
  // The last argument is the number of states written, so the console has to agree with the two
  // state texts in the file.
  EXPECT_EQ(run.console(), run.messages("Extracting MATSUM data", "matsum", 2));
}

TEST(Matsum, ColumnsFollowEachStatesVariables) {
  // Members not named in an entry keep their default of false. Designated initializers have to
  // follow the order of declaration, hence eroded before mass.
  const MatsumState cases[] = {
      {.hourglass = true},             // hgeng line ends in five blanks, then two blank lines
      {.mass = true},                  // mass under its column, no blank lines
      {.eroded = true, .mass = true},  // the erosion columns without the lumped line
      {.lumped = true},                // the lumped line always shows zero erosion
  };
  // The reverse of the previous test's order: a sparse state comes first and a full one second, so
  // columns missing from state 1 must still appear in state 2.
  for (const MatsumState &c : cases) {
    std::vector<Entry> entries = matsum_metadata();
    testdb::append(entries, matsum_state(1, c));
    testdb::append(entries, matsum_state(2, kEverything));
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_matsum, "matsum", entries),
              matsum_header() + matsum_text(1, c) + matsum_text(2, kEverything))
        << c.eroded << c.mass << c.hourglass << c.lumped;
  }
}

// An increase is printed only when both its id and its value exist. Beam loses the value and shell
// loses the id, which tries both halves, while brick and thick shell must stay, and the state
// itself still counts as complete.
TEST(Matsum, AnIncompleteMassIncreaseIsLeftOut) {
  std::vector<Entry> entries = matsum_metadata();
  testdb::append(entries, matsum_state(1, kEverything));
  // Called without new values, replace_entry takes the entry out of the list.
  testdb::replace_entry(entries, matsum_dir(1) + "max_beam_mass");
  testdb::replace_entry(entries, matsum_dir(1) + "shell_id");
  std::string expected = matsum_text(1, kEverything);
  // Each string must match matsum_text to the character. If one is not found, erase gets npos as
  // its position and throws std::out_of_range, so a drift between the two texts fails the test
  // instead of passing unnoticed.
  for (const char *line :
       {"\n\n       Maximum mass increase in beam elements       =   7.5000E-01 ID=      12\n",
        "\n\n       Maximum mass increase in shell elements      =   1.0000E+00 ID=      13\n"})
    expected.erase(expected.find(line), std::string(line).size());
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_matsum, "matsum", entries), matsum_header() + expected);
}

// The faulty state is the second of three. State 1 must be written in full, nothing of state 2 may
// appear, not even its time line, and state 3 must not be reached although it is complete.
TEST(Matsum, AMissingOrShortMandatoryVariableEndsTheFile) {
  struct Case {
    const char *variable;
    int values;  // 0: left out, else written with this many values (of 2)
  };
  // The last four rows are variables a state may do without, but not in part. One erosion energy
  // without its partner, or an optional array with one value for two materials, ends the file just
  // as a missing mandatory variable does.
  const Case cases[] = {
      {"time", 0},
      {"internal_energy", 0},
      {"kinetic_energy", 1},
      {"x_momentum", 0},
      {"z_rbvelocity", 1},
      {"eroded_kinetic_energy", 0},
      {"eroded_internal_energy", 1},
      {"mass", 1},
      {"hourglass_energy", 1},
  };
  for (const Case &c : cases) {
    std::vector<Entry> entries = matsum_metadata();
    testdb::append(entries, matsum_state(1, kEverything));
    testdb::append(entries, matsum_state(2, kEverything));
    testdb::append(entries, matsum_state(3, kEverything));
    // State 2 holds every variable before the change, so the named entry is the one difference
    // from a state that would be accepted.
    const std::string path = matsum_dir(2) + c.variable;
    if (c.values == 0)
      testdb::replace_entry(entries, path);
    else
      testdb::replace_entry(entries, path, reals({1}));
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_matsum, "matsum", entries),
              matsum_header() + matsum_text(1, kEverything))
        << c.variable;
    // Reports 1 state, not 3: the count covers what was written, not what the database holds.
    EXPECT_EQ(run.console(), run.messages("Extracting MATSUM data", "matsum", 1)) << c.variable;
  }
}

// The state is complete, so the missing metadata alone stops the translation. Here not even the
// progress line is printed, whereas translate_ssstat prints it in the same situation.
TEST(Matsum, WithoutMetadataNothingIsWritten) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_matsum, "matsum", matsum_state(1, kEverything)), "");
  EXPECT_EQ(run.console(), "");
  EXPECT_FALSE(run.exists("matsum"));
}

// ---------------------------------------------------------------------------------------------
// ssstat

std::vector<Entry> ssstat_metadata(const std::vector<int32_t> &systems,
                                   const std::vector<int32_t> &ids) {
  // systems holds a part count for each subsystem, and ids holds the parts of all of them in one
  // flat list. The counts cut that list up in order, so they should normally add up to its length.
  std::vector<Entry> entries = testdb::title_entries("/ssstat/metadata", "ssstat test");
  testdb::append(
      entries, {{"/ssstat/metadata/systems", ints(systems)}, {"/ssstat/metadata/ids", ints(ids)}});
  return entries;
}

// Good for the numbers 1 to 9 only, as with matsum_dir: the five zeros are fixed.
std::string ssstat_dir(int number) { return "/ssstat/d00000" + std::to_string(number) + "/"; }

// A state of s subsystems: cycle 100 * number, the global values, and for list L (0 to 7, in
// the order the file writes them) and subsystem k the value 10 * L + k.
std::vector<Entry> ssstat_state(int number, int s, int32_t element_type) {
  // Everything but the lists is one value per state. The part is 12 and the element 4711 in every
  // state, so two states differ just in cycle, time and, if the caller wishes, element type.
  const std::string d = ssstat_dir(number);
  std::vector<Entry> e = {
      {d + "ncycle", ints({100 * number})},
      {d + "elmtyp", ints({element_type})},
      {d + "elemid", ints({4711})},
      {d + "partid", ints({12})},
      {d + "time", reals({0.25f * static_cast<float>(number)})},
      {d + "time_step", reals({1e-6f})},
      {d + "kin_energy_g", reals({1000})},
      {d + "int_energy_g", reals({2000})},
      {d + "hgl_energy_g", reals({3})},
  };
  // The position in this array is L in the stored values, so moving a name changes the numbers
  // that the expected texts contain.
  const char *lists[] = {
      "kinetic_energy",         "internal_energy", "hourglass_energy", "kinetic_energy_ratios",
      "internal_energy_ratios", "x_momentum",      "y_momentum",       "z_momentum"};
  // Every value tells where it belongs: list 3 and subsystem 2 give 32, printed as 3.20000E+01
  // under the kinetic energy ratios. A swapped list or subsystem is thus visible in the output.
  // With s = 0 the lists are still added, but empty, which is not the same as missing.
  for (int l = 0; l < 8; ++l) {
    std::vector<float> values;
    for (int k = 1; k <= s; ++k) values.push_back(static_cast<float>(10 * l + k));
    e.push_back({d + lists[l], reals(values)});
  }
  return e;
}

// The text of a state of ssstat_state with four subsystems, from its time-step line on.
std::string ssstat_s4_text(const std::string &time_step_line, const std::string &time,
                           const std::string &hourglass) {
  // As wide as a label such as " kinetic energy subsystems ..", so the values of a second row
  // stand under those of the first.
  const std::string blanks(29, ' ');
  // Rows hold three values, so the fourth always wraps. Only the time-step line, the time and the
  // global hourglass energy are parameters, as these are what the tests vary; the rest is the same
  // for every state number.
  return time_step_line +  //
         "\n time........................      " + time + "\n" +
         " time step...................      1.00000E-06\n"
         " kinetic energy global.......      1.00000E+03\n"
         " kinetic energy subsystems ..  1.  1.00000E+00  2.  2.00000E+00  3.  3.00000E+00\n" +
         blanks + "  4.  4.00000E+00\n" +
         " internal energy global......      2.00000E+03\n"
         " internal energy subsystems .  1.  1.10000E+01  2.  1.20000E+01  3.  1.30000E+01\n" +
         blanks + "  4.  1.40000E+01\n" +  //
         " hourglass energy global ....      " + hourglass + "\n" +
         " hourglass energy subsystems   1.  2.10000E+01  2.  2.20000E+01  3.  2.30000E+01\n" +
         blanks + "  4.  2.40000E+01\n" +
         " kinetic energy ratios ......  1.  3.10000E+01  2.  3.20000E+01  3.  3.30000E+01\n" +
         blanks + "  4.  3.40000E+01\n" +
         " internal energy ratios .....  1.  4.10000E+01  2.  4.20000E+01  3.  4.30000E+01\n" +
         blanks + "  4.  4.40000E+01\n" +
         " x-momentum subsystems ......  1.  5.10000E+01  2.  5.20000E+01  3.  5.30000E+01\n" +
         blanks + "  4.  5.40000E+01\n" +
         " y-momentum subsystems ......  1.  6.10000E+01  2.  6.20000E+01  3.  6.30000E+01\n" +
         blanks + "  4.  6.40000E+01\n" +
         " z-momentum subsystems ......  1.  7.10000E+01  2.  7.20000E+01  3.  7.30000E+01\n" +
         blanks + "  4.  7.40000E+01\n";
}

// Four subsystems of 9, 0, 1 and 3 parts.
const std::vector<int32_t> kSystems = {9, 0, 1, 3};
// 9 + 0 + 1 + 3 = 13 ids: 1 to 9 go to subsystem 1, none to subsystem 2, 101 to subsystem 3, and
// 201 to 203 to subsystem 4.
const std::vector<int32_t> kPartIds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 101, 201, 202, 203};
// Parts are listed eight to a row, so the ninth of subsystem 1 gets its own row. The subsystem
// without parts keeps its heading but has no row, not even an empty one.
const std::string kDefinitions =
    "\n\n subsystem definition ID=           1 part ID list:\n"
    "         1         2         3         4         5         6         7         8\n"
    "         9\n"
    "\n\n subsystem definition ID=           2 part ID list:\n"
    "\n\n subsystem definition ID=           3 part ID list:\n"
    "       101\n"
    "\n\n subsystem definition ID=           4 part ID list:\n"
    "       201       202       203\n";

// State 1 of ssstat_state with four subsystems and a thick shell controlling the step.
std::string first_state_text() {
  // Cycle 100 * 1 and time 0.25 * 1. The text holds only for ssstat_state(1, 4, 5), since another
  // element type changes the name in the first line.
  return ssstat_s4_text(
      "\n\n dt of cycle      100 is controlled by thk shell       4711 of part         12\n",
      "2.50000E-01", "3.00000E+00");
}

// No legend in these databases: the closed, empty block.
std::string ssstat_header() { return testdb::title_text("ssstat test") + "\n\n" + kDefinitions; }

TEST(Ssstat, DefinitionsAndStatesOfFourSubsystems) {
  std::vector<Entry> entries = ssstat_metadata(kSystems, kPartIds);
  testdb::append(entries, ssstat_state(1, 4, 5));
  testdb::append(entries, ssstat_state(2, 4, 1));
  // The global hourglass energy may be absent without ending the file, in contrast to the
  // variables in AMissingMandatoryVariableEndsTheFile. The subsystem hourglass list of the same
  // state is still there and still printed.
  testdb::replace_entry(entries, ssstat_dir(2) + "hgl_energy_g");  // optional: printed as 0.0
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_ssstat, "ssstat", entries),
            ssstat_header() + first_state_text() +
                ssstat_s4_text("\n\n dt of cycle      200 is controlled by " +
                                   std::string(10, ' ') + "       4711 of part         12\n",
                               "5.00000E-01", "0.00000E+00"));
  EXPECT_EQ(run.console(), run.messages("Extracting SSSTAT data", "ssstat", 2));
}

// Types 2 to 5 have names, which are printed without padding, so the rest of the line shifts with
// their length. The values on either side of that range, 1 and 6, give ten blanks.
TEST(Ssstat, ElementTypeNames) {
  const std::pair<int32_t, std::string> cases[] = {{2, "solid"},      {3, "beam"},
                                                   {4, "shell"},      {5, "thk shell"},
                                                   {1, "          "}, {6, "          "}};
  for (const auto &[type, name] : cases) {
    std::vector<Entry> entries = ssstat_metadata(kSystems, kPartIds);
    testdb::append(entries, ssstat_state(1, 4, type));
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_ssstat, "ssstat", entries),
              ssstat_header() + ssstat_s4_text("\n\n dt of cycle      100 is controlled by " +
                                                   name + "       4711 of part         12\n",
                                               "2.50000E-01", "3.00000E+00"));
  }
}

// The kinetic-energy list of a state with s subsystems, cut from the whole text.
std::string kinetic_list(int s) {
  // The parentheses matter: they make s subsystems of zero parts each, where braces would make a
  // list of the two values s and 0. With no parts, no ids are needed.
  std::vector<Entry> entries = ssstat_metadata(std::vector<int32_t>(s, 0), {});
  testdb::append(entries, ssstat_state(1, s, 2));
  testdb::KindRun run;
  const std::string text = run.convert(m2t::translate_ssstat, "ssstat", entries);
  const size_t begin = text.find(" kinetic energy subsystems ..");
  const size_t end = text.find(" internal energy global");
  // If either marker is missing the whole text is returned, so the failed comparison shows what
  // was written instead of substr throwing.
  return begin == std::string::npos || end == std::string::npos ? text
                                                                : text.substr(begin, end - begin);
}

// A newline follows every third value, and one more ends a row that is not full. The counts 3 and
// 6 check that a full last row does not get a second newline, and 1 checks the unfinished row.
TEST(Ssstat, ListRowsOfThree) {
  const std::string label = " kinetic energy subsystems ..";
  const std::string blanks(29, ' ');
  EXPECT_EQ(kinetic_list(1), label + "  1.  1.00000E+00\n");
  EXPECT_EQ(kinetic_list(3), label + "  1.  1.00000E+00  2.  2.00000E+00  3.  3.00000E+00\n");
  EXPECT_EQ(kinetic_list(6), label + "  1.  1.00000E+00  2.  2.00000E+00  3.  3.00000E+00\n" +
                                 blanks + "  4.  4.00000E+00  5.  5.00000E+00  6.  6.00000E+00\n");
  EXPECT_EQ(kinetic_list(0), label);  // no value, and 0 is a multiple of 3: no newline
}

// An empty list never reaches the newline that a value would bring, so each label is followed at
// once by the next line's text. The empty lists still count as present, so both states are
// written.
TEST(Ssstat, WithoutSubsystemsEachLabelRunsIntoTheNextLine) {
  std::vector<Entry> entries = ssstat_metadata({}, {});
  testdb::append(entries, ssstat_state(1, 0, 2));
  testdb::append(entries, ssstat_state(2, 0, 3));
  // The global hourglass value is fixed at 3.00000E+00, as both states keep that entry. The text
  // ends without a newline, so the next state's own two newlines leave just one blank line before
  // it.
  const auto state = [](const std::string &cycle, const std::string &type,
                        const std::string &time) {
    return "\n\n dt of cycle      " + cycle + " is controlled by " + type +
           "       4711 of part         12\n"
           "\n time........................      " + time + "\n" +
           " time step...................      1.00000E-06\n"
           " kinetic energy global.......      1.00000E+03\n"
           " kinetic energy subsystems .."
           " internal energy global......      2.00000E+03\n"
           " internal energy subsystems ."
           " hourglass energy global ....      3.00000E+00\n"
           " hourglass energy subsystems "
           " kinetic energy ratios ......"
           " internal energy ratios ....."
           " x-momentum subsystems ......"
           " y-momentum subsystems ......"
           " z-momentum subsystems ......";
  };
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_ssstat, "ssstat", entries),
            testdb::title_text("ssstat test") + "\n\n" + state("100", "solid", "2.50000E-01") +
                state("200", "beam", "5.00000E-01"));
  EXPECT_EQ(run.console(), run.messages("Extracting SSSTAT data", "ssstat", 2));
}

TEST(Ssstat, MassPropertiesWhenAllInertiaValuesAreThere) {
  std::vector<float> inertia;
  // Each value equals its position, counted from 1. A subsystem takes 25 of them: mass, 3 center
  // coordinates, 9 tensor values, 3 principal inertias and 9 directions. Two subsystems need 50,
  // and the second starts at 26.
  for (int i = 1; i <= 50; ++i) inertia.push_back(static_cast<float>(i));
  std::vector<Entry> entries = ssstat_metadata({1, 1}, {7, 8});
  testdb::append(entries, ssstat_state(1, 2, 2));
  entries.push_back({ssstat_dir(1) + "subsystem_inertia_info", reals(inertia)});
  testdb::append(entries, ssstat_state(2, 2, 2));
  // 49 values would still fill the whole block of subsystem 1, yet not even that one may be
  // printed: the blocks come for all subsystems or for none.
  inertia.pop_back();  // one short: no blocks, the state still counts
  entries.push_back({ssstat_dir(2) + "subsystem_inertia_info", reals(inertia)});

  std::string blocks;
  for (int k = 0; k < 2; ++k) {
    const bool first = k == 0;
    blocks += first ? "\n\n subsystem:    1\n\n" : "\n\n subsystem:    2\n\n";
    blocks += first ? "     total mass of subsystem     = 1.00000000E+00\n"
                      "     x-coordinate of mass center = 2.00000000E+00\n"
                      "     y-coordinate of mass center = 3.00000000E+00\n"
                      "     z-coordinate of mass center = 4.00000000E+00\n"
                      "\n     inertia tensor in global coordinates\n"
                      "     row1=     5.0000E+00     6.0000E+00     7.0000E+00\n"
                      "     row2=     8.0000E+00     9.0000E+00     1.0000E+01\n"
                      "     row3=     1.1000E+01     1.2000E+01     1.3000E+01\n"
                      "\n     principal inertias\n"
                      "     i11 =    1.4000E+01\n"
                      "     i22 =    1.5000E+01\n"
                      "     i33 =    1.6000E+01\n"
                      "\n     principal directions\n"
                      "     row1=     1.7000E+01     1.8000E+01     1.9000E+01\n"
                      "     row2=     2.0000E+01     2.1000E+01     2.2000E+01\n"
                      "     row3=     2.3000E+01     2.4000E+01     2.5000E+01\n"
                    : "     total mass of subsystem     = 2.60000000E+01\n"
                      "     x-coordinate of mass center = 2.70000000E+01\n"
                      "     y-coordinate of mass center = 2.80000000E+01\n"
                      "     z-coordinate of mass center = 2.90000000E+01\n"
                      "\n     inertia tensor in global coordinates\n"
                      "     row1=     3.0000E+01     3.1000E+01     3.2000E+01\n"
                      "     row2=     3.3000E+01     3.4000E+01     3.5000E+01\n"
                      "     row3=     3.6000E+01     3.7000E+01     3.8000E+01\n"
                      "\n     principal inertias\n"
                      "     i11 =    3.9000E+01\n"
                      "     i22 =    4.0000E+01\n"
                      "     i33 =    4.1000E+01\n"
                      "\n     principal directions\n"
                      "     row1=     4.2000E+01     4.3000E+01     4.4000E+01\n"
                      "     row2=     4.5000E+01     4.6000E+01     4.7000E+01\n"
                      "     row3=     4.8000E+01     4.9000E+01     5.0000E+01\n";
  }
  testdb::KindRun run;
  const std::string text = run.convert(m2t::translate_ssstat, "ssstat", entries);
  // The z-momentum is list 7, so subsystems 1 and 2 hold 71 and 72. Both states have the same list
  // text, which is why one string finds the end of each.
  const std::string z_list = " z-momentum subsystems ......  1.  7.10000E+01  2.  7.20000E+01\n";
  // Each state ends with its z-momentum list; only the first is followed by blocks.
  const size_t first_end = text.find(z_list) + z_list.size();
  const size_t second_end = text.rfind(z_list) + z_list.size();
  // Guards the substr calls below. If the list occurred once or not at all, find and rfind would
  // agree, the two ends would be equal and the test would stop here.
  ASSERT_LT(first_end, second_end);
  EXPECT_EQ(text.substr(first_end, blocks.size()), blocks);
  EXPECT_EQ(text.substr(first_end + blocks.size(), 4), "\n\n d");  // the next state's first line
  // Nothing follows the last list of state 2, which shows that the short inertia array produced no
  // output of its own.
  EXPECT_EQ(second_end, text.size());
  EXPECT_EQ(run.console(), run.messages("Extracting SSSTAT data", "ssstat", 2));
}

// Covers single values as well as lists from the start, middle and end of a state. The last one,
// z_momentum, shows that a state is checked in full before any of it is written, as the output
// must stop right after state 1.
TEST(Ssstat, AMissingMandatoryVariableEndsTheFile) {
  for (const char *variable :
       {"ncycle", "elmtyp", "elemid", "partid", "time", "time_step", "kin_energy_g", "int_energy_g",
        "hourglass_energy", "internal_energy_ratios", "z_momentum"}) {
    std::vector<Entry> entries = ssstat_metadata(kSystems, kPartIds);
    testdb::append(entries, ssstat_state(1, 4, 5));
    testdb::append(entries, ssstat_state(2, 4, 5));
    testdb::append(entries, ssstat_state(3, 4, 5));
    testdb::replace_entry(entries, ssstat_dir(2) + variable);
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_ssstat, "ssstat", entries),
              ssstat_header() + first_state_text())
        << variable;
    EXPECT_EQ(run.console(), run.messages("Extracting SSSTAT data", "ssstat", 1)) << variable;
  }
}

// Subsystem 1 takes ids 1 and 2, subsystem 2 asks for five and gets the one that is left, and the
// negative count gives a bare heading. The file is still written, and reported with 0 states
// because the database has none.
TEST(Ssstat, PartCountsBeyondTheStoredIdsListWhatIsThere) {
  std::vector<Entry> entries = ssstat_metadata({2, 5, -1}, {1, 2, 3});
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_ssstat, "ssstat", entries),
            testdb::title_text("ssstat test") + "\n\n" +
                "\n\n subsystem definition ID=           1 part ID list:\n"
                "         1         2\n"
                "\n\n subsystem definition ID=           2 part ID list:\n"
                "         3\n"
                "\n\n subsystem definition ID=           3 part ID list:\n");
  EXPECT_EQ(run.console(), run.messages("Extracting SSSTAT data", "ssstat", 0));
}

// The progress line comes out before the metadata is found missing, so the console is not empty
// here, but no file is created and no count is reported.
TEST(Ssstat, WithoutMetadataOnlyTheProgressLine) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_ssstat, "ssstat", ssstat_state(1, 4, 5)), "");
  EXPECT_EQ(run.console(), "Extracting SSSTAT data\n");
  EXPECT_FALSE(run.exists("ssstat"));
}

}  // namespace
