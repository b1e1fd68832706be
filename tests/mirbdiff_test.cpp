// mirbdiff_test.cpp -- the mirbdiff program as a user runs it: every kind of difference between
// two databases written here (a name on one side, a type, a count, an integer, a real inside and
// outside the tolerances, NaN, link texts, the -n cut, PATH selection), chunked reads of a long
// variable, encrypted databases, a family against a single file, and usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testdb::Entry;

// Runs the program with the test's temporary directory as its working directory, so cases name
// databases by short relative names such as "a", and the expected messages hold those names
// instead of a temporary path. The arguments are taken by value because the call adds to them.
testdb::ProgramResult mirbdiff(const testdb::TempDir &dir, std::vector<std::string> args,
                               testdb::StandardOutput output = testdb::StandardOutput::captured) {
  // The list stands for the whole argv, so the program name has to come first; without it the
  // first real argument would be taken for the name.
  args.insert(args.begin(), "mirbdiff");
  return testdb::run_program(MIRBDIFF_PATH, args, dir.path(), output);
}

// Builds the last line of a comparison that ran. The value count covers differing elements that -n
// kept from being shown. A directory found on one side only adds one to that side's count, and the
// variables below it are not in the first number.
std::string summary(int variables, int differing, int only_a, int only_b, int values) {
  return "summary: variables=" + std::to_string(variables) +
         " differing=" + std::to_string(differing) + " only_in_A=" + std::to_string(only_a) +
         " only_in_B=" + std::to_string(only_b) + " values=" + std::to_string(values) + "\n";
}

// Five variables, the link included, which is where the 5 in most expected summaries comes from.
// Changing an entry here shifts the counts and indexes of nearly every case below.
const std::vector<Entry> kBase = {
    {"/glstat/metadata/title", testdb::chars("run 1")},
    {"/glstat/d000001/time", testdb::reals({0.5f})},
    {"/glstat/d000001/ke", testdb::doubles({1.0, 2.0, 3.0})},
    {"/latest", testdb::link("glstat/d000001")},
    {"/nodout/metadata/ids", testdb::ints({1, 2, 3})},
};

// kBase with the entries of `changes` in place of those of the same path, or added; an entry
// without elements and of type 0 removes its path.
std::vector<Entry> changed(const std::vector<Entry> &changes) {
  // Works on a copy, so kBase stays the same for each case; an empty list of changes gives kBase
  // itself.
  std::vector<Entry> entries = kBase;
  for (const Entry &change : changes) {
    // The old entry goes first, so a replaced path never occurs twice. Paths are matched whole:
    // removing a directory means removing each variable under it, as the case that drops /nodout
    // does with its single variable.
    std::erase_if(entries, [&](const Entry &e) { return e.path == change.path; });
    // Only the type decides about removal; a value with a type but no elements would still be
    // added.
    if (change.value.type_id != 0) entries.push_back(change);
  }
  return entries;
}
// Relies on a value-initialized Value having type 0, the mark that changed() looks for.
const testdb::Value kRemoved{};

