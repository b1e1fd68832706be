// misc_histories_test.cpp -- translate_curvout, translate_pllyout, translate_dbfsi,
// translate_dbsensor and translate_prtube: for each, a file of two entities over two states
// (title lines, legend and header where the kind has them), and a state lacking one of its
// variables, which ends the file before it. Besides: pllyout's and prtube's 64-bit values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::arrays;

// The title lines of the metadata of these tests.
const std::string kTitleLines = testdb::title_text("kind test");

// Real array k of the kind's list holds k + 1 + 0.5·entity, in every state.
std::vector<Entry> values(const std::string &dir, const std::vector<std::string> &names) {
  // Entity 0 gets whole numbers and entity 1 the same plus a half, so a swapped array or entity
  // shows in the text: the fourth name holds 4.0 and 4.5. Halves are exact in binary, so no
  // rounding enters the expected digits.
  return arrays(dir, names, 2, [](int k, int i) { return k + 1 + 0.5f * i; });
}

// One kind: its translator and file, the variables of its metadata (ids included), those of
// state s, the text before the first state and the text of state s.
struct Kind {
  // Serves as the database directory of the kind and also as the name of the output file.
  const char *name;
  void (*translator)(m2t::Run &, int);
  const char *progress;
  std::vector<Entry> metadata;
  // dir must end in a slash, as state_dir below gives it, because variable names are appended to
  // it directly.
  std::function<std::vector<Entry>(const std::string &dir, int s)> state;
  // Expected once per file, however many states follow.
  std::string head;
  std::function<std::string(int s)> text;
  // Each name is left out in turn by the lacking-variable test. It must match the path below the
  // state directory exactly: a misspelt name would remove nothing, and a name not listed here goes
  // untested.
  std::vector<std::string> variables;  // every variable of a state
};

// The legend of two entries, ids 7 and 8.
const std::string kLegend =
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        7     pressure  \n"
    "        8     velocity  \n"
    "{END LEGEND}\n\n";

// The entries in more carry full paths of their own; only the title variables are placed under the
// kind's metadata directory here.
std::vector<Entry> with_title(const std::string &kind, std::vector<Entry> more) {
  std::vector<Entry> e = testdb::title_entries("/" + kind + "/metadata", "kind test");
  return e += more;
}

// "time" 0.5·s (64-bit with `wide`) and "cycle" 100·s.
std::vector<Entry> time_and_cycle(const std::string &dir, int s, bool wide) {
  // 0.5·s is exact in both widths, so the choice of wide does not alter the expected digits of the
  // time.
  return {{dir + "time", wide ? testdb::doubles({0.5 * s}) : testdb::reals({0.5f * s})},
          {dir + "cycle", testdb::ints({100 * s})}};
}
// Covers states 1 and 2 only: any s other than 1 gives the text of 1.0. A third state may be in a
// database as long as its text is not expected.
const char *time_text(int s) { return s == 1 ? "5.00000E-01" : "1.00000E+00"; }
std::string cycle_text(int s) { return std::to_string(100 * s); }

// The legend is one character array with ten characters per title, blanks included: the 20
// characters here make "pressure  " and "velocity  ", in the order of legend_ids.
Kind curvout() {
  return {"curvout",
          m2t::translate_curvout,
          "Extracting CURVOUT data",
          with_title("curvout", {{"/curvout/metadata/ids", testdb::ints({7, 8})},
                                 {"/curvout/metadata/legend_ids", testdb::ints({7, 8})},
                                 {"/curvout/metadata/legend",
                                  testdb::chars("pressure  velocity  ")}}),
          [](const std::string &dir, int s) {
            std::vector<Entry> e = time_and_cycle(dir, s, false);
            return e += values(dir, {"values"});
          },
          kTitleLines + kLegend,
          [](int s) {
            return "\n curve data for time step        " + cycle_text(s) + " ( at time " +
                   time_text(s) +
                   " )\n"
                   "\n curve id    ordinate\n"
                   "        7   1.0000E+00\n"
                   "        8   1.5000E+00\n";
          },
          {"time", "cycle", "values"}};
}

