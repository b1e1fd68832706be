// mirbcheck_test.cpp -- the mirbcheck program as a user runs it: whole databases (written by the
// library, laid out by hand with other widths and byte order, encrypted) exit 0 with their
// summary; damaged ones name each problem's member and byte offset and exit 1, going on past the
// first problem; files that are no database exit 2.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/encrypted_db.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

testdb::ProgramResult mirbcheck(const testdb::TempDir &dir, std::vector<std::string> args) {
  args.insert(args.begin(), "mirbcheck");
  return testdb::run_program(MIRBCHECK_PATH, args, dir.path());
}

TEST(MirbcheckWhole, DatabaseWrittenByTheLibrary) {
  testdb::TempDir dir;
  // A table for each directory: flushed before /b and /c, and at the close.
  ASSERT_TRUE(testdb::write_database(dir / "db",
                                     {
                                         {"/a/x", testdb::ints({1, 2, 3})},
                                         {"/a/t", testdb::chars("hello")},
                                         {"/b/y", testdb::doubles({1.0})},
                                         {"/c/z", testdb::longs({1, 2})},
                                         {"/c/l", testdb::link("../a/x")},
                                     },
                                     {.flush_every = testdb::FlushEvery::directory}));
  const testdb::ProgramResult result = mirbcheck(dir, {"db"});
  EXPECT_EQ(result.out, "summary: members=1 tables=3 variables=5 data_bytes=47 problems=0\n");
  EXPECT_EQ(result.status, 0);

  // A plain database is checked as plain even with a pass phrase set.
  setenv("MIRB_PASSPHRASE", "abc", 1);
  const testdb::ProgramResult with_phrase = mirbcheck(dir, {"db"});
  unsetenv("MIRB_PASSPHRASE");
  EXPECT_EQ(with_phrase.out, result.out);
  EXPECT_EQ(with_phrase.status, 0);
}

TEST(MirbcheckWhole, FamilyWithOtherWidthsAndByteOrder) {
  testdb::TempDir dir;
  testdb::one_variable_file(
      {.length = 4, .offset = 4, .command = 1, .type = 1, .little_endian = false})
      .save(dir / "db");
  testdb::RawFile second;
  second.header();
  const int64_t head = second.head();
  const int64_t y = second.data_of<double>("y", 10, {0.5});
  second.link(head, second.begin_table());
  second.entry_cd("/d");
  second.entry_variable("y", 10, y, 1);
  second.end_table();
  second.save(dir / "db%001");
  const testdb::ProgramResult result = mirbcheck(dir, {"db"});
  EXPECT_EQ(result.out, "summary: members=2 tables=2 variables=2 data_bytes=16 problems=0\n");
  EXPECT_EQ(result.status, 0);
}

