// driver_test.cpp -- the m2t program as a user runs it: help, banner and option errors with their
// exit statuses, kind selection, grouping of database files by job id, the failure messages, and
// the order of the root kinds' translators.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/dispatch_table.h"
#include "driver/group_run.h"
#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testdb::Entry;

// Compared with the whole of standard output, so its blank lines and indentation are part of the
// expected value. A bad option prints its own line first and then this text, which is why the
// cases below join the two.
const std::string kHelp =
    "\n\nSyntax: m2t -v -h -j INFILE [INFILE]....\n"
    "        -v = print version information and continue\n"
    "        -h = print this help text\n"
    "        -j = use job ids:\n"
    "             the first input file is checked for a JOBID type prefix\n"
    "             and if found, this prefex is prepended to all output files\n\n";
// The run goes on after printing this: in the test of the options, `-v -q` gives the banner and
// then the error for q, with that error's status 2.
const std::string kBanner = "\nKEVO m2t Utility Version 117707\n\n";
// Expected on standard output, not on standard error, and together with exit status 1.
const std::string kNotMirb = "One of the arguments does not appear to be a valid MIRB file\n";

// The glstat file of the databases below: the title lines, then one block per state.
const std::string kTitle =
    " driver run\n"
    "                         zorvane (version R1)     date 2024-01-15\n";
// Holds the values add_glstat_state writes: cycle 5, the reals 1.5 and, in the last line, nzc 7.
// Nothing in it depends on the state's number, so a file of n states is kTitle followed by n equal
// copies.
const std::string kState =
    "\n\n dt of cycle       5 is controlled by load curve\n\n"
    " time...........................   1.50000E+00\n"
    " time step......................   1.50000E+00\n"
    " kinetic energy.................   1.50000E+00\n"
    " internal energy................   1.50000E+00\n"
    " system damping energy..........   1.50000E+00\n"
    " sliding interface energy.......   1.50000E+00\n"
    " external work..................   1.50000E+00\n"
    " total energy...................   1.50000E+00\n"
    " total energy / initial energy..   1.50000E+00\n"
    " global x velocity..............   1.50000E+00\n"
    " global y velocity..............   1.50000E+00\n"
    " global z velocity..............   1.50000E+00\n"
    " time per zone cycle.(nanosec)..             7\n";

// The three variables behind kTitle. There is no revision variable among them, which gives the
// title line its "(version R1)" form.
std::vector<Entry> glstat_metadata() {
  return {{"/glstat/metadata/title", testdb::chars("driver run")},
          {"/glstat/metadata/date", testdb::chars("2024-01-15")},
          {"/glstat/metadata/version", testdb::chars("R1")}};
}

// The mandatory variables of one glstat state, every real 1.5.
void add_glstat_state(std::vector<Entry> &entries, const std::string &state) {
  // Ends in a slash so that variable names can be appended directly: state "d000001" gives
  // "/glstat/d000001/cycle".
  const std::string dir = "/glstat/" + state + "/";
  entries.push_back({dir + "cycle", testdb::ints({5})});
  // Each name becomes a variable of one real. They are mandatory, so taking one out of this list
  // would cut the state's block short and kState would no longer match.
  for (const char *name :
       {"time", "time_step", "kinetic_energy", "internal_energy", "system_damping_energy",
        "sliding_interface_energy", "external_work", "total_energy", "energy_ratio",
        "global_x_velocity", "global_y_velocity", "global_z_velocity"})
    entries.push_back({dir + name, testdb::reals({1.5f})});
  entries.push_back({dir + "nzc", testdb::ints({7})});
}

// A database holding the glstat metadata (when asked) and the states named.
void write_glstat(const std::string &path, bool metadata, const std::vector<std::string> &states) {
  // Without metadata the file holds bare states, like the second file of a job; it then depends on
  // another file of its group for the title.
  std::vector<Entry> entries = metadata ? glstat_metadata() : std::vector<Entry>{};
  for (const std::string &state : states) add_glstat_state(entries, state);
  // ASSERT_TRUE can stand only in a function returning void. A failure here leaves this helper but
  // not the test that called it, which goes on to its own checks.
  ASSERT_TRUE(testdb::write_database(path, entries));
}