TEST(Mirbdiff, ReportsEachKindOfDifference) {
  // Kept in a variable for the case that sets it against itself and against 2. A NaN is unequal
  // even to itself under ==, so agreement between two of them needs handling of its own in the
  // program.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    // Both sides can be changed, because the NaN and infinity cases need special values in A too;
    // the other cases leave A as kBase.
    std::vector<Entry> a, b;  // changes to kBase
    std::vector<std::string> options;  // and PATHs
    // The whole of standard output, compared exactly, so the order of the lines and the closing
    // summary are part of what is tested.
    std::string out;
    // 0 when the trees agree, 1 when they differ. Failures, with 2 and 64, have tests of their own
    // further down.
    int status;
  };
  // The limits are inclusive: |2 - 2.5| = 0.5 passes --atol 0.5 and fails 0.4. Combined, 0.1 +
  // 0.05 * 2.2 = 0.21 covers a difference of 0.2 that neither part covers alone. With --rtol 1 an
  // infinite b makes the limit itself infinite, yet 1 against infinity must still be reported.
  // Elements beyond the shorter count appear only in the count line, not in the number of values.
  const Case cases[] = {
      {"same trees", {}, {}, {}, summary(5, 0, 0, 0, 0), 0},
      {"a variable only in B", {}, {{"/extra", testdb::ints({1})}}, {},
       "/extra: only in B\n" + summary(5, 0, 0, 1, 0), 1},
      {"a directory only in A: one line", {}, {{"/nodout/metadata/ids", kRemoved}}, {},
       "/nodout: only in A\n" + summary(4, 0, 1, 0, 0), 1},
      {"type", {}, {{"/glstat/d000001/time", testdb::doubles({0.5})}}, {},
       "/glstat/d000001/time: type R*4 R*8\n" + summary(5, 1, 0, 0, 0), 1},
      {"directory against variable", {}, {{"/glstat/d000001/time", kRemoved},
                                          {"/glstat/d000001/time/x", testdb::ints({1})}}, {},
       "/glstat/d000001/time: type R*4 dir\n" + summary(4, 1, 0, 0, 0), 1},
      {"count, and the common elements compared", {},
       {{"/nodout/metadata/ids", testdb::ints({1, 5, 3, 4})}}, {},
       "/nodout/metadata/ids: count 3 4\n/nodout/metadata/ids[1]: 2 5\n" + summary(5, 1, 0, 0, 1),
       1},
      {"an integer", {}, {{"/nodout/metadata/ids", testdb::ints({1, 2, -3})}}, {},
       "/nodout/metadata/ids[2]: 3 -3\n" + summary(5, 1, 0, 0, 1), 1},
      {"characters compare as I*1 integers", {}, {{"/glstat/metadata/title", testdb::chars("run 2")}},
       {}, "/glstat/metadata/title[4]: 49 50\n" + summary(5, 1, 0, 0, 1), 1},
      {"a real, exact by default", {}, {{"/glstat/d000001/ke", testdb::doubles({1.0, 2.5, 3.0})}},
       {}, "/glstat/d000001/ke[1]: 2 2.5\n" + summary(5, 1, 0, 0, 1), 1},
      {"a real inside --atol", {}, {{"/glstat/d000001/ke", testdb::doubles({1.0, 2.5, 3.0})}},
       {"--atol", "0.5"}, summary(5, 0, 0, 0, 0), 0},
      {"a real outside --atol", {}, {{"/glstat/d000001/ke", testdb::doubles({1.0, 2.5, 3.0})}},
       {"--atol", "0.4"}, "/glstat/d000001/ke[1]: 2 2.5\n" + summary(5, 1, 0, 0, 1), 1},
      // |2 - 2.2| = 0.2: within 0.095 * |b| = 0.209, though not within 0.095 * |a| = 0.19.
      {"a real inside --rtol, taken times |b|", {},
       {{"/glstat/d000001/ke", testdb::doubles({1.0, 2.2, 3.0})}}, {"--rtol", "0.095"},
       summary(5, 0, 0, 0, 0), 0},
      {"a real outside --rtol", {}, {{"/glstat/d000001/ke", testdb::doubles({1.0, 2.2, 3.0})}},
       {"--rtol=0.09"}, "/glstat/d000001/ke[1]: 2 2.2\n" + summary(5, 1, 0, 0, 1), 1},
      {"both tolerances add up", {}, {{"/glstat/d000001/ke", testdb::doubles({1.0, 2.2, 3.0})}},
       {"--atol", "0.1", "--rtol", "0.05"}, summary(5, 0, 0, 0, 0), 0},
      {"NaN agrees with NaN only", {{"/glstat/d000001/ke", testdb::doubles({nan, nan, 3.0})}},
       {{"/glstat/d000001/ke", testdb::doubles({nan, 2.0, 3.0})}}, {"--atol", "1e300"},
       "/glstat/d000001/ke[1]: nan 2\n" + summary(5, 1, 0, 0, 1), 1},
      {"an infinity agrees only with itself",
       {{"/glstat/d000001/ke", testdb::doubles({HUGE_VAL, 1.0, 3.0})}},
       {{"/glstat/d000001/ke", testdb::doubles({HUGE_VAL, HUGE_VAL, 3.0})}}, {"--rtol", "1"},
       "/glstat/d000001/ke[1]: 1 inf\n" + summary(5, 1, 0, 0, 1), 1},
      {"-n cuts the lines, a count follows", {},
       {{"/nodout/metadata/ids", testdb::ints({9, 9, 9})}}, {"-n", "1"},
       "/nodout/metadata/ids[0]: 1 9\n/nodout/metadata/ids: 3 values differ, 1 shown\n" +
           summary(5, 1, 0, 0, 3),
       1},
      {"-n 0: the count alone", {}, {{"/nodout/metadata/ids", testdb::ints({9, 2, 9})}},
       {"-n", "0"}, "/nodout/metadata/ids: 2 values differ, 0 shown\n" + summary(5, 1, 0, 0, 2), 1},
      // Links compare by their text: the same target named another way is a difference.
      {"link text", {}, {{"/latest", testdb::link("/glstat/d000001")}}, {},
       "/latest: link glstat/d000001 /glstat/d000001\n" + summary(5, 1, 0, 0, 0), 1},
      {"link against a variable", {}, {{"/latest", testdb::ints({1})}}, {},
       "/latest: type LINK I*4\n" + summary(5, 1, 0, 0, 0), 1},
      {"PATH selects a directory", {},
       {{"/nodout/metadata/ids", testdb::ints({0, 2, 3})},
        {"/glstat/d000001/time", testdb::reals({0.75f})}},
       {"/glstat"}, "/glstat/d000001/time[0]: 0.5 0.75\n" + summary(3, 1, 0, 0, 1), 1},
      {"relative PATHs, a variable and a link", {},
       {{"/nodout/metadata/ids", testdb::ints({0, 2, 3})},
        {"/glstat/d000001/time", testdb::reals({0.75f})}},
       {"nodout/metadata/ids", "latest"},
       "/nodout/metadata/ids[0]: 1 0\n" + summary(2, 1, 0, 0, 1), 1},
      {"PATH on one side", {}, {{"/extra/x", testdb::ints({1})}}, {"/extra"},
       "/extra: only in B\n" + summary(0, 0, 0, 1, 0), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so no database from an earlier case can be picked up.
    testdb::TempDir dir;
    // A failed write ends the whole test, since comparing a missing or partial database would only
    // give misleading output.
    ASSERT_TRUE(testdb::write_database(dir / "a", changed(c.a)));
    ASSERT_TRUE(testdb::write_database(dir / "b", changed(c.b)));
    // Options and PATHs after the databases: getopt takes options anywhere.
    std::vector<std::string> args = {"a", "b"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const testdb::ProgramResult result = mirbdiff(dir, args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, c.status);
  }
}

// Values are read in chunks: differences on both sides of a chunk's edge keep their indexes.
TEST(Mirbdiff, ComparesLongVariablesAcrossChunks) {
  testdb::TempDir dir;
  std::vector<int64_t> a(10000), b;
  // Each element equals its own index, so a value read from the wrong offset shows up in the
  // output, and -1 differs from every one of them.
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int64_t>(i);
  b = a;
  // The first and last elements, the pair on either side of 4096, and the start of the next
  // multiple of it.
  for (size_t i : {0, 4095, 4096, 8192, 9999}) b[i] = -1;
  ASSERT_TRUE(testdb::write_database(dir / "a", {{"/v", testdb::longs(a)}}));
  ASSERT_TRUE(testdb::write_database(dir / "b", {{"/v", testdb::longs(b)}}));
  // One line fewer than there are differences: the one at 9999 is missing from the lines but still
  // counted, so the comparison has to go on to the end after the cut.
  const testdb::ProgramResult result = mirbdiff(dir, {"a", "b", "-n", "4"});
  EXPECT_EQ(result.out,
            "/v[0]: 0 -1\n/v[4095]: 4095 -1\n/v[4096]: 4096 -1\n/v[8192]: 8192 -1\n"
            "/v: 5 values differ, 4 shown\n" +
                summary(1, 1, 0, 0, 5));
  EXPECT_EQ(result.status, 1);
}

// A database spread over a family holds the same tree as one file: they agree, either way round.
TEST(Mirbdiff, FamilyAgainstSingleFile) {
  testdb::TempDir dir;
  std::vector<Entry> entries = kBase;
  // 39 more states of 20 doubles, 160 bytes each, make 6240 bytes of values, enough for the size
  // limit below to split the database.
  for (int state = 2; state <= 40; ++state)
    entries.push_back({"/glstat/d0000" + std::to_string(state) + "/ke",
                       testdb::doubles(std::vector<double>(20, state))});
  ASSERT_TRUE(testdb::write_database(dir / "family", entries,
                                     {.max_size = 2000, .flush_every = testdb::FlushEvery::directory}));
  // Without a second member the test would compare two single files and pass while proving nothing
  // about families.
  ASSERT_TRUE(std::filesystem::exists(dir / "family%001"));
  ASSERT_TRUE(testdb::write_database(dir / "single", entries));
  // The first list spells out its type because the element type of the range is deduced from it; a
  // bare inner list gives nothing to deduce from.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"family", "single"}, {"single", "family"}}) {
    const testdb::ProgramResult result = mirbdiff(dir, args);
    // 5 variables of kBase and 39 added ones, states 2 to 40.
    EXPECT_EQ(result.out, summary(44, 0, 0, 0, 0));
    EXPECT_EQ(result.status, 0);
  }
}

