// mirbcheck_salvage_test.cpp -- what mirbcheck --salvage leaves behind: OUT replaced, with its
// old family, only by a complete new database; nothing written when nothing is saved or the
// writing fails; never a file or a name of DB's family; a variable whose file shrinks while it is
// copied reported as cut short.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "mirb/check/inspect.h"
#include "mirb/mirb.h"
#include "mirb/check/salvage.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

testdb::ProgramResult mirbcheck(const testdb::TempDir &dir, std::vector<std::string> args) {
  args.insert(args.begin(), "mirbcheck");
  return testdb::run_program(MIRBCHECK_PATH, args, dir.path());
}

// Every entry of a directory tree with the bytes of each file ("<dir>" for a directory), so a
// test sees any file added, removed or changed.
std::map<std::string, std::string> snapshot(const testdb::TempDir &dir) {
  std::map<std::string, std::string> entries;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
    entries[name] = entry.is_directory() ? "<dir>" : testdb::read_file(entry.path().string());
  }
  return entries;
}

const std::vector<testdb::Entry> kOld = {{"/old/a", testdb::ints({7})}};
const std::vector<testdb::Entry> kNew = {
    {"/a/x", testdb::ints({1, 2, 3})},
    {"/b/y", testdb::doubles({0.5, -1.5})},
};

TEST(MirbcheckSalvageOutput, NothingSavedLeavesOutAndItsFamilyAsTheyWere) {
  struct Case {
    const char *db;
    std::string out;  // standard output
    int status;
  };
  for (const Case &c : {
           Case{"notdb", "notdb: not a MIRB database file, nothing saved\n", 2},
           // A database whose only table is cut short: a member, but no whole table.
           Case{"cut", "", 1},
       }) {
    SCOPED_TRACE(c.db);
    testdb::TempDir dir;
    std::ofstream(dir / "notdb") << "not a database\n";
    ASSERT_TRUE(testdb::write_database(dir / "cut", kNew));
    std::vector<unsigned char> cut = testdb::file_bytes(dir / "cut");
    int64_t table;
    std::memcpy(&table, cut.data() + 17, 8);  // the head's `next`: the only table
    cut.resize(static_cast<size_t>(table + 20));
    std::ofstream(dir / "cut", std::ios::binary)
        .write(reinterpret_cast<const char *>(cut.data()),
               static_cast<std::streamsize>(cut.size()));
    ASSERT_TRUE(testdb::write_database(dir / "keep", kOld));
    ASSERT_TRUE(testdb::write_database(dir / "keep%001", kOld));
    const auto before = snapshot(dir);

    const testdb::ProgramResult result = mirbcheck(dir, {"--salvage", "keep", c.db});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "mirbcheck: keep: not written: nothing to save\n");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(snapshot(dir), before);
  }
}

TEST(MirbcheckSalvageOutput, ReplacesOutAndTheOldMembersItHasNoNewFileFor) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "db", kNew));
  for (const char *old : {"out", "out%001", "out%7"})
    ASSERT_TRUE(testdb::write_database(dir / old, kOld));
  // Readers skip a directory named like a member; it is no file to remove.
  std::filesystem::create_directory(dir / "out%002");

  const testdb::ProgramResult result = mirbcheck(dir, {"--salvage", "out", "db"});
  EXPECT_EQ(result.out, "db: saved tables=1 variables=2\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(testdb::read_database(dir / "out"), testdb::contents_of(kNew));
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"db", "out", "out%002"}));
}