TEST(MirbcheckWhole, EncryptedDatabaseNeedsItsPassPhrase) {
  testdb::TempDir dir;
  const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  testdb::EncryptedFile f("abc", salt);
  f.data<int32_t>("/", "x", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  f.data<double>("/d", "y", 10, {0.5, -1.25});
  f.finish();
  f.save(dir / "db");
  std::ofstream(dir / "pass") << "abc\n";

  const testdb::ProgramResult whole = mirbcheck(dir, {"-p", "pass", "db"});
  EXPECT_EQ(whole.out, "summary: members=1 tables=1 variables=2 data_bytes=56 problems=0\n");
  EXPECT_EQ(whole.status, 0);

  // Read as a plain file, the first salt is taken for the header.
  const testdb::ProgramResult plain = mirbcheck(dir, {"db"});
  EXPECT_EQ(plain.out,
            "db:0: not a MIRB database file: header field widths 2 3 4 5, byte order 6\n"
            "summary: members=1 tables=0 variables=0 data_bytes=0 problems=1\n");
  EXPECT_EQ(plain.status, 2);

  setenv("MIRB_PASSPHRASE", "abd", 1);
  const testdb::ProgramResult wrong = mirbcheck(dir, {"db"});
  unsetenv("MIRB_PASSPHRASE");
  EXPECT_EQ(wrong.out.rfind("db:0: not a MIRB database file: header field widths ", 0), 0u)
      << wrong.out;
  EXPECT_NE(wrong.out.find(" (or a wrong pass phrase)\n"), std::string::npos) << wrong.out;
  EXPECT_EQ(wrong.status, 2);
}

// Each damage to one_variable_file (its offsets are listed there) and what is reported: the
// member, the byte offset of the record or field at fault, the problem, then the summary.
TEST(MirbcheckDamaged, ReportsEachProblemWithMemberAndOffset) {
  struct Case {
    const char *name;
    void (*damage)(testdb::RawFile &);
    std::string out;
  };
  const Case cases[] = {
      {"pointer past the end", [](testdb::RawFile &f) { f.patch(17, 5000, 8); },
       "db:17: pointer to byte 5000 lies beyond the end of the file (118 bytes): the tables from "
       "there on are cut off\n"
       "summary: members=1 tables=0 variables=0 data_bytes=0 problems=1\n"},
      {"table length beyond the file", [](testdb::RawFile &f) { f.patch(55, 500, 8); },
       "db:55: symbol table length 500 reaches beyond the end of the file (118 bytes)\n"
       "summary: members=1 tables=0 variables=0 data_bytes=0 problems=1\n"},
      {"record of length 0", [](testdb::RawFile &f) { f.patch(74, 0, 8); },
       "db:74: record length 0 is shorter than the record's own length and command fields\n"
       "summary: members=1 tables=1 variables=0 data_bytes=0 problems=1\n"},
      // The index claims 100 elements where the record holds 2.
      {"element count beyond the record", [](testdb::RawFile &f) { f.patch(93, 100, 8); },
       "db:35: DATA record of /x has length 20, its index entry makes it 412\n"
       "db:35: data of /x (400 bytes from byte 47) reach beyond the end of the file (118 bytes)\n"
       "summary: members=1 tables=1 variables=1 data_bytes=400 problems=2\n"},
      {"record at the offset is no DATA record", [](testdb::RawFile &f) { f.patch(85, 25, 8); },
       "db:25: record of variable /x has command 2, not 3\n"
       "summary: members=1 tables=1 variables=1 data_bytes=8 problems=1\n"},
      // Lengths and counts far beyond the file are neither read nor allocated.
      {"table length of 2^62", [](testdb::RawFile &f) { f.patch(55, int64_t{1} << 62, 8); },
       "db:55: symbol table length 4611686018427387904 reaches beyond the end of the file (118 "
       "bytes)\n"
       "summary: members=1 tables=0 variables=0 data_bytes=0 problems=1\n"},
      {"entry length of 2^62", [](testdb::RawFile &f) { f.patch(74, int64_t{1} << 62, 8); },
       "db:74: record of 4611686018427387904 bytes runs past the end of the table's entries at "
       "byte 101\n"
       "summary: members=1 tables=1 variables=0 data_bytes=0 problems=1\n"},
      {"element count of 2^60", [](testdb::RawFile &f) { f.patch(93, int64_t{1} << 60, 8); },
       "db:35: DATA record of /x has length 20, its index entry makes it 4611686018427387916\n"
       "db:35: data of /x (4611686018427387904 bytes from byte 47) reach beyond the end of the "
       "file (118 bytes)\n"
       "summary: members=1 tables=1 variables=1 data_bytes=4611686018427387904 problems=2\n"},
      {"element count of 2^62", [](testdb::RawFile &f) { f.patch(93, int64_t{1} << 62, 8); },
       "db:74: variable /x has the impossible element count 4611686018427387904\n"
       "summary: members=1 tables=1 variables=0 data_bytes=0 problems=1\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testdb::TempDir dir;
    testdb::RawFile f = testdb::one_variable_file();
    ASSERT_EQ(f.size(), 118);
    c.damage(f);
    f.save(dir / "db");
    const testdb::ProgramResult result = mirbcheck(dir, {"db"});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, 1);
  }
}

// The variable's index entry and DATA record agree, but the file ends before its elements do.
TEST(MirbcheckDamaged, VariableDataBeyondTheEndOfTheFile) {
  testdb::TempDir dir;
  testdb::cut_variable_file().save(dir / "db");
  const testdb::ProgramResult result = mirbcheck(dir, {"db"});
  EXPECT_EQ(
      result.out,
      "db:88: data of /x (16 bytes from byte 100) reach beyond the end of the file (110 bytes)\n"
      "summary: members=1 tables=1 variables=1 data_bytes=16 problems=1\n");
  EXPECT_EQ(result.status, 1);
}

// A broken entry ends only its table's entries: the chain goes on from the table's end record,
// and later members are checked too.
TEST(MirbcheckDamaged, GoesOnPastTheFirstProblem) {
  testdb::TempDir dir;
  testdb::RawFile f;
  f.header();
  const int64_t head = f.head();
  f.cd("/");
  ASSERT_EQ(f.data_of<int32_t>("x", 3, {1, 2}), 35);
  f.link(head, f.begin_table());  // 55
  f.entry_cd("/");
  f.entry_variable("x", 3, 35, 2);  // 74, its length then made 0
  const int64_t next = f.end_table();
  ASSERT_EQ(f.data_of<int32_t>("y", 3, {3}), 118);
  f.link(next, f.begin_table());  // 134
  f.entry_cd("/");
  f.entry_variable("y", 12, 118, 1);  // 153: type id 12 is no stored type
  f.end_table();
  f.patch(74, 0, 8);
  f.save(dir / "db");
  testdb::RawFile second = testdb::one_variable_file();
  second.patch(17, 5000, 8);
  second.save(dir / "db%001");

  const testdb::ProgramResult result = mirbcheck(dir, {"db"});
  EXPECT_EQ(result.out,
            "db:74: record length 0 is shorter than the record's own length and command fields\n"
            "db:153: variable /y has the unknown type id 12\n"
            "db%001:17: pointer to byte 5000 lies beyond the end of the file (118 bytes): the tables from there on are cut off\n"
            "summary: members=2 tables=2 variables=0 data_bytes=0 problems=3\n");
  EXPECT_EQ(result.status, 1);
}

// Entries that are sound on their own but cannot be merged into one tree as the loader does.
TEST(MirbcheckDamaged, EntriesThatCannotBeLoadedTogether) {
  testdb::TempDir dir;
  testdb::RawFile f;
  f.header();
  const int64_t head = f.head();
  ASSERT_EQ(f.data_of<int32_t>("a", 3, {1}), 25);
  ASSERT_EQ(f.data_of<double>("a", 10, {2.0}), 41);
  f.link(head, f.begin_table());  // 61
  f.entry_cd("/");
  f.entry_variable("a", 3, 25, 1);   // 80
  f.entry_variable("a", 10, 41, 1);  // 107
  f.entry_cd("/a/b");                // 134
  f.end_table();
  f.save(dir / "db");
  const testdb::ProgramResult result = mirbcheck(dir, {"db"});
  EXPECT_EQ(result.out,
            "db:107: variable /a: type R*8, an earlier entry I*4; the entry is ignored\n"
            "db:134: CD to /a/b: /a is a variable\n"
            "summary: members=1 tables=1 variables=1 data_bytes=4 problems=2\n");
  EXPECT_EQ(result.status, 1);
}

TEST(MirbcheckNotADatabase, TextFileAndMissingFile) {
  testdb::TempDir dir;
  std::ofstream(dir / "notes") << "hello world\n";
  const testdb::ProgramResult text = mirbcheck(dir, {"notes"});
  EXPECT_EQ(
      text.out,
      "notes:0: not a MIRB database file: header field widths 101 108 108 111, byte order 32\n"
      "summary: members=1 tables=0 variables=0 data_bytes=0 problems=1\n");
  EXPECT_EQ(text.status, 2);

  const testdb::ProgramResult missing = mirbcheck(dir, {"nodb"});
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "mirbcheck: nodb: no such file, nor members of its family\n");
  EXPECT_EQ(missing.status, 2);
}

}  // namespace

