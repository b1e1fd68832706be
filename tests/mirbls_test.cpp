// mirbls_test.cpp -- the mirbls program as a user runs it: plain and recursive listings, a path
// that names a variable or a link, the member file and record offset of -l across a family,
// encrypted databases with the pass phrase from -p or MIRB_PASSPHRASE, and the command-line
// errors shared by all three inspection tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/encrypted_db.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Works on its own copy of the arguments, so the program name can be put in front without touching
// the caller's list.
testdb::ProgramResult mirbls(const testdb::TempDir &dir, std::vector<std::string> args) {
  args.insert(args.begin(), "mirbls");
  return testdb::run_program(MIRBLS_PATH, args, dir.path());
}

// The temporary stream is closed at the end of the statement, so the text is written out before a
// program reads the file. Binary mode keeps line ends as given, which the CRLF pass file depends
// on.
void write_text_file(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ListingTest : public testing::Test {
 protected:
  void SetUp() override {
    // Only variables and links are listed; the directories follow from their paths. One name
    // contains a tab, the very character that separates the columns of a listing.
    ASSERT_TRUE(
        testdb::write_database(dir / "db", {
                                               {"/glstat/metadata/title", testdb::chars("run 1")},
                                               {"/glstat/d000001/time", testdb::reals({0.5f})},
                                               {"/glstat/d000002/time", testdb::reals({1.0f})},
                                               {"/nodout/metadata/ids", testdb::ints({1, 2, 3})},
                                               {"/bigidp", testdb::longs({7})},
                                               {"/latest", testdb::link("glstat/d000002")},
                                               {"/tab\tname", testdb::ints({0})},
                                           }));
  }
  testdb::TempDir dir;
};

TEST_F(ListingTest, ListsOneDirectoryOrAVariable) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The count of a directory is its number of direct entries, 3 for glstat, and that of a link is
  // the length of its target, 14 for "glstat/d000002". The tab within a name is escaped as \011 so
  // that it cannot pass for a column break. Entries of a directory are shown by bare name, while a
  // path that names a variable is repeated as typed.
  const Case cases[] = {
      {{"db"},
       "I*8\t1\tbigidp\n"
       "dir\t3\tglstat\n"
       "LINK\t14\tlatest\n"
       "dir\t1\tnodout\n"
       "I*4\t1\ttab\\011name\n"},
      {{"db", "/glstat/metadata"}, "I*1\t5\ttitle\n"},
      {{"db", "glstat/d000001/time"}, "R*4\t1\tglstat/d000001/time\n"},
      // The link itself, and (with a slash after it) the directory it leads to.
      {{"db", "latest"}, "LINK\t14\tlatest\n"},
      {{"db", "latest/"}, "R*4\t1\ttime\n"},
      {{"db", "/glstat/d000001/.."},
       "dir\t1\td000001\n"
       "dir\t1\td000002\n"
       "dir\t1\tmetadata\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.back());
    const testdb::ProgramResult result = mirbls(dir, c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

TEST_F(ListingTest, RecursiveListingPutsEachDirectoryBeforeItsEntries) {
  // The option comes after both paths on purpose: options are accepted anywhere among the words.
  const testdb::ProgramResult result = mirbls(dir, {"db", "glstat", "-r"});
  // Names are relative to the directory asked for, so glstat itself never appears in them.
  EXPECT_EQ(result.out,
            "dir\t1\td000001\n"
            "R*4\t1\td000001/time\n"
            "dir\t1\td000002\n"
            "R*4\t1\td000002/time\n"
            "dir\t1\tmetadata\n"
            "I*1\t5\tmetadata/title\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(ListingTest, MissingPathOrDatabaseFails) {
  write_text_file(dir / "notes", "hello world\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The second case goes on through a variable as if it were a directory, which counts as a
  // missing path. The last two tell a file that does not exist from one that exists but has other
  // contents.
  const Case cases[] = {
      {{"db", "/glstat/d000009"}, "mirbls: /glstat/d000009: no such directory or variable\n"},
      {{"db", "bigidp/x"}, "mirbls: bigidp/x: no such directory or variable\n"},
      {{"nodb"}, "mirbls: nodb: No such file or directory\n"},
      {{"notes"}, "mirbls: notes: not a MIRB database\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.back());
    const testdb::ProgramResult result = mirbls(dir, c.args);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 1);
  }
}

// Two members laid out byte by byte, so that the offsets are known: db holds /x at byte 35, db%001
// holds /a/y at byte 36 (after a CD record of its own in the data stream).
TEST(MirblsLong, ShowsMemberFileAndRecordOffset) {
  testdb::TempDir dir;
  testdb::one_variable_file().save(dir / "db");
  {
    testdb::RawFile f;
    f.header();
    // The position is taken right after the header but not used until link(), once the data is in
    // place and the table has been begun.
    const int64_t head = f.head();
    f.cd("/a");  // 25..36
    // This call writes the record and checks its offset in one go. The table entry and the
    // expected listing both repeat 36, so a shift in the layout shows up here first.
    EXPECT_EQ(f.data_of<double>("y", 10, {0.5}), 36);
    f.link(head, f.begin_table());
    f.entry_cd("/a");
    f.entry_variable("y", 10, 36, 1);
    f.end_table();
    // The suffix makes this file the second member of the family; the command below names only db
    // and still finds it.
    f.save(dir / "db%001");
  }
  const testdb::ProgramResult result = mirbls(dir, {"-lr", "db"});
  // Directories show dashes because the member file and offset are given only for variables. The
  // entries of both members are merged into one listing ordered by name.
  EXPECT_EQ(result.out,
            "dir\t1\t-\t-\ta\n"
            "R*8\t1\tdb%001\t36\ta/y\n"
            "I*4\t2\tdb\t35\tx\n");
  EXPECT_EQ(result.status, 0);
}

// A link shows the member that holds the link, not that of its target in a later member.
TEST(MirblsLong, ALinkShowsItsOwnMember) {
  testdb::TempDir dir;
  const int h = mirb_open((dir / "db").c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  const int32_t value = 4;
  ASSERT_EQ(mirb_write(h, MIRB_LINK, "/l", 2, "/w"), 2);
  ASSERT_EQ(mirb_nextfile(h), 1);
  ASSERT_EQ(mirb_write(h, MIRB_INT, "/w", 1, &value), 1);
  ASSERT_EQ(mirb_close(h), 1);
  const testdb::ProgramResult result = mirbls(dir, {"-l", "db"});
  // kind, count, member, offset, name: the offsets are the writer's own, so only the members.
  std::vector<std::string> members;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, count, member;
    std::getline(fields, kind, '\t');
    std::getline(fields, count, '\t');
    std::getline(fields, member, '\t');
    members.push_back(kind + " " + member);
  }
  EXPECT_EQ(members, (std::vector<std::string>{"LINK db", "I*4 db%001"}));
  EXPECT_EQ(result.status, 0);
}

// The pass phrase comes from the pass file named with -p (which wins), else from MIRB_PASSPHRASE;
// it is never echoed.
TEST(MirblsEncrypted, TakesThePassPhraseFromFileOrEnvironment) {
  testdb::TempDir dir;
  const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  testdb::EncryptedFile f("hunter2x", salt);
  f.data<int32_t>("/", "x", 3, {1, 2, 3});
  f.data<double>("/d", "y", 10, {0.5});
  f.finish();
  f.save(dir / "db");
  write_text_file(dir / "right", "hunter2x\n");
  write_text_file(dir / "wrong", "hunter3y\n");
  write_text_file(dir / "empty", "\nhunter2x\n");
  write_text_file(dir / "crlf", "hunter2x\r\n");
  ASSERT_EQ(mkdir((dir / "passdir").c_str(), 0700), 0);
  ASSERT_TRUE(testdb::write_database(dir / "plain", {{"/p", testdb::ints({7})}}));
  const std::string listing = "dir\t1\td\nI*4\t3\tx\n";

  struct Case {
    const char *name;
    std::vector<std::string> args;
    const char *environment;  // MIRB_PASSPHRASE, or null to leave it unset
    std::string out, err;
    int status;
  };
  const Case cases[] = {
      {"pass file", {"-p", "right", "db"}, nullptr, listing, "", 0},
      {"environment", {"db"}, "hunter2x", listing, "", 0},
      {"pass file over environment", {"db", "-p", "right"}, "hunter3y", listing, "", 0},
      {"CRLF line end", {"-p", "crlf", "db"}, nullptr, listing, "", 0},
      {"plain database, pass phrase set", {"plain"}, "hunter2x", "I*4\t1\tp\n", "", 0},
      {"no pass phrase",
       {"db"},
       nullptr,
       "",
       "mirbls: db: not a MIRB database (or an encrypted one, and no pass phrase was given)\n",
       1},
      {"wrong pass phrase",
       {"-p", "wrong", "db"},
       nullptr,
       "",
       "mirbls: db: not a MIRB database (or a wrong pass phrase)\n",
       1},
      {"missing pass file",
       {"-p", "nofile", "db"},
       nullptr,
       "",
       "mirbls: cannot read pass file nofile: No such file or directory\n",
       1},
      {"directory as pass file",
       {"-p", "passdir", "db"},
       nullptr,
       "",
       "mirbls: cannot read pass file passdir: Is a directory\n",
       1},
      {"empty first line",
       {"-p", "empty", "db"},
       nullptr,
       "",
       "mirbls: pass file empty holds no pass phrase on its first line\n",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.environment)
      setenv("MIRB_PASSPHRASE", c.environment, 1);
    else
      unsetenv("MIRB_PASSPHRASE");
    const testdb::ProgramResult result = mirbls(dir, c.args);
    unsetenv("MIRB_PASSPHRASE");
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
  }
}

// The command line, parsed the same way by all three tools.
TEST(ToolCommandLine, HelpAndUsageErrors) {
  testdb::TempDir dir;
  const testdb::ProgramResult help = mirbls(dir, {"--help"});
  // Only the usage line is compared, leaving the rest of the help free to change. If the output
  // had no newline, npos + 1 would wrap to 0 and the comparison would fail on an empty string.
  EXPECT_EQ(help.out.substr(0, help.out.find('\n') + 1),
            "Usage: mirbls [-l] [-r] [-p PASSFILE] DB [PATH]\n");
  EXPECT_EQ(help.status, 0);

  const std::string hint = "Try 'mirbls --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // At most two words are allowed, DB and PATH, so a third is refused. In the last case -p ends
  // the line and has nothing to take as its file.
  const Case cases[] = {
      {{}, "mirbls: no database named\n" + hint},
      {{"db", "a", "b"}, "mirbls: too many words\n" + hint},
      {{"-x", "db"}, "mirbls: unknown option -x\n" + hint},
      {{"--all", "db"}, "mirbls: unknown option --all\n" + hint},
      {{"db", "-p"}, "mirbls: option -p needs an argument\n" + hint},
  };
  for (const Case &c : cases) {
    const testdb::ProgramResult result = mirbls(dir, c.args);
    // Errors leave standard output empty, so a script reading the listing never receives a message
    // as data.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 64);
  }
}

// A listing that never reached standard output is a failure (exit status 74), said on standard
// error.
TEST_F(ListingTest, LostStandardOutputFails) {
  const struct {
    testdb::StandardOutput how;
    std::string err;
  } cases[] = {
      {testdb::StandardOutput::full,
       "mirbls: error writing standard output: No space left on device\n"},
      {testdb::StandardOutput::closed, "mirbls: error writing standard output: Bad file descriptor\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.err);
    const testdb::ProgramResult result =
        testdb::run_program(MIRBLS_PATH, {"mirbls", "-r", "db"}, dir.path(), c.how);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 74);
  }
}

}  // namespace