// Its time is printed with seven decimals, so the text spells it out rather than using time_text.
Kind pllyout() {
  return {"pllyout",
          m2t::translate_pllyout,
          "Extracting PLLYOUT data",
          with_title("pllyout", {{"/pllyout/metadata/ids", testdb::ints({3, 4})}}),
          [](const std::string &dir, int s) {
            std::vector<Entry> e = time_and_cycle(dir, s, true);
            // The order of the names sets the values: wrap_angle is third (3.0, 3.5) and force
            // fourth (4.0, 4.5). The file prints force before wrap angle, hence 4.0 ahead of 3.0
            // in the expected lines.
            e += values(dir, {"slip", "slip_rate", "wrap_angle", "force"});
            e.push_back({dir + "beam1", testdb::ints({301, 401})});
            e.push_back({dir + "beam2", testdb::ints({302, 402})});
            return e;
          },
          kTitleLines,
          [](int s) {
            return "\n\n p u l l e y   e l e m e n t   o u t p u t   f o r   t i m e   s t e p"
                   "      " +
                   cycle_text(s) + "  ( at time " +
                   (s == 1 ? "5.0000000E-01" : "1.0000000E+00") +
                   " )\n"
                   "\n    pulley #    beam 1 #    beam 2 #          slip      sliprate"
                   "         force    wrap angle\n"
                   "\n           3         301         302   1.00000E+00   2.00000E+00"
                   "   4.00000E+00   3.00000E+00\n"
                   "\n           4         401         402   1.50000E+00   2.50000E+00"
                   "   4.50000E+00   3.50000E+00\n"
                   "\n";
          },
          {"time", "cycle", "slip", "slip_rate", "wrap_angle", "force", "beam1", "beam2"}};
}

// This kind has neither title variables nor a cycle, so its head begins with its own heading
// instead of kTitleLines.
Kind dbfsi() {
  return {"dbfsi",
          m2t::translate_dbfsi,
          "Extracting DBFSI data",
          {{"/dbfsi/metadata/ids", testdb::ints({11, 12})}},
          [](const std::string &dir, int s) {
            std::vector<Entry> e = {{dir + "time", testdb::reals({0.5f * s})}};
            // pres is fourth here but printed first, so the line of entity 11 reads 4, 1, 2, 3, 5.
            // The second line holds arrays six to eleven in list order, ending in 10 and 11.
            return e += values(dir, {"fx", "fy", "fz", "pres", "mout", "obsolete", "gx", "gy",
                                     "gz", "Ptmp", "PDt"});
          },
          "     Fluid-structure interaction output\n"
          "     Number of surfaces:         2\n\n"
          "        id          p            fx            fy            fz             mout\n"
          "                obsolete         fx-lc         fy-lc         fz-lc         Ptemp"
          "         PDtmp\n",
          [](int s) {
            // The std::string is needed because a literal and the const char * from time_text
            // cannot be joined with +.
            return std::string("         time=  ") + time_text(s) +
                   "\n"
                   "        11    4.0000E+00    1.0000E+00    2.0000E+00    3.0000E+00"
                   "    5.0000E+00\n"
                   "              6.0000E+00    7.0000E+00    8.0000E+00    9.0000E+00"
                   "    1.0000E+01    1.1000E+01\n\n"
                   "        12    4.5000E+00    1.5000E+00    2.5000E+00    3.5000E+00"
                   "    5.5000E+00\n"
                   "              6.5000E+00    7.5000E+00    8.5000E+00    9.5000E+00"
                   "    1.0500E+01    1.1500E+01\n\n";
          },
          {"time", "fx", "fy", "fz", "pres", "mout", "obsolete", "gx", "gy", "gz", "Ptmp",
           "PDt"}};
}

Kind dbsensor() {
  return {"dbsensor",
          m2t::translate_dbsensor,
          "Extracting DBSENSOR data",
          {{"/dbsensor/metadata/ids", testdb::ints({21, 22})}},
          [](const std::string &dir, int s) {
            std::vector<Entry> e = {{dir + "time", testdb::reals({0.5f * s})},
                                    {dir + "solid_id", testdb::ints({2100, 2200})}};
            // temperature is the fifth array (5.0, 5.5) and is printed last, after the integer
            // solid_id.
            return e += values(dir, {"x", "y", "z", "pressure", "temperature"});
          },
          // The column line has no newline: the time line brings it.
          "     ALE sensors output\n"
          "     Number of sensors:         2\n\n\n\n"
          "        id          x            y             z             p    Cpld Solid",
          [](int s) {
            // The leading newline ends the column line before state 1; before state 2 it leaves a
            // blank line, since the text of state 1 already ends in a newline.
            return std::string("\n   time=  ") + time_text(s) +
                   "\n"
                   "        21    1.0000E+00    2.0000E+00    3.0000E+00    4.0000E+00"
                   "      2100    5.0000E+00\n"
                   "        22    1.5000E+00    2.5000E+00    3.5000E+00    4.5000E+00"
                   "      2200    5.5000E+00\n";
          },
          {"time", "x", "y", "z", "pressure", "temperature", "solid_id"}};
}