// Gives the expected body of several states; zero times gives an empty string.
std::string repeat(const std::string &text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Lists directories and links as well as plain files, so a comparison with an exact list also
// catches leftovers of a run.
std::vector<std::string> files_in(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // A directory iterator returns names in no specified order; sorting makes the result comparable
  // with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the real program with a temporary directory as its working directory. GoogleTest builds a
// new fixture object for each test, so each test starts with a directory of its own and leaves no
// files for the next one.
class DriverTest : public ::testing::Test {
 protected:
  // Takes the arguments by value, so the program name can be put in front without changing the
  // caller's list; tests pass what a user would type after "m2t".
  testdb::ProgramResult m2t(std::vector<std::string> args) {
    args.insert(args.begin(), "m2t");
    return testdb::run_program(M2T_PATH, args, dir_.path());
  }
  // Tests make their files under this full path but pass the bare name to m2t, which resolves it
  // in its working directory.
  std::string path(const std::string &name) const { return dir_ / name; }
  std::string output(const std::string &name) const { return testdb::read_file(dir_ / name); }

  testdb::TempDir dir_;
};

TEST_F(DriverTest, OptionsHelpAndBannerEndTheRunWithTheirStatus) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
    std::string err = "";
  };
  const Case cases[] = {
      {{}, kHelp, 1},
      {{"-x"}, "Unrecognized option x\n" + kHelp, 2},
      {{"-h", "absent.db"}, kHelp, 3},
      {{"absent.db", "-h"}, kHelp, 3},  // options may follow the words
      {{"-v"}, kBanner, 0},
      {{"-v", "-q", "absent.db"}, kBanner + "Unrecognized option q\n" + kHelp, 2},
      {{"--help", "absent.db"}, kHelp, 3},
      {{"--version"}, kBanner, 0},
      // An unknown long option: the line on standard output names only its '-'.
      {{"--verbose", "absent.db"}, "Unrecognized option -\n" + kHelp, 2,
       "m2t: unrecognized option '--verbose'\n"},
      {{"absent.db", "--frobnicate=7"}, "Unrecognized option -\n" + kHelp, 2,
       "m2t: unrecognized option '--frobnicate=7'\n"},
      {{"absent.db", "-p"}, "", 2, "m2t: option -p needs the name of a pass file: -p PASSFILE\n"},
      {{"glstat"}, "", 0},  // a kind name alone: no database, nothing to do
      {{"-j", "nodout", "glstat"}, "", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const testdb::ProgramResult r = m2t(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
  EXPECT_EQ(files_in(dir_.path()), std::vector<std::string>{});
}

// Follows a plain run from start to end: the banner comes before the messages of the kind, the
// count is the number of state directories written, and nothing but the output file is added to
// the directory.
TEST_F(DriverTest, ConvertsEveryKindOfADatabaseIntoTheCurrentDirectory) {
  write_glstat(path("run1"), true, {"d000001", "d000002", "d000003"});
  const testdb::ProgramResult r = m2t({"-v", "run1"});
  EXPECT_EQ(r.out, kBanner +
                       "Extracting GLSTAT data\n"
                       "Writing : ./glstat\n"
                       "      3 states extracted\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(output("glstat"), kTitle + repeat(kState, 3));
  EXPECT_EQ(files_in(dir_.path()), (std::vector<std::string>{"glstat", "run1"}));
}

// The database holds glstat alone, so asking for nodout selects nothing and still succeeds with
// status 0. The second run shows that kind names may stand before or after the database name.
TEST_F(DriverTest, NamedKindsSelectOnlyThoseKinds) {
  write_glstat(path("run1"), true, {"d000001"});
  const testdb::ProgramResult other = m2t({"nodout", "run1"});
  EXPECT_EQ(other.out, "");
  EXPECT_EQ(other.status, 0);
  // Must be checked before the second run, which writes glstat into the same directory.
  EXPECT_EQ(files_in(dir_.path()), std::vector<std::string>{"run1"});

  const testdb::ProgramResult named = m2t({"run1", "nodout", "glstat"});
  EXPECT_EQ(named.out, "Extracting GLSTAT data\nWriting : ./glstat\n      1 states extracted\n");
  EXPECT_EQ(output("glstat"), kTitle + kState);
}

// Sorting gives a.x1, a.x2, b.x1, so files of one job become neighbours and form a group. The part
// of the name before the dot, with the dot, becomes the prefix of the output: "a." and "glstat"
// make a.glstat.
TEST_F(DriverTest, GroupsFilesByJobIdAfterSortingThem) {
  // a.x1 and a.x2 are one database (a job's two files), b.x1 another; the words come unsorted.
  write_glstat(path("a.x1"), true, {"d000001"});
  // Has no metadata and a state number that a.x1 lacks. The expected title and the count of 2 can
  // thus come out only if both files are opened as one database.
  write_glstat(path("a.x2"), false, {"d000002"});
  write_glstat(path("b.x1"), true, {"d000001"});
  const testdb::ProgramResult r = m2t({"b.x1", "-j", "a.x2", "a.x1"});
  EXPECT_EQ(r.out,
            "Extracting GLSTAT data\nWriting : ./a.glstat\n      2 states extracted\n"
            "Extracting GLSTAT data\nWriting : ./b.glstat\n      1 states extracted\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(output("a.glstat"), kTitle + repeat(kState, 2));
  EXPECT_EQ(output("b.glstat"), kTitle + kState);
}

// Without -j the part before the dot is ignored: a.x1 and b.x1 together give 1 + 1 = 2 states and
// an output name without prefix.
TEST_F(DriverTest, WithoutJobIdsAllFilesAreOneDatabase) {
  write_glstat(path("a.x1"), true, {"d000001"});
  write_glstat(path("b.x1"), false, {"d000002"});
  const testdb::ProgramResult r = m2t({"b.x1", "a.x1"});
  EXPECT_EQ(r.out, "Extracting GLSTAT data\nWriting : ./glstat\n      2 states extracted\n");
  EXPECT_EQ(output("glstat"), kTitle + repeat(kState, 2));
}

// The two jobs hold different numbers of states, so the counts show which output belongs to which
// file. Although noext is named first, a.x1 is converted first, because the files are sorted.
TEST_F(DriverTest, AFileWithoutDotIsAJobWithoutPrefix) {
  write_glstat(path("noext"), true, {"d000001"});
  write_glstat(path("a.x1"), true, {"d000001", "d000002"});
  const testdb::ProgramResult r = m2t({"-j", "noext", "a.x1"});
  EXPECT_EQ(r.out,
            "Extracting GLSTAT data\nWriting : ./a.glstat\n      2 states extracted\n"
            "Extracting GLSTAT data\nWriting : ./glstat\n      1 states extracted\n");
  EXPECT_EQ(output("a.glstat"), kTitle + repeat(kState, 2));
  EXPECT_EQ(output("glstat"), kTitle + kState);
}

// z.missing sorts after a.x1, so the first group is already converted when opening the second one
// fails. The message then follows the output of the first group, and the status is 1 although
// a.glstat is complete.
TEST_F(DriverTest, AGroupThatCannotBeOpenedEndsTheRunKeepingEarlierOutput) {
  write_glstat(path("a.x1"), true, {"d000001"});
  const testdb::ProgramResult r = m2t({"-j", "a.x1", "z.missing"});
  EXPECT_EQ(r.out,
            "Extracting GLSTAT data\nWriting : ./a.glstat\n      1 states extracted\n" + kNotMirb);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(output("a.glstat"), kTitle + kState);
}

// An output name that cannot be opened is told on standard output and leaves the status at 0,
// unlike a write error, which the next test expects to end in status 1.
TEST_F(DriverTest, AnOutputFileThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  write_glstat(path("run1"), true, {"d000001"});
  ASSERT_EQ(mkdir(path("glstat").c_str(), 0755), 0);  // a directory where the file should go
  const testdb::ProgramResult r = m2t({"run1"});
  EXPECT_EQ(r.out, "Extracting GLSTAT data\nUnable to open : ./glstat\n");
  EXPECT_EQ(r.status, 0);
}

// Opening the link succeeds and the failure comes only when data is written, so the usual
// messages, with the count of states, still appear on standard output. The error goes to standard
// error and decides the status.
TEST_F(DriverTest, AnOutputFileThatCannotBeWrittenMakesTheRunFail) {
  write_glstat(path("run1"), true, {"d000001"});
  ASSERT_EQ(symlink("/dev/full", path("glstat").c_str()), 0);  // every write fails: disk full
  const testdb::ProgramResult r = m2t({"run1"});
  EXPECT_EQ(r.out, "Extracting GLSTAT data\nWriting : ./glstat\n      1 states extracted\n");
  EXPECT_EQ(r.err, "m2t: error writing ./glstat: No space left on device\n");
  EXPECT_EQ(r.status, 1);
}

// Each case makes the output name fall on the input file. In the first, "./" is needed because the
// bare word glstat would be taken as a kind name; in the second, the job prefix "x." rebuilds the
// database's own name; in the third, the names differ and only following the link shows that they
// are one file.
TEST_F(DriverTest, AnOutputFileNeverReplacesTheDatabaseBeingConverted) {
  struct Case {
    std::string db;          // the database file, named like an output file
    std::string link;        // when set, a symbolic link to it, named on the command line
    std::vector<std::string> args;
    std::string output;      // the output name that falls on the database
  };
  const Case cases[] = {
      {"glstat", "", {"./glstat"}, "./glstat"},
      {"x.glstat", "", {"-j", "x.glstat"}, "./x.glstat"},
      {"glstat", "db", {"db"}, "./glstat"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.db + " " + c.link);
    // A directory for each case, because the first and the third both need a file named glstat.
    testdb::TempDir dir;
    write_glstat(dir / c.db, true, {"d000001"});
    // The link's target is the bare file name, which is resolved in the directory holding the
    // link.
    if (!c.link.empty()) {
      ASSERT_EQ(symlink(c.db.c_str(), (dir / c.link).c_str()), 0);
    }
    // Taken before the run to prove afterwards that the database is unchanged byte for byte.
    const std::string before = testdb::read_file(dir / c.db);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "m2t");
    const testdb::ProgramResult r = testdb::run_program(M2T_PATH, args, dir.path());
    EXPECT_EQ(r.out, "Extracting GLSTAT data\nUnable to open : " + c.output + "\n");
    EXPECT_EQ(r.err, "m2t: " + c.output +
                         " is a file of the database being converted; not overwritten\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(testdb::read_file(dir / c.db), before);
  }
}

// The guard holds for the whole run: an output of one group never falls on a file of another
// group's database (a member of its family included), nor on the pass file. The output refused
// is neither created nor truncated; the other outputs are written.
TEST_F(DriverTest, NoOutputReplacesAnyInputOfTheRun) {
  const auto a_then_b = [](int b_states) {
    return "Extracting GLSTAT data\nUnable to open : ./a.glstat\n"
           "Extracting GLSTAT data\nWriting : ./b.glstat\n      " +
           std::to_string(b_states) + " states extracted\n";
  };
  const std::string other = " is a file of another database named on the command line";
  struct Case {
    const char *name;
    std::vector<std::string> databases;  // each with metadata and one state d00000<i+1>
    std::string link, target;            // a symbolic link, when set
    std::string pass_file;               // a file holding a pass phrase, when set
    std::vector<std::string> args;
    std::string out, err, victim;        // victim: the input that must keep its bytes
  };
  const Case cases[] = {
      {"another group's database", {"a.db", "b.db"}, "a.glstat", "b.db", "",
       {"-j", "a.db", "b.db", "glstat"}, a_then_b(1),
       "m2t: ./a.glstat" + other + "; not overwritten\n", "b.db"},
      {"a member of another group's family", {"a.db", "b.db", "b.db%001"}, "a.glstat",
       "b.db%001", "", {"-j", "b.db", "a.db"}, a_then_b(2),
       "m2t: ./a.glstat" + other + "; not overwritten\n", "b.db%001"},
      {"the pass file", {"run1"}, "", "", "glstat", {"-p", "glstat", "run1"},
       "Extracting GLSTAT data\nUnable to open : ./glstat\n",
       "m2t: ./glstat is the pass file; not overwritten\n", "glstat"},
      {"the pass file through a link", {"x.db"}, "x.glstat", "pass", "pass",
       {"-j", "x.db", "-p", "pass"}, "Extracting GLSTAT data\nUnable to open : ./x.glstat\n",
       "m2t: ./x.glstat is the pass file; not overwritten\n", "pass"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testdb::TempDir dir;
    for (size_t i = 0; i < c.databases.size(); ++i)
      write_glstat(dir / c.databases[i], true, {"d00000" + std::to_string(i + 1)});
    if (!c.pass_file.empty()) std::ofstream(dir / c.pass_file) << "hunter2x\n";
    if (!c.link.empty()) {
      ASSERT_EQ(symlink(c.target.c_str(), (dir / c.link).c_str()), 0);
    }
    const std::string before = testdb::read_file(dir / c.victim);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "m2t");
    const testdb::ProgramResult r = testdb::run_program(M2T_PATH, args, dir.path());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(testdb::read_file(dir / c.victim), before);
  }
}

// Both limits are tested where they are exceeded: 1024 names against 1023, and a prefix of 129
// characters against 127. The files named do not exist, yet no message about an invalid file is
// expected, so the refusal comes before any file is opened.
TEST_F(DriverTest, InputBeyondTheFixedCapacitiesIsRefused) {
  std::vector<std::string> many(1024, "absent.db");
  const testdb::ProgramResult files = m2t(many);
  EXPECT_EQ(files.out, "");
  EXPECT_EQ(files.err, "m2t: too many database files (at most 1023)\n");
  EXPECT_EQ(files.status, 1);

  const std::string job(126, 'j');  // "./" + 126 characters + "." is 129 characters
  const testdb::ProgramResult prefix = m2t({"-j", job + ".db"});
  EXPECT_EQ(prefix.out, "");
  EXPECT_EQ(prefix.err, "m2t: job-id prefix longer than 127 characters: ./" + job + ".\n");
  EXPECT_EQ(prefix.status, 1);
}

// An encrypted database is read with the pass phrase of the pass file named with -p, else of
// MIRB_PASSPHRASE; a plain one is read as plain whatever pass phrase is set. The pass phrase is
// never printed.
TEST_F(DriverTest, ReadsEncryptedDatabasesWithThePassPhraseAndPlainOnesAsPlain) {
  const std::string phrase = "hunter2x";
  std::vector<Entry> entries = glstat_metadata();
  add_glstat_state(entries, "d000001");
  add_glstat_state(entries, "d000002");
  const int handle = mirb_open_aes(path("secret").c_str(), WRITEONLY, phrase.c_str());
  ASSERT_GE(handle, 0);
  ASSERT_TRUE(testdb::write_entries(handle, entries, testdb::FlushEvery::end));
  ASSERT_EQ(mirb_close(handle), 1);
  write_glstat(path("plain"), true, {"d000001"});
  std::ofstream(path("lf"), std::ios::binary) << phrase << "\n";
  std::ofstream(path("crlf"), std::ios::binary) << phrase << "\r\nsecond line\n";
  std::ofstream(path("wrong"), std::ios::binary) << "hunter3y\n";
  // The longest pass phrase taken, and one byte more (read no further: /dev/zero never ends).
  std::ofstream(path("long"), std::ios::binary) << std::string(4096, 'k') << "\r\n";
  std::ofstream(path("too_long"), std::ios::binary) << std::string(4097, 'k');
  ASSERT_EQ(mkdir(path("passdir").c_str(), 0700), 0);

  const std::string two_states =
      "Extracting GLSTAT data\nWriting : ./glstat\n      2 states extracted\n";
  const std::string one_state =
      "Extracting GLSTAT data\nWriting : ./glstat\n      1 states extracted\n";
  struct Case {
    const char *name;
    std::vector<std::string> args;
    const char *environment;  // MIRB_PASSPHRASE, or null to leave it unset
    std::string out, err, glstat;
    int status;
  };
  const Case cases[] = {
      {"pass file", {"-p", "lf", "secret"}, nullptr, two_states, "", kTitle + repeat(kState, 2), 0},
      {"CRLF pass file", {"secret", "-p", "crlf"}, nullptr, two_states, "",
       kTitle + repeat(kState, 2), 0},
      {"environment", {"secret"}, "hunter2x", two_states, "", kTitle + repeat(kState, 2), 0},
      {"pass file over environment", {"-p", "lf", "secret"}, "hunter3y", two_states, "",
       kTitle + repeat(kState, 2), 0},
      {"plain with environment", {"plain"}, "hunter2x", one_state, "", kTitle + kState, 0},
      {"plain with pass file", {"-p", "lf", "plain"}, nullptr, one_state, "", kTitle + kState, 0},
      {"no pass phrase", {"secret"}, nullptr, kNotMirb, "", "", 1},
      {"wrong pass phrase", {"-p", "wrong", "secret"}, nullptr, kNotMirb, "", "", 1},
      {"missing pass file", {"-p", "nofile", "secret"}, "hunter2x", "",
       "m2t: cannot read pass file nofile: No such file or directory\n", "", 1},
      {"directory as pass file", {"-p", "passdir", "secret"}, nullptr, "",
       "m2t: cannot read pass file passdir: Is a directory\n", "", 1},
      {"longest pass phrase", {"-p", "long", "plain"}, nullptr, one_state, "", kTitle + kState, 0},
      {"pass phrase too long", {"-p", "too_long", "plain"}, nullptr, "",
       "m2t: pass file too_long: its first line is longer than 4096 bytes\n", "", 1},
      {"endless pass file", {"-p", "/dev/zero", "plain"}, nullptr, "",
       "m2t: pass file /dev/zero: its first line is longer than 4096 bytes\n", "", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path("glstat"));
    if (c.environment)
      setenv("MIRB_PASSPHRASE", c.environment, 1);
    else
      unsetenv("MIRB_PASSPHRASE");
    const testdb::ProgramResult r = m2t(c.args);
    unsetenv("MIRB_PASSPHRASE");
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(output("glstat"), c.glstat);
  }
}

// A pass file given by process substitution is a pipe whose writer is there: it is read as a file.
TEST_F(DriverTest, ReadsThePassPhraseFromProcessSubstitution) {
  const int handle = mirb_open_aes(path("secret").c_str(), WRITEONLY, "hunter2x");
  ASSERT_GE(handle, 0);
  std::vector<Entry> entries = glstat_metadata();
  add_glstat_state(entries, "d000001");
  ASSERT_TRUE(testdb::write_entries(handle, entries, testdb::FlushEvery::end));
  ASSERT_EQ(mirb_close(handle), 1);
  const testdb::ProgramResult r = testdb::run_program(
      "/bin/bash",
      {"bash", "-c", std::string("'") + M2T_PATH + "' -p <(printf 'hunter2x\\n') secret"},
      dir_.path());
  EXPECT_EQ(r.out, "Extracting GLSTAT data\nWriting : ./glstat\n      1 states extracted\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(output("glstat"), kTitle + kState);
}

// Messages that never reached standard output make the run fail, as a result file that could
// not be written does. A closed standard output is not taken by a result file opened later.
TEST_F(DriverTest, LostStandardOutputMakesTheRunFail) {
  write_glstat(path("run1"), true, {"d000001"});
  struct Case {
    testdb::StandardOutput how;
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  const std::string full = "m2t: error writing standard output: No space left on device\n";
  const std::string closed = "m2t: error writing standard output: Bad file descriptor\n";
  const Case cases[] = {
      {testdb::StandardOutput::full, {"m2t", "run1"}, full, 1},
      {testdb::StandardOutput::closed, {"m2t", "run1"}, closed, 1},
      {testdb::StandardOutput::full, {"m2t", "-v"}, full, 1},
      {testdb::StandardOutput::full, {"m2t", "-h"}, full, 3},  // a failure status is kept
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::filesystem::remove(path("glstat"));
    const testdb::ProgramResult r = testdb::run_program(M2T_PATH, c.args, dir_.path(), c.how);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    if (c.args.back() == "run1") {
      EXPECT_EQ(output("glstat"), kTitle + kState);
    }
  }
}

// Runs m2t in dir with standard output to a file and standard error to a pseudo-terminal (or a
// pipe); returns what reached standard error, and standard output in *out.
std::string m2t_stderr_to(bool terminal, const std::string &dir, std::vector<std::string> args,
                          std::string *out) {
  // On failure to set up, the function returns the reason as if it were the captured text, so the
  // caller's comparison fails and shows it.
  int reader = -1, writer = -1;
  if (terminal) {
    reader = posix_openpt(O_RDWR | O_NOCTTY);
    // The other side of a pseudo-terminal can be opened only after it has been granted and
    // unlocked. O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
    if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) return "no pseudo-terminal";
    writer = open(ptsname(reader), O_RDWR | O_NOCTTY);
  } else {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    reader = ends[0];
    writer = ends[1];
  }
  args.insert(args.begin(), "m2t");
  std::vector<char *> argv;
  // The pointers refer to the strings inside args, so args must not be changed from here on; that
  // is why the program name was inserted first.
  for (std::string &arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string out_path = dir + "/.stdout";
  const pid_t pid = fork();
  if (pid == 0) {
    // Opened before the change of directory, so out_path still means the same file if dir is a
    // relative path.
    const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_fd < 0 || chdir(dir.c_str()) != 0 || dup2(out_fd, 1) < 0 || dup2(writer, 2) < 0)
      _exit(127);
    close(reader);
    // Runs after chdir, so M2T_PATH has to be an absolute path. The call returns only on failure,
    // and _exit then ends the child without running the test program's exit handlers or flushing
    // its copied buffers.
    execv(M2T_PATH, argv.data());
    _exit(127);
  }
  // The parent must give up its own writing end; while it stayed open, the loop below would never
  // see the end of the pipe and would hang.
  close(writer);
  std::string err;
  char buffer[512];
  // Reads until end of file or an error. Emptying the channel before waiting matters: a child
  // blocked on a full pipe would never exit, and waitpid would wait forever.
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) err.append(buffer, n);
  close(reader);  // a pseudo-terminal ends with EIO once m2t has exited
  int status = 0;
  // Once the child has ended, the file with its standard output is complete and can be read.
  waitpid(pid, &status, 0);
  *out = testdb::read_file(out_path);
  std::filesystem::remove(out_path);
  return err;
}

// On a terminal the states of each kind are counted on one line that is erased when the kind
// ends; on a pipe nothing of it appears, and standard output is the same either way.
TEST_F(DriverTest, ShowsProgressOnlyWhenStandardErrorIsATerminal) {
  write_glstat(path("run1"), true, {"d000001", "d000002", "d000003"});
  const std::string messages =
      "Extracting GLSTAT data\nWriting : ./glstat\n      3 states extracted\n";
  std::string out;
  const std::string terminal = m2t_stderr_to(true, dir_.path(), {"run1"}, &out);
  EXPECT_EQ(out, messages);
  // The first state is shown at once, later ones as time allows; the line is erased at the end.
  const std::string first = "\rglstat: 0 of 3 states done\x1b[K";
  // Comparing a prefix leaves room for further updates, whose number depends on timing. The text
  // starts with a carriage return and ends with the sequence that clears the rest of the line, so
  // each update overwrites the one before.
  EXPECT_EQ(terminal.substr(0, first.size()), first) << terminal;
  // Guards the subtraction below: with fewer than 4 characters the unsigned difference would wrap
  // around and substr would throw.
  ASSERT_GE(terminal.size(), 4u);
  EXPECT_EQ(terminal.substr(terminal.size() - 4), "\r\x1b[K") << terminal;
  EXPECT_EQ(output("glstat"), kTitle + repeat(kState, 3));

  const std::string piped = m2t_stderr_to(false, dir_.path(), {"run1"}, &out);
  EXPECT_EQ(piped, "");
  EXPECT_EQ(out, messages);
  EXPECT_EQ(output("glstat"), kTitle + repeat(kState, 3));
}

// The dispatch itself, with recording translators in place of the real ones.
std::vector<std::string> calls;
void record_glstat(m2t::Run &, int) { calls.push_back("glstat"); }
void record_matsum(m2t::Run &, int) { calls.push_back("matsum"); }
void record_nodout(m2t::Run &, int) { calls.push_back("nodout"); }

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    for (m2t::DispatchRow &row : m2t::list) {
      if (std::string(row.name) == "glstat") row.translator = record_glstat;
      if (std::string(row.name) == "matsum") row.translator = record_matsum;
      if (std::string(row.name) == "nodout") row.translator = record_nodout;
    }
    const std::vector<Entry> entries = {
        {"/nodout/metadata/ids", testdb::ints({1})},
        {"/extra/metadata/ids", testdb::ints({1})},
        {"/matsum/metadata/ids", testdb::ints({1})},
        {"/glstat", testdb::reals({1.0f})},  // a variable named like a kind
        {"/zzz", testdb::ints({1})},
    };
    ASSERT_TRUE(testdb::write_database(db_, entries));
  }
  bool run() {
    char *names[] = {db_.data()};
    return m2t::run_group(m2t_run_, names, 1, "");
  }

  m2t::Run m2t_run_;
  // Declared before db_, whose initializer uses it: members are initialized in the order of their
  // declaration.
  testdb::TempDir dir_;
  std::string db_ = dir_ / "db";
};

TEST_F(DispatchTest, RunsEveryKindPresentInNameOrder) {
  ASSERT_TRUE(run());
  EXPECT_EQ(calls, (std::vector<std::string>{"glstat", "matsum", "nodout"}));
}

TEST_F(DispatchTest, RunsOnlySelectedKinds) {
  EXPECT_TRUE(m2t::select_kind(m2t_run_, "nodout"));
  EXPECT_TRUE(m2t::select_kind(m2t_run_, "glstat"));
  EXPECT_FALSE(m2t::select_kind(m2t_run_, "db"));
  ASSERT_TRUE(run());
  EXPECT_EQ(calls, (std::vector<std::string>{"glstat", "nodout"}));
}

// The spot checks pin the order of the table at both ends and at three places between. The inner
// loop starts at i + 1, so each pair of names is compared once: 49 * 48 / 2 = 1176 comparisons.
TEST_F(DispatchTest, TableHoldsEveryKindOnceWithItsTranslator) {
  ASSERT_EQ(std::size(m2t::list), 49u);
  EXPECT_STREQ(m2t::list[0].name, "secforc");
  EXPECT_STREQ(m2t::list[7].name, "glstat");
  EXPECT_STREQ(m2t::list[19].name, "pg_stat");
  EXPECT_STREQ(m2t::list[45].name, "demtrh");
  EXPECT_STREQ(m2t::list[48].name, "prtube");
  for (size_t i = 0; i < std::size(m2t::list); ++i) {
    EXPECT_NE(m2t::list[i].translator, nullptr) << m2t::list[i].name;
    for (size_t j = i + 1; j < std::size(m2t::list); ++j)
      EXPECT_STRNE(m2t::list[i].name, m2t::list[j].name);
  }
}

TEST_F(DispatchTest, AGroupOfNoDatabaseFails) {
  std::string missing = dir_ / "missing";
  char *names[] = {missing.data()};
  EXPECT_FALSE(m2t::run_group(m2t_run_, names, 1, ""));
  EXPECT_EQ(calls, std::vector<std::string>{});
}

}  // namespace