TEST(MirbcheckSalvageOutput, RefusesEveryFileAndNameOfTheDatabasesFamily) {
  struct Case {
    std::string out;
    const char *db;
    std::string error;  // after "mirbcheck: OUT: "
  };
  const std::string file = "is a file of the database ";
  const std::string name = "is a name of the family of the database ";
  // New members of d2's family by name; d2 itself, through a link to it; e, whose family holds
  // the database e%001; and names that can hold no database.
  for (const Case &c :
       {Case{"d2%001", "d2", name + "d2"}, Case{"./d2%5", "d2", name + "d2"},
        Case{"sub/../d2%", "./d2", name + "./d2"}, Case{"d2", "sub/../d2", file + "sub/../d2"},
        Case{"link", "d2", file + "d2"}, Case{"e", "e%001", file + "e%001"},
        Case{"sub", "d2", "is a directory"}, Case{"sub/", "d2", "names no file"},
        Case{std::string(300, 'n'), "d2", "has a file name too long"}}) {
    SCOPED_TRACE(c.out);
    testdb::TempDir dir;
    ASSERT_TRUE(testdb::write_database(dir / "d2", kNew));
    ASSERT_TRUE(testdb::write_database(dir / "e%001", kNew));
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink("d2", dir / "link");
    const auto before = snapshot(dir);

    const testdb::ProgramResult result = mirbcheck(dir, {"--salvage", c.out, c.db});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "mirbcheck: " + c.out + ": " + c.error + "; nothing written\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(snapshot(dir), before);
  }
}

// Runs mirbcheck with files limited to `limit` bytes, as on a file system that is full beyond
// that: a write past it fails (EFBIG) instead of raising SIGXFSZ.
testdb::ProgramResult mirbcheck_within(const testdb::TempDir &dir, std::vector<std::string> args,
                                       rlim_t limit) {
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lowered = saved;
  lowered.rlim_cur = limit;
  struct sigaction ignore = {}, previous;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  setrlimit(RLIMIT_FSIZE, &lowered);
  testdb::ProgramResult result = mirbcheck(dir, std::move(args));
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  return result;
}

TEST(MirbcheckSalvageOutput, AWriteThatFailsSavesNothingAndKeepsTheOldOut) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(
      dir / "db", {{"/a/x", testdb::ints(std::vector<int32_t>(100000, 5))}, kNew[1]}));
  ASSERT_TRUE(testdb::write_database(dir / "out", kOld));
  const auto before = snapshot(dir);

  const testdb::ProgramResult result = mirbcheck_within(dir, {"--salvage", "out", "db"}, 65536);
  EXPECT_EQ(result.out, "");  // no "saved" line
  EXPECT_EQ(result.err, "mirbcheck: out: cannot be written (File too large)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(snapshot(dir), before);
}

TEST(SalvageSource, AVariableWhoseFileShrinksWhileCopiedIsReportedAsCutShort) {
  testdb::TempDir dir;
  std::vector<int32_t> big(700000);  // several copy chunks
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<int32_t>(i);
  // The data of /a/small come first in the file, /b/big's after them.
  ASSERT_TRUE(testdb::write_database(
      dir / "db", {{"/a/small", testdb::ints({1, 2, 3})}, {"/b/big", testdb::ints(big)}}));
  std::string member;
  int64_t record = 0;
  {
    const int handle = testdb::open_one(dir / "db");
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(mirb::variable_location(handle, "/b/big", &member, &record));
    mirb_close(handle);
  }
  const int64_t elements = record + 8 + 1 + 1 + 1 + 3;  // after length, command, type, name

  mirb::SalvageResult result;
  mirb::SalvageSource source(dir / "db", "", &result);
  ASSERT_TRUE(source.ok());
  // The database shrinks after it was read: 300000 elements and half of the next are left.
  ASSERT_EQ(truncate((dir / "db").c_str(), elements + 300000 * 4 + 2), 0);
  ASSERT_TRUE(source.write(dir / "out", &result));
  ASSERT_EQ(result.cut_short.size(), 1u);
  EXPECT_EQ(result.cut_short[0].path, "/b/big");
  EXPECT_EQ(result.cut_short[0].saved, 300000);
  EXPECT_EQ(result.cut_short[0].length, 700000);
  EXPECT_TRUE(result.unsaved.empty());
  EXPECT_EQ(result.saved, 2);

  big.resize(300000);
  EXPECT_EQ(
      testdb::read_database(dir / "out"),
      testdb::contents_of({{"/a/small", testdb::ints({1, 2, 3})}, {"/b/big", testdb::ints(big)}}));
}

}  // namespace