namespace {

// A file whose one table holds a CD entry with `path` and the variable x (I*4, one element).
testdb::RawFile file_with_cd(const std::string &path) {
  testdb::RawFile f;
  f.header();
  const int64_t head = f.head();
  const int64_t x = f.data_of<int32_t>("x", 3, {7});  // 25
  f.link(head, f.begin_table());                      // 41
  f.entry_cd(path);                                   // 50
  f.entry_variable("x", 3, x, 1);
  f.end_table();
  return f;
}

int open_one(const std::string &path) {
  std::string name = path;
  char *names[] = {name.data()};
  const int handle = mirb_open_many(names, 1);
  if (handle >= 0) mirb_close(handle);
  return handle;
}

// mirbcheck calls damaged exactly the CD paths that readers cannot take, and its work stays
// linear in the path (a path of 100 000 components is refused at once, as readers refuse it).
TEST(MirbcheckAgreesWithReaders, PathsOfCdEntries) {
  std::string components_64, components_65, components_100000;
  for (int i = 0; i < 100000; ++i) {
    if (i < 64) components_64 += "/a";
    if (i < 65) components_65 += "/a";
    components_100000 += "/a";
  }
  struct Case {
    std::string path;
    std::string problem;  // "" when the file is whole
  };
  const Case cases[] = {
      {components_64, ""},
      {"/" + std::string(70, 'c'), ""},  // cut to 63 characters by every reader
      {components_65, "db:50: CD record whose path has more than 64 components\n"},
      {"/" + std::string(2100, 'c'),
       "db:50: CD record whose path of 2101 bytes is longer than a path can be (2047)\n"},
      {components_100000,
       "db:50: CD record whose path of 200000 bytes is longer than a path can be (2047)\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80));
    testdb::TempDir dir;
    file_with_cd(c.path).save(dir / "db");
    const testdb::ProgramResult result = mirbcheck(dir, {"db"});
    if (c.problem.empty()) {
      EXPECT_EQ(result.out, "summary: members=1 tables=1 variables=1 data_bytes=4 problems=0\n");
      EXPECT_EQ(result.status, 0);
      EXPECT_GE(open_one(dir / "db"), 0);
    } else {
      EXPECT_EQ(result.out,
                c.problem + "summary: members=1 tables=1 variables=0 data_bytes=0 problems=1\n");
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(open_one(dir / "db"), -1);
    }
  }
}

// A FIFO or a directory named like a family member is no member: readers skip it without
// opening it (a FIFO would block them), and mirbcheck says so on standard error without calling
// it damage. Run under a time limit, so that a tool that blocks fails instead of hanging.
TEST(MirbcheckAgreesWithReaders, FilesThatAreNotRegularAreSkipped) {
  testdb::TempDir dir;
  testdb::one_variable_file().save(dir / "db");
  ASSERT_EQ(mkfifo((dir / "db%001").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "db%002").c_str(), 0700), 0);
  const testdb::ProgramResult result =
      testdb::run_program("/usr/bin/timeout", {"timeout", "20", MIRBCHECK_PATH, "db"}, dir.path());
  EXPECT_EQ(result.out, "summary: members=1 tables=1 variables=1 data_bytes=8 problems=0\n");
  EXPECT_EQ(result.err,
            "mirbcheck: db%001: not a regular file, skipped\n"
            "mirbcheck: db%002: not a regular file, skipped\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_GE(open_one(dir / "db"), 0);
  EXPECT_EQ(open_one(dir / "db%001"), -1);
  EXPECT_EQ(mirb_test((dir / "db%001").c_str()), 0);
}

// The position of the n-th symbol table (1 for the first) of a file with the standard widths,
// little-endian: followed from the head's `next` through each table's end record.
int64_t table_position(const std::vector<unsigned char> &bytes, int n) {
  const auto field = [&bytes](int64_t at) {
    int64_t value;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
  };
  int64_t table = field(17);
  for (int i = 1; i < n; ++i) table = field(table + field(table) - 8);
  return table;
}

TEST(MirbcheckSalvage, CopiesTheWholeTablesOfAFileCutInsideItsThirdTable) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "db",
                                     {
                                         {"/a/x", testdb::ints({1, 2, 3})},
                                         {"/a/t", testdb::chars("hello")},
                                         {"/b/y", testdb::doubles({1.5, -2.25})},
                                         {"/b/z", testdb::longs({1LL << 40})},
                                         {"/c/w", testdb::ints({9})},
                                     },
                                     {.flush_every = testdb::FlushEvery::directory}));
  std::vector<unsigned char> bytes;
  {
    const std::string text = testdb::read_file(dir / "db");
    bytes.assign(text.begin(), text.end());
  }
  const int64_t third = table_position(bytes, 3);
  bytes.resize(static_cast<size_t>(third + 20));
  testdb::RawFile cut;
  cut.bytes() = bytes;
  cut.save(dir / "db");
  ASSERT_EQ(open_one(dir / "db"), -1);  // normal opening drops the damaged member

  const testdb::ProgramResult result = mirbcheck(dir, {"--salvage", "out", "db"});
  EXPECT_EQ(result.out,
            "db: saved tables=2 variables=4 damaged_from=" + std::to_string(third) + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(testdb::read_file(dir / "db"), std::string(bytes.begin(), bytes.end()));

  std::string out = dir / "out";
  char *names[] = {out.data()};
  const int handle = mirb_open_many(names, 1);
  ASSERT_GE(handle, 0);
  int32_t x[3] = {};
  char t[5] = {};
  double y[2] = {};
  int64_t z = 0;
  EXPECT_EQ(mirb_read(handle, 12, "/a/x", 0, 3, x), 3);
  EXPECT_EQ(mirb_read(handle, 1, "/a/t", 0, 5, t), 5);
  EXPECT_EQ(mirb_read(handle, 19, "/b/y", 0, 2, y), 2);
  EXPECT_EQ(mirb_read(handle, 14, "/b/z", 0, 1, &z), 1);
  EXPECT_EQ(x[2], 3);
  EXPECT_EQ(std::string(t, 5), "hello");
  EXPECT_EQ(y[1], -2.25);
  EXPECT_EQ(z, 1LL << 40);
  EXPECT_EQ(mirb_cd(handle, "/c"), -1);
  int count = 0;
  EXPECT_EQ(mirb_util_countdir(handle, "/", &count), 2);  // a and b
  mirb_close(handle);
}