// Its entity ids are in "nids", not "ids" as in the other kinds.
Kind prtube() {
  return {"prtube",
          m2t::translate_prtube,
          "Extracting PRTUBE data",
          with_title("prtube", {{"/prtube/metadata/nids", testdb::ints({31, 32})}}),
          [](const std::string &dir, int s) {
            // The second node's pressure is beyond the range of a 32-bit real.
            std::vector<Entry> e = time_and_cycle(dir, s, true);
            e.push_back({dir + "area", testdb::doubles({1.0, 1.5})});
            // Narrowed to 32 bits, 1e-300 would become zero. Its three-digit exponent takes one
            // more character, so the expected field has one blank fewer in the same width of 14.
            e.push_back({dir + "pressure", testdb::doubles({2.0, 1e-300})});
            e.push_back({dir + "velocity", testdb::doubles({3.0, 3.5})});
            e.push_back({dir + "density", testdb::doubles({4.0, 4.5})});
            return e;
          },
          kTitleLines,
          [](int s) {
            // The heading comes before the first state only.
            return std::string(s == 1 ? " nodal pressures in pressure tube\n\n" : "") +
                   " output at time =   " + time_text(s) +
                   "\n"
                   " node=      31 area=    1.0000E+00 pressure=    2.0000E+00"
                   " velocity=    3.0000E+00 density=    4.0000E+00\n"
                   " node=      32 area=    1.5000E+00 pressure=   1.0000E-300"
                   " velocity=    3.5000E+00 density=    4.5000E+00\n";
          },
          {"time", "cycle", "area", "pressure", "velocity", "density"}};
}

// A kind added here is run by both loops below, with a fresh KindRun for each conversion.
std::vector<Kind> kinds() { return {curvout(), pllyout(), dbfsi(), dbsensor(), prtube()}; }

std::string state_dir(const Kind &kind, int s) {
  // For curvout and state 1 this gives "/curvout/d000001/".
  return testdb::state_dir(kind.name, s) + "/";
}

// The kind's metadata and states 1 .. states, state `lacking` without `variable`.
std::vector<Entry> database(const Kind &kind, int states, int lacking = 0,
                            const std::string &variable = "") {
  std::vector<Entry> e = kind.metadata;
  for (int s = 1; s <= states; ++s) {
    std::vector<Entry> state = kind.state(state_dir(kind, s), s);
    // States count from 1, so the default lacking of 0 matches none and leaves the database
    // complete. The comparison is on the full path, such as "/curvout/d000002/values", so no other
    // variable is dropped.
    if (s == lacking)
      std::erase_if(state, [&](const Entry &v) { return v.path == state_dir(kind, s) + variable; });
    e += state;
  }
  return e;
}

TEST(MiscHistories, TwoEntitiesOverTwoStates) {
  for (const Kind &kind : kinds()) {
    SCOPED_TRACE(kind.name);
    testdb::KindRun run;
    // The whole file is compared, so a heading repeated before state 2 or stray text at the end
    // fails too.
    EXPECT_EQ(run.convert(kind.translator, kind.name, database(kind, 2)),
              kind.head + kind.text(1) + kind.text(2));
    EXPECT_EQ(run.console(), run.messages(kind.progress, kind.name, 2));
  }
}

TEST(MiscHistories, AStateLackingAVariableEndsTheFileBeforeIt) {
  for (const Kind &kind : kinds()) {
    for (const std::string &variable : kind.variables) {
      SCOPED_TRACE(std::string(kind.name) + " without " + variable);
      testdb::KindRun run;
      // State 3 is complete, yet nothing of it is expected: this tells a walk that ends at the
      // lacking state from one that skips it. No line of state 2 may appear either, not even its
      // time.
      EXPECT_EQ(run.convert(kind.translator, kind.name, database(kind, 3, 2, variable)),
                kind.head + kind.text(1));
      // Only state 1 counts, and the progress and open messages are still printed.
      EXPECT_EQ(run.console(), run.messages(kind.progress, kind.name, 1));
    }
  }
}

TEST(MiscHistories, PllyoutPrintsTheFull64BitTime) {
  // 2^24 + 1 has no 32-bit form: its last digit shows that the time was read whole.
  const Kind kind = pllyout();
  std::vector<Entry> db = database(kind, 1);
  // database() has already given state 1 a time of 0.5. This is a second entry for the same path,
  // and the check below holds only if the later one is what gets read.
  db.push_back({state_dir(kind, 1) + "time", testdb::doubles({16777217.0})});
  testdb::KindRun run;
  const std::string text = run.convert(kind.translator, kind.name, db);
  // Read as a 32-bit real the time would round to 16777216 and end in 6E+07. Only this piece is
  // searched for, as kind.text(1) would expect the time 0.5.
  EXPECT_NE(text.find("s t e p      100  ( at time 1.6777217E+07 )\n"), std::string::npos) << text;
}

TEST(MiscHistories, WithoutIdsNoEntityIsWritten) {
  // No id variable: the states have their own lines but no entity lines.
  Kind kind = curvout();
  // legend_ids stays in place, so the legend in kind.head is still expected in full.
  std::erase_if(kind.metadata, [](const Entry &e) { return e.path == "/curvout/metadata/ids"; });
  testdb::KindRun run;
  // This is the text of state 1 cut off after its column heading; the lines of ids 7 and 8 are
  // gone.
  EXPECT_EQ(run.convert(kind.translator, kind.name, database(kind, 1)),
            kind.head + "\n curve data for time step        100 ( at time 5.00000E-01 )\n"
                        "\n curve id    ordinate\n");
}

}  // namespace