// Encrypted databases open with the pass phrase of -p (or MIRB_PASSPHRASE), read once for both;
// a plain database beside it is read as plain.
TEST(Mirbdiff, ComparesEncryptedDatabases) {
  testdb::TempDir dir;
  const int handle = mirb_open_aes((dir / "secret").c_str(), WRITEONLY, "hunter2x");
  ASSERT_GE(handle, 0);
  // Only the ids differ from the plain database: one element, 7, against three, which gives one
  // count line and one value line.
  ASSERT_TRUE(testdb::write_entries(handle, changed({{"/nodout/metadata/ids", testdb::ints({7})}}),
                                    testdb::FlushEvery::end));
  // The database must be closed before the program opens it, and a failed close would leave a file
  // not worth comparing.
  ASSERT_EQ(mirb_close(handle), 1);
  ASSERT_TRUE(testdb::write_database(dir / "plain", kBase));
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the program reads it. The newline is not part of the pass phrase given to
  // mirb_open_aes, so the program has to drop it.
  std::ofstream(dir / "pass") << "hunter2x\n";
  std::ofstream(dir / "wrong") << "hunter3y\n";
  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string out, err;
    int status;
  };
  // In the last case the plain database comes first and opens in spite of the wrong pass phrase,
  // so the message names the second one. Where either fails to open, nothing goes to standard
  // output, not even a summary.
  const Case cases[] = {
      {"pass file", {"-p", "pass", "secret", "plain"},
       "/nodout/metadata/ids: count 1 3\n/nodout/metadata/ids[0]: 7 1\n" + summary(5, 1, 0, 0, 1),
       "", 1},
      {"same database twice", {"-p", "pass", "secret", "secret"}, summary(5, 0, 0, 0, 0), "", 0},
      {"no pass phrase", {"secret", "plain"}, "",
       "mirbdiff: secret: not a MIRB database (or an encrypted one, and no pass phrase was "
       "given)\n",
       2},
      {"wrong pass phrase", {"-p", "wrong", "plain", "secret"}, "",
       "mirbdiff: secret: not a MIRB database (or a wrong pass phrase)\n", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const testdb::ProgramResult result = mirbdiff(dir, c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
  }
}

TEST(Mirbdiff, ErrorsAndUsageErrors) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "a", kBase));
  // /x of 4 elements, of which the file holds 2 (7 and 8), and a whole /x to compare it with.
  testdb::cut_variable_file().save(dir / "cut");
  // The first two elements match those the cut file still holds, so the shortage is the only thing
  // to report and the variable does not count as differing.
  ASSERT_TRUE(testdb::write_database(dir / "x4", {{"/x", testdb::ints({7, 8, 0, 0})}}));
  // Follows usage errors, which exit with 64, but not failures met while opening or comparing,
  // which exit with 2.
  const std::string try_help = "Try 'mirbdiff --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int status;
  };
  // Most usage cases name the same database twice, so the bad option alone can cause the failure.
  // A failure during comparison still leaves the summary on standard output, but the status is 2
  // even though no difference was found.
  const Case cases[] = {
      {{}, "", "mirbdiff: no database named\n" + try_help, 64},
      {{"a"}, "", "mirbdiff: a second database is needed\n" + try_help, 64},
      {{"-n", "x", "a", "a"}, "", "mirbdiff: -n x: not a number >= 0\n" + try_help, 64},
      {{"--atol", "-1", "a", "a"}, "", "mirbdiff: --atol -1: not a number >= 0\n" + try_help, 64},
      {{"--rtol", "nan", "a", "a"}, "", "mirbdiff: --rtol nan: not a number >= 0\n" + try_help,
       64},
      {{"a", "a", "--rtol"}, "", "mirbdiff: option --rtol needs an argument\n" + try_help, 64},
      {{"a", "nodb"}, "", "mirbdiff: nodb: No such file or directory\n", 2},
      // A PATH in neither database is an error; the other PATHs are still compared.
      {{"a", "a", "/none", "/latest"}, summary(1, 0, 0, 0, 0),
       "mirbdiff: /none: no such directory or variable in either database\n", 2},
      {{"cut", "x4"}, summary(1, 0, 0, 0, 0), "mirbdiff: cut: /x: only 2 of 4 elements could be read\n",
       2},
  };
  for (const Case &c : cases) {
    // These cases have no name, so the argument list identifies the one that failed.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const testdb::ProgramResult result = mirbdiff(dir, c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
  }
  const testdb::ProgramResult help = mirbdiff(dir, {"--help"});
  // Searching backwards from position 0 can match only at the very start, so this checks the usage
  // line as a prefix and leaves the rest of the help text free to change.
  EXPECT_EQ(help.out.rfind("Usage: mirbdiff [-n N] [--atol A] [--rtol R] [-p PASSFILE] A B [PATH...]\n", 0), 0u);
  EXPECT_EQ(help.status, 0);
  // Output that never reached standard output is an error, even when the trees agree.
  const testdb::ProgramResult full = mirbdiff(dir, {"a", "a"}, testdb::StandardOutput::full);
  // The comparison of a database with itself would give 0, so the status of 2 can come only from
  // the failed write.
  EXPECT_EQ(full.err, "mirbdiff: error writing standard output: No space left on device\n");
  EXPECT_EQ(full.status, 2);
}

}  // namespace