TEST(MirbcheckSalvage, NeverWritesOverTheDatabaseAndSkipsDataTheFileDoesNotHold) {
  testdb::TempDir dir;
  testdb::RawFile f = testdb::one_variable_file();
  f.patch(93, int64_t{1} << 60, 8);  // /x claims 2^60 elements
  f.save(dir / "db");
  std::filesystem::create_hard_link(dir / "db", dir / "alias");
  for (const char *out : {"db", "./db", "alias"}) {
    SCOPED_TRACE(out);
    const testdb::ProgramResult refused = mirbcheck(dir, {"--salvage", out, "db"});
    EXPECT_EQ(refused.err, std::string("mirbcheck: ") + out +
                               ": is a file of the database db; nothing written\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(testdb::read_file(dir / "db"), std::string(f.bytes().begin(), f.bytes().end()));
  }
  // Its only variable cannot be saved: nothing is, and OUT is not written.
  const testdb::ProgramResult saved = mirbcheck(dir, {"--salvage", "out", "db"});
  EXPECT_EQ(saved.out, "/x: its data are not in the file, not saved\n");
  EXPECT_EQ(saved.err, "mirbcheck: out: not written: nothing to save\n");
  EXPECT_EQ(saved.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// A symbolic link named like a member that leads to no file (dangling, or in a loop) holds no
// member: readers skip it and open the database, and mirbcheck says so without calling it damage.
TEST(MirbcheckAgreesWithReaders, LinksToNothingAreSkipped) {
  testdb::TempDir dir;
  testdb::one_variable_file().save(dir / "db");
  ASSERT_EQ(symlink("nowhere", (dir / "db%001").c_str()), 0);
  ASSERT_EQ(symlink("db%002", (dir / "db%002").c_str()), 0);
  const testdb::ProgramResult result = mirbcheck(dir, {"db"});
  EXPECT_EQ(result.out, "summary: members=1 tables=1 variables=1 data_bytes=8 problems=0\n");
  EXPECT_EQ(result.err,
            "mirbcheck: db%001: a symbolic link that leads to no file (No such file or "
            "directory), skipped\n"
            "mirbcheck: db%002: a symbolic link that leads to no file (Too many levels of "
            "symbolic links), skipped\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_GE(open_one(dir / "db"), 0);
}

// A database whose directory cannot be listed is reported with the system's reason, not as a
// missing file.
TEST(MirbcheckNotADatabase, DirectoryThatCannotBeListed) {
  testdb::TempDir dir;
  std::ofstream(dir / "notes") << "hello world\n";
  const testdb::ProgramResult result = mirbcheck(dir, {"notes/db"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "mirbcheck: notes/db: its directory cannot be listed: Not a directory\n");
  EXPECT_EQ(result.status, 2);
}

// A report that never reached standard output is a failure of its own (exit status 74).
TEST(MirbcheckWhole, LostStandardOutputFails) {
  testdb::TempDir dir;
  testdb::one_variable_file().save(dir / "db");
  const testdb::ProgramResult result = testdb::run_program(
      MIRBCHECK_PATH, {"mirbcheck", "db"}, dir.path(), testdb::StandardOutput::full);
  EXPECT_EQ(result.err, "mirbcheck: error writing standard output: No space left on device\n");
  EXPECT_EQ(result.status, 74);
}

}  // namespace
