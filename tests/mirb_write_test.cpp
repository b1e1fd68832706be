// Writing databases: the bytes of records and symbol tables, named and appending writes, the open
// modes, refused writes, and copying directory trees.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "mirb/mirb_fortran.h"
#include "mirb/write/write.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

using testdb::RawFile;
using testdb::file_bytes;
using testdb::TempDir;

namespace {

bool exists(const std::string &path) { return std::ifstream(path).good(); }

class WriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int one = 1;
    ASSERT_EQ(*reinterpret_cast<unsigned char *>(&one), 1) << "expected bytes are little-endian";
  }
  void TearDown() override { free_all_mirb(); }
  int open(const std::string &name, int mode) { return mirb_open((dir / name).c_str(), mode); }
  int64_t write_int(int h, const char *name, int32_t value) {
    return mirb_write(h, 12, name, 1, &value);
  }
  TempDir dir;
};

TEST_F(WriteTest, WorkedExampleByteForByte) {
  int h = open("example", WRITEONLY);
  ASSERT_GE(h, 0);
  const float time = 2.5f;
  EXPECT_EQ(mirb_write(h, 18, "time", 1, &time), 1);
  EXPECT_EQ(mirb_fsize(h), 54 + 10 + 30);  // with the CD and VARIABLE entries still to come
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_EQ(file_bytes(dir / "example"), testdb::kWorkedExample);
}

TEST_F(WriteTest, FindpathClimbsOnlyWhenClearlyShorter) {
  const struct {
    const char *from, *to, *expected;
  } cases[] = {
      {"", "/a/b", "/a/b"},
      {"/", "/a/b", "/a/b"},
      {"/a/b/c", "/a/b/c/d", "d"},
      {"/a/b", "/a/b/c/d", "c/d"},
      {"/x/y", "/x/z", "/x/z"},
      {"/a/b/c/d/e", "/a/b/c/x", "/a/b/c/x"},
      {"/abcdefgh/ijklmnop/q/r", "/abcdefgh/ijklmnop/q/s", "../s"},
      {"/abcdefgh/ijklmnop/q/r", "/abcdefgh/ijklmnop/x", "../../x"},
      {"/abcdefgh/ijklmnop/q/r", "/abcdefgh/ijklmnop/q", "../../q"},
      {"/abcdefgh/ijklmnop/qr", "/abcdefgh/ijklmnop/q", "../q"},
      {"/a/b", "/a/b", "/a/b"},
      {"/a/b", "/", "/"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(mirb::findpath(c.from, c.to), c.expected) << c.from << " -> " << c.to;
}

// The data stream gets a CD record whenever the directory changed (relative when shorter); the
// table lists each directory's variables before its subdirectories, in name order.
TEST_F(WriteTest, StreamCdRecordsAndTableOrder) {
  int h = open("db", WRITEONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(mirb_cd(h, "/abcdefgh/ijklmnop/q/r"), 1);
  EXPECT_EQ(write_int(h, "v", 1), 1);
  ASSERT_EQ(mirb_cd(h, "../s"), 1);
  EXPECT_EQ(write_int(h, "w", 2), 1);
  ASSERT_EQ(mirb_cd(h, "/"), 1);
  EXPECT_EQ(write_int(h, "b/z", 3), 1);  // creates /b, stays in /
  EXPECT_STREQ(mirb_getpwd(h), "/");
  EXPECT_EQ(write_int(h, "t", 4), 1);
  EXPECT_EQ(write_int(h, "a/y", 5), 1);
  EXPECT_EQ(write_int(h, "a/x", 6), 1);
  EXPECT_EQ(write_int(h, "a/sub/v", 7), 1);
  EXPECT_EQ(mirb_close(h), 1);

  RawFile f;
  f.header();
  const int64_t head = f.head();
  f.cd("/");
  f.cd("/abcdefgh/ijklmnop/q/r");
  const int64_t v1 = f.data_of<int32_t>("v", 3, {1});
  f.cd("../s");
  const int64_t w = f.data_of<int32_t>("w", 3, {2});
  f.cd("/b");
  const int64_t z = f.data_of<int32_t>("z", 3, {3});
  f.cd("/");
  const int64_t t = f.data_of<int32_t>("t", 3, {4});
  f.cd("/a");
  const int64_t y = f.data_of<int32_t>("y", 3, {5});
  f.cd("/a");
  const int64_t x = f.data_of<int32_t>("x", 3, {6});
  f.cd("sub");
  const int64_t v2 = f.data_of<int32_t>("v", 3, {7});
  f.link(head, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("t", 3, t, 1);
  f.entry_cd("/a");
  f.entry_variable("x", 3, x, 1);
  f.entry_variable("y", 3, y, 1);
  f.entry_cd("sub");
  f.entry_variable("v", 3, v2, 1);
  f.entry_cd("/abcdefgh/ijklmnop/q/r");
  f.entry_variable("v", 3, v1, 1);
  f.entry_cd("../s");
  f.entry_variable("w", 3, w, 1);
  f.entry_cd("/b");
  f.entry_variable("z", 3, z, 1);
  f.end_table();
  EXPECT_EQ(file_bytes(dir / "db"), f.bytes());
}

// A continued file (mode 2) keeps its index: a table lists only the variables written since the
// one before it (a new version of an indexed variable included), still in table order, and
// never the indexed entries that share their directories.
TEST_F(WriteTest, ContinuedFileTablesListOnlyNewEntries) {
  RawFile f;
  f.header();
  const int64_t head = f.head();
  f.cd("/");
  const int64_t t = f.data_of<int32_t>("t", 3, {1});
  f.cd("/a");
  const int64_t x = f.data_of<int32_t>("x", 3, {2});
  f.cd("sub");
  const int64_t v = f.data_of<int32_t>("v", 3, {3});
  f.cd("/b");
  const int64_t z = f.data_of<int32_t>("z", 3, {4});
  f.link(head, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("t", 3, t, 1);
  f.entry_cd("/a");
  f.entry_variable("x", 3, x, 1);
  f.entry_cd("sub");
  f.entry_variable("v", 3, v, 1);
  f.entry_cd("/b");
  f.entry_variable("z", 3, z, 1);
  int64_t pointer = f.end_table();
  f.save(dir / "db");

  int h = open("db", READWRITE);
  ASSERT_GE(h, 0);
  EXPECT_EQ(write_int(h, "a/y", 5), 1);
  EXPECT_EQ(write_int(h, "a/x", 6), 1);
  EXPECT_EQ(write_int(h, "a/sub/u", 7), 1);
  EXPECT_EQ(write_int(h, "t0", 8), 1);
  EXPECT_EQ(mirb_flush(h), 0);
  EXPECT_EQ(write_int(h, "a/sub/u", 9), 1);
  EXPECT_EQ(write_int(h, "b/q", 10), 1);
  EXPECT_EQ(mirb_close(h), 1);

  f.cd("/a");
  const int64_t y = f.data_of<int32_t>("y", 3, {5});
  f.cd("/a");
  const int64_t x2 = f.data_of<int32_t>("x", 3, {6});
  f.cd("sub");
  const int64_t u = f.data_of<int32_t>("u", 3, {7});
  f.cd("/");
  const int64_t t0 = f.data_of<int32_t>("t0", 3, {8});
  f.link(pointer, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("t0", 3, t0, 1);
  f.entry_cd("/a");
  f.entry_variable("x", 3, x2, 1);
  f.entry_variable("y", 3, y, 1);
  f.entry_cd("sub");
  f.entry_variable("u", 3, u, 1);
  pointer = f.end_table();
  f.cd("/a/sub");
  const int64_t u2 = f.data_of<int32_t>("u", 3, {9});
  f.cd("/b");
  const int64_t q = f.data_of<int32_t>("q", 3, {10});
  f.link(pointer, f.begin_table());
  f.entry_cd("/a/sub");
  f.entry_variable("u", 3, u2, 1);
  f.entry_cd("/b");
  f.entry_variable("q", 3, q, 1);
  f.end_table();
  EXPECT_EQ(file_bytes(dir / "db"), f.bytes());
}

// A second write of a name gives a second DATA record that the index points at; a table holds only
// what was written since the one before it.
TEST_F(WriteTest, RewrittenNameAndSecondTable) {
  int h = open("db", WRITEONLY);
  ASSERT_GE(h, 0);
  EXPECT_EQ(write_int(h, "x", 1), 1);
  EXPECT_EQ(write_int(h, "x", 2), 1);
  EXPECT_EQ(mirb_flush(h), 0);
  EXPECT_EQ(write_int(h, "y", 3), 1);
  EXPECT_EQ(mirb_close(h), 1);

  RawFile f;
  f.header();
  int64_t pointer = f.head();
  f.cd("/");
  f.data_of<int32_t>("x", 3, {1});
  const int64_t x2 = f.data_of<int32_t>("x", 3, {2});
  f.link(pointer, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("x", 3, x2, 1);
  pointer = f.end_table();
  const int64_t y = f.data_of<int32_t>("y", 3, {3});
  f.link(pointer, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("y", 3, y, 1);
  f.end_table();
  EXPECT_EQ(file_bytes(dir / "db"), f.bytes());
}

TEST_F(WriteTest, AppendingWritesExtendOneVariable) {
  int h = open("db", WRITEONLY);
  ASSERT_GE(h, 0);
  const int32_t first[] = {1, 2}, second[] = {3}, third[] = {4, 5}, fourth[] = {6};
  EXPECT_EQ(mirb_write(h, 12, "x", 2, first), 2);
  EXPECT_EQ(mirb_write(h, 12, "", 1, second), 1);
  EXPECT_EQ(mirb_write(h, 12, "", 2, third), 2);
  EXPECT_EQ(mirb_write(h, 12, "", 1, fourth), 1);
  EXPECT_EQ(mirb_close(h), 1);

  RawFile f;
  f.header();
  const int64_t head = f.head();
  f.cd("/");
  const int64_t x = f.data_of<int32_t>("x", 3, {1, 2, 3, 4, 5, 6});
  f.link(head, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("x", 3, x, 6);
  f.end_table();
  EXPECT_EQ(file_bytes(dir / "db"), f.bytes());
}

// Reads in between move the stream that is being written; appends and later records still land at
// the end of the file.
TEST_F(WriteTest, ReadsInBetweenDoNotDisturbWriting) {
  int h = open("db", WRITEREAD);
  ASSERT_GE(h, 0);
  const int32_t values[] = {1, 2, 3, 4};
  EXPECT_EQ(mirb_write(h, 12, "target", 1, values), 1);
  EXPECT_EQ(mirb_write(h, 11, "l", 6, "target"), 6);
  EXPECT_EQ(mirb_write(h, 12, "x", 2, values), 2);
  int32_t read[4] = {};
  EXPECT_EQ(mirb_read(h, 12, "x", 0, 2, read), 2);
  EXPECT_EQ(mirb_write(h, 12, "", 2, values + 2), 2);
  EXPECT_EQ(mirb_read(h, 12, "l", 0, 1, read), 1);  // follows the link, closes x out
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(write_int(h, "y", 9), 1);
  int type;
  int64_t length;
  mirb_query(h, "l", &type, &length);  // reads the link's text, and nothing else
  EXPECT_EQ(type, 3);
  EXPECT_EQ(write_int(h, "z", 8), 1);
  EXPECT_EQ(mirb_flush(h), 0);
  EXPECT_EQ(mirb_read(h, 12, "x", 0, 4, read), 4);  // mode 3 keeps the index after a table
  EXPECT_EQ(read[3], 4);
  EXPECT_EQ(mirb_close(h), 1);

  EXPECT_EQ(testdb::read_database(dir / "db"),
            testdb::contents_of({{"/target", testdb::ints({1})},
                                 {"/l", testdb::link("target")},
                                 {"/x", testdb::ints({1, 2, 3, 4})},
                                 {"/y", testdb::ints({9})},
                                 {"/z", testdb::ints({8})}}));
}

// Asking for the size before the first write into a continued file must not move where the
// writer thinks the file ends: the next record still lands, and is indexed, at the real end.
TEST_F(WriteTest, SizeAskedBeforeContinuingAFile) {
  int h = open("db", WRITEONLY);
  ASSERT_EQ(write_int(h, "a", 1), 1);
  ASSERT_EQ(mirb_close(h), 1);
  h = open("db", READWRITE);
  ASSERT_GE(h, 0);
  // header, chain head, CD "/", DATA a, symbol table
  EXPECT_EQ(mirb_fsize(h), 8 + 17 + 10 + 16 + (9 + 10 + 27 + 17));
  EXPECT_EQ(write_int(h, "b", 2), 1);
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_EQ(testdb::read_database(dir / "db"),
            testdb::contents_of({{"/a", testdb::ints({1})}, {"/b", testdb::ints({2})}}));
}

TEST_F(WriteTest, RefusedWritesLeaveTheFileReadable) {
  int h = open("db", WRITEONLY);
  ASSERT_GE(h, 0);
  const float real = 1.0f;
  ASSERT_EQ(write_int(h, "dir/x", 1), 1);
  ASSERT_EQ(write_int(h, "v", 2), 1);
  const struct {
    const char *what;
    int handle, type_id;
    const char *name;
    int64_t count;
    int error;
  } cases[] = {
      {"append of another type", h, 18, "", 1, 10},
      {"name taken by a directory", h, 12, "dir", 1, 10},
      {"name taken by another type", h, 18, "v", 1, 10},
      {"unknown type", h, 99, "w", 1, 10},
      {"negative count", h, 12, "w", -1, 5},
      {"invalid handle", h + 7, 12, "w", 1, 2},
      {"below a variable", h, 12, "v/w", 1, 12},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(mirb_write(c.handle, c.type_id, c.name, c.count, &real), -1) << c.what;
    EXPECT_EQ(*_mirb_errno(), c.error) << c.what;
  }
  EXPECT_EQ(mirb_flush(h), 0);
  EXPECT_EQ(write_int(h, "", 3), -1) << "append after a table";
  EXPECT_EQ(*_mirb_errno(), 9);
  EXPECT_EQ(mirb_close(h), 1);

  h = open("db", READONLY);
  ASSERT_GE(h, 0);
  EXPECT_EQ(write_int(h, "w", 1), -1) << "read-only handle";
  EXPECT_EQ(*_mirb_errno(), 5);
  EXPECT_EQ(testdb::read_database(h), testdb::contents_of({{"/dir/x", testdb::ints({1})},
                                                           {"/v", testdb::ints({2})}}));
  EXPECT_EQ(mirb_close(h), 1);

  h = open("other", WRITEONLY);
  EXPECT_EQ(write_int(h, "", 1), -1) << "append with nothing written";
  EXPECT_EQ(*_mirb_errno(), 9);
}

// A name longer than a tree node holds is cut, in the tree and in the DATA record alike, so the
// elements are found where the index says.
TEST_F(WriteTest, LongNamesAreCutConsistently) {
  const std::string name(70, 'n'), cut(63, 'n');
  ASSERT_TRUE(testdb::write_database(dir / "db", {{"/d/" + name, testdb::ints({42, 43})}}));
  EXPECT_EQ(testdb::read_database(dir / "db"),
            testdb::contents_of({{"/d/" + cut, testdb::ints({42, 43})}}));
}

// The entry points that take a pass phrase write plain files when it is null.
TEST_F(WriteTest, NullPassPhraseWritesPlainFiles) {
  const int handles[] = {mirb_open_aes((dir / "aes").c_str(), WRITEONLY, nullptr),
                         mirb_open_salt((dir / "salt").c_str(), WRITEONLY, nullptr, nullptr)};
  for (int h : handles) {
    ASSERT_GE(h, 0);
    EXPECT_EQ(write_int(h, "x", 5), 1);
    EXPECT_EQ(mirb_flush(h), 0);
    EXPECT_EQ(mirb_sync(h), 0);
    EXPECT_EQ(mirb_close(h), 1);
  }
  for (const char *name : {"aes", "salt"})
    EXPECT_EQ(testdb::read_database(dir / name), testdb::contents_of({{"/x", testdb::ints({5})}}));
  EXPECT_EQ(mirb_sync(99), -1);
  EXPECT_EQ(*_mirb_errno(), 2);
}

TEST_F(WriteTest, NewFamilyRemovesOnlyItsOwnFiles) {
  for (const char *name : {"db", "db%001", "db%5", "db%", "db.old", "db%01x", "dbx", "xdb"})
    std::ofstream(dir / name) << "old";
  int h = open("db", WRITEONLY);
  ASSERT_GE(h, 0);
  EXPECT_EQ(mirb_close(h), 1);
  for (const char *gone : {"db%001", "db%5", "db%"}) EXPECT_FALSE(exists(dir / gone)) << gone;
  for (const char *kept : {"db.old", "db%01x", "dbx", "xdb"})
    EXPECT_TRUE(exists(dir / kept)) << kept;
  // Closed without a variable: one linked table without entries.
  EXPECT_EQ(testdb::read_database(dir / "db"), testdb::Contents{});
  EXPECT_EQ(file_bytes(dir / "db").size(), 35u + 9 + 17);
}

TEST_F(WriteTest, ModesKeepOrDropTheIndex) {
  using testdb::contents_of;
  const std::vector<testdb::Entry> first = {{"/a/x", testdb::ints({1})},
                                            {"/a/y", testdb::reals({2})}};
  // Mode 1 prunes what a table has put on disk; mode 3 keeps it readable.
  for (int mode : {WRITEONLY, WRITEREAD}) {
    int h = open("db", mode);
    ASSERT_GE(h, 0);
    ASSERT_TRUE(testdb::write_entries(h, first, testdb::FlushEvery::end));
    ASSERT_EQ(mirb_flush(h), 0);
    int type;
    int64_t length;
    mirb_query(h, "/a/x", &type, &length);
    EXPECT_EQ(type, mode == WRITEONLY ? -1 : 3) << "mode " << mode;
    EXPECT_EQ(mirb_close(h), 1);
  }
  // Mode 2 continues the file with its index; mode 4 continues it without.
  const std::vector<testdb::Entry> second = {{"/a/x", testdb::ints({3})},
                                             {"/b/z", testdb::chars("z")}};
  int h = open("db", READWRITE);
  ASSERT_GE(h, 0);
  ASSERT_TRUE(testdb::write_entries(h, second, testdb::FlushEvery::end));
  EXPECT_EQ(testdb::read_database(h), contents_of({first[0], first[1], second[0], second[1]}));
  EXPECT_EQ(mirb_close(h), 1);
  ASSERT_TRUE(testdb::write_database(dir / "db", {{"/c", testdb::doubles({4})}}, {.mode = APPEND}));
  EXPECT_FALSE(exists(dir / "db%001"));
  EXPECT_EQ(testdb::read_database(dir / "db"),
            contents_of({first[0], first[1], second[0], second[1], {"/c", testdb::doubles({4})}}));

  h = open("db", APPEND);
  ASSERT_GE(h, 0);
  EXPECT_EQ(mirb_getmode(h), WRITEONLY);
  int type;
  int64_t length;
  mirb_query(h, "/a/x", &type, &length);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(mirb_close(h), 1);
  // Mode 4 without a database creates one; it leaves files of the family it cannot read alone.
  ASSERT_TRUE(testdb::write_database(dir / "new", {{"/n", testdb::longs({5})}}, {.mode = APPEND}));
  EXPECT_EQ(testdb::read_database(dir / "new"), testdb::contents_of({{"/n", testdb::longs({5})}}));
  std::ofstream(dir / "damaged%001") << "not a database";
  EXPECT_EQ(open("damaged", APPEND), -1) << "only an unreadable second member";
  EXPECT_EQ(*_mirb_errno(), 8);
  std::ofstream(dir / "damaged") << "not a database";
  EXPECT_EQ(open("damaged", APPEND), -1) << "an unreadable base file";
  EXPECT_EQ(*_mirb_errno(), 8);
  for (const char *kept : {"damaged", "damaged%001"})
    EXPECT_EQ(file_bytes(dir / kept).size(), 14u) << kept;
}

TEST_F(WriteTest, CopydirCopiesTreesWithVariablesLargerThanItsBuffer) {
  std::vector<float> big(2'700'000);  // more than the largest copy buffer (10 MiB)
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<float>(i);
  std::vector<double> medium(20'000, 0.25);  // more than the first buffer (64 KiB)
  const std::vector<testdb::Entry> source = {
      {"/run/metadata/title", testdb::chars("copy me")},
      {"/run/metadata/empty", testdb::ints({})},
      {"/run/d000001/big", testdb::reals(big)},
      {"/run/d000001/medium", testdb::doubles(medium)},
      {"/run/d000001/deeper/ids", testdb::longs({1, 2, 3})},
      {"/run/d000001/to_ids", testdb::link("deeper/ids")},
      {"/elsewhere/x", testdb::ints({7})},
  };
  ASSERT_TRUE(testdb::write_database(dir / "source", source));
  int from = testdb::open_one(dir / "source");
  int to = open("target", WRITEONLY);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  EXPECT_EQ(mirb_copydir(from, "/run", to, "/copy/of/run"), 0);
  EXPECT_EQ(mirb_copydir(from, "/missing", to, "/x"), 1);
  EXPECT_EQ(mirb_close(to), 1);

  testdb::Contents expected;
  for (const auto &[path, value] : testdb::contents_of(source))
    if (path.starts_with("/run/")) expected["/copy/of" + path] = value;
  EXPECT_EQ(testdb::read_database(dir / "target"), expected);
}


// The reader takes paths of at most 64 components; the writer refuses a directory deeper than 63
// levels, so that every variable it writes can be found by its absolute path and nothing it
// writes makes the file unreadable.
TEST_F(WriteTest, DirectoriesDeeperThanTheReaderTakesAreRefused) {
  int h = open("deep", WRITEONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(write_int(h, "first", 1), 1);
  std::string deepest;
  for (int i = 1; i <= 63; ++i) deepest += "/l" + std::to_string(i);
  ASSERT_EQ(mirb_cd(h, deepest.c_str()), 1);
  ASSERT_EQ(write_int(h, "at63", 63), 1);
  const std::string beyond = deepest.substr(1) + "/l64";
  const struct {
    const char *what;
    std::function<int64_t()> call;
  } refused[] = {
      {"cd one level further", [&] { return int64_t{mirb_cd(h, "l64")}; }},
      {"cd through a level further", [&] { return int64_t{mirb_cd(h, "l64/..")}; }},
      {"cd further, from the root", [&] { return int64_t{mirb_cd(h, ("/" + beyond).c_str())}; }},
      {"write one level further", [&] { return write_int(h, "l64/x", 64); }},
      {"write further, from the root", [&] { return write_int(h, ("/" + beyond + "/y").c_str(), 6); }},
  };
  for (const auto &r : refused) {
    EXPECT_EQ(r.call(), -1) << r.what;
    EXPECT_EQ(*_mirb_errno(), 12) << r.what;
  }
  EXPECT_STREQ(mirb_getpwd(h), deepest.c_str());
  EXPECT_EQ(mirb_cd(h, "../new/../l63"), 1);  // creates within the limit
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_EQ(testdb::read_database(dir / "deep"),
            testdb::contents_of({{"/first", testdb::ints({1})}, {deepest + "/at63", testdb::ints({63})}}));
}

// A symbol table's CD entry that climbs out of one deep directory into another must stay within
// the 64 components the reader takes, however short the climb makes it.
TEST_F(WriteTest, ClimbingCdEntriesStayWithinTheReadersComponents) {
  const std::string top = "/" + std::string(63, 'A') + "/" + std::string(63, 'B') + "/" +
                          std::string(63, 'C');
  std::string x = top, y = top;
  for (int i = 1; i <= 59; ++i) {
    x += "/x" + std::to_string(i);
    y += "/y" + std::to_string(i);
  }
  // 59 levels up and 59 down is shorter than the absolute path, but 118 components long.
  EXPECT_EQ(mirb::findpath(x, y), y);
  const std::vector<testdb::Entry> entries = {{x + "/v", testdb::ints({1})},
                                              {y + "/w", testdb::ints({2})}};
  ASSERT_TRUE(testdb::write_database(dir / "climb", entries));
  EXPECT_EQ(testdb::read_database(dir / "climb"), testdb::contents_of(entries));
}

TEST_F(WriteTest, NegativeMaximumSizeIsRefused) {
  int h = open("sized", WRITEONLY);
  ASSERT_GE(h, 0);
  EXPECT_EQ(mirb_setmaxsize(h, -1), -1);
  EXPECT_EQ(*_mirb_errno(), 5);
  ASSERT_EQ(write_int(h, "a", 1), 1);
  ASSERT_EQ(mirb_flush(h), 0);
  ASSERT_EQ(write_int(h, "b", 2), 1);
  EXPECT_EQ(mirb_filenum(h), 0);
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_FALSE(exists(dir / "sized%001"));
}

// Within one handle a tree cannot be copied into itself or into a directory that holds it; into
// a directory beside it, it is copied.
TEST_F(WriteTest, CopydirWithinOneHandle) {
  int h = open("self", WRITEREAD);
  ASSERT_GE(h, 0);
  ASSERT_TRUE(testdb::write_entries(
      h, {{"/src/a", testdb::ints({1})}, {"/src/sub/b", testdb::ints({2, 3})}},
      testdb::FlushEvery::end));
  ASSERT_EQ(mirb_cd(h, "/"), 1);
  for (const char *target : {"/src", "/src/sub", "/src/new/dir", "src/.", "/"}) {
    EXPECT_EQ(mirb_copydir(h, "/src", h, target), 1) << target;
    EXPECT_EQ(*_mirb_errno(), 12) << target;
  }
  EXPECT_EQ(mirb_copydir(h, "/src/sub", h, "/src"), 1);  // the target holds the source
  EXPECT_EQ(mirb_copydir(h, "/src", h, "/copy"), 0);
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_EQ(testdb::read_database(dir / "self"),
            testdb::contents_of({{"/src/a", testdb::ints({1})},
                                 {"/src/sub/b", testdb::ints({2, 3})},
                                 {"/copy/a", testdb::ints({1})},
                                 {"/copy/sub/b", testdb::ints({2, 3})}}));
}

// Within one encrypted handle a read ends the cipher stream of the variable being written, so a
// variable larger than the copy buffer (10 MiB) is copied in one piece: the copy is whole, in the
// handle and after reopening, where it used to stop after the first 10 MiB.
TEST_F(WriteTest, CopydirWithinOneEncryptedHandleCopiesLargeVariablesWhole) {
  const std::string path = dir / "enc";
  const char *const pass = "copy pass";
  constexpr int64_t kCount = 1'500'000;  // R*8: 12 MB
  std::vector<double> values(kCount);
  for (int64_t i = 0; i < kCount; ++i)
    values[static_cast<size_t>(i)] = 0.5 * static_cast<double>(i);
  int h = mirb_open_aes(path.c_str(), WRITEREAD, pass);
  ASSERT_GE(h, 0);
  ASSERT_EQ(mirb_cd(h, "/src"), 1);
  ASSERT_EQ(mirb_write(h, 19, "big", kCount, values.data()), kCount);
  ASSERT_EQ(write_int(h, "small", 7), 1);
  ASSERT_EQ(mirb_copydir(h, "/src", h, "/copy"), 0);
  std::vector<double> back(kCount, -1.0);
  EXPECT_EQ(mirb_read(h, 19, "/copy/big", 0, kCount, back.data()), kCount);
  EXPECT_TRUE(back == values);
  ASSERT_EQ(mirb_close(h), 1);

  std::string name = path;
  char *names[] = {name.data()};
  h = mirb_open_many_aes(names, 1, pass);
  ASSERT_GE(h, 0);
  int type_id = 0;
  int64_t length = 0;
  mirb_query(h, "/copy/big", &type_id, &length);
  EXPECT_EQ(type_id, 10);  // R*8 as stored
  EXPECT_EQ(length, kCount);
  std::fill(back.begin(), back.end(), -1.0);
  EXPECT_EQ(mirb_read(h, 19, "/copy/big", 0, kCount, back.data()), kCount);
  EXPECT_TRUE(back == values);
  int32_t small = 0;
  EXPECT_EQ(mirb_read(h, 12, "/copy/small", 0, 1, &small), 1);
  EXPECT_EQ(small, 7);
  mirb_close(h);
}

}  // namespace

// ---- Writing into a file that cannot grow ---------------------------------------------------

// While it lives, files of this process can grow to `bytes` (SIGXFSZ ignored, so that a write
// beyond fails with EFBIG instead of ending the process), as on a disk that is full.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(int64_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit limited = {static_cast<rlim_t>(bytes), saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    lift();
    signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;
  void lift() { setrlimit(RLIMIT_FSIZE, &saved_); }  // room has been made

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

// Plain and encrypted files alike.
class FullFileTest : public ::testing::TestWithParam<const char *> {
 protected:
  void TearDown() override { free_all_mirb(); }
  const char *pass_phrase() const { return GetParam(); }
  int create(const std::string &name) {
    return mirb_open_aes((dir / name).c_str(), WRITEONLY, pass_phrase());
  }
  // Every variable of the file as a reader finds it (nullopt when it does not open).
  std::optional<testdb::Contents> contents(const std::string &name) {
    std::string path = dir / name;
    char *names[] = {path.data()};
    const int h = mirb_open_many_aes(names, 1, pass_phrase());
    if (h < 0) return std::nullopt;
    testdb::Contents out = testdb::read_database(h);
    mirb_close(h);
    return out;
  }
  // Writes `entry` with its full name. The number of elements written.
  static int64_t put(int h, const testdb::Entry &entry) {
    return mirb_write(h, entry.value.type_id, entry.path.c_str(), entry.value.count(),
                      entry.value.bytes.data());
  }
  std::string copy_of(const std::string &name) {
    const std::vector<unsigned char> bytes = file_bytes(dir / name);
    std::ofstream(dir / (name + ".copy"), std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return name + ".copy";
  }
  TempDir dir;
  // A first table, then more variables written since (one extended by an empty-name write).
  const std::vector<testdb::Entry> flushed = {{"/a/x", testdb::ints({1, 2, 3})},
                                              {"/a/title", testdb::chars("before the flush")}};
  const std::vector<testdb::Entry> later = {{"/b/z", testdb::doubles({0.5, 1.5, 2.5, 3.5})},
                                            {"/a/x", testdb::ints({4, 5, 6, 7})}};
  const int32_t appended[2] = {8, 9};

  // Opens `name`, writes `flushed`, flushes, writes `later` with two more elements appended to the
  // last; the handle. The file's size after the flush is put into *table_end.
  int write_all_but_the_last_table(const std::string &name, int64_t *table_end) {
    const int h = create(name);
    if (h < 0) return h;
    for (const auto &entry : flushed) EXPECT_EQ(put(h, entry), entry.value.count());
    EXPECT_EQ(mirb_flush(h), 0);
    *table_end = mirb_fsize(h);
    for (const auto &entry : later) EXPECT_EQ(put(h, entry), entry.value.count());
    EXPECT_EQ(mirb_write(h, 12, "", 2, appended), 2);
    return h;
  }
  testdb::Contents whole() const {
    testdb::Contents all = testdb::contents_of(flushed);
    for (const auto &entry : later) all[entry.path] = entry.value;
    all["/a/x"] = testdb::ints({4, 5, 6, 7, 8, 9});
    return all;
  }
};

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, FullFileTest, ::testing::Values(nullptr, "secret"),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

TEST_P(FullFileTest, FailedCloseKeepsTheHandleUntilThereIsRoom) {
  int64_t table_end = 0;
  const int h = write_all_but_the_last_table("db", &table_end);
  ASSERT_GE(h, 0);
  {
    FileSizeLimit limit(table_end + 10);
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(mirb_close(h), -1);
      EXPECT_EQ(*_mirb_errno(), 13);
      EXPECT_EQ(mirb_getmode(h), WRITEONLY) << "the handle stays open";
    }
    // Meanwhile the file reads as of its last table.
    EXPECT_EQ(contents(copy_of("db")), testdb::contents_of(flushed));
    limit.lift();
    EXPECT_EQ(mirb_close(h), 1);
  }
  EXPECT_EQ(mirb_getmode(h), -1);
  EXPECT_EQ(contents("db"), whole());
}

TEST_P(FullFileTest, FortranCloseKeepsTheCallersHandleUntilThereIsRoom) {
  int64_t table_end = 0;
  const int h = write_all_but_the_last_table("db", &table_end);
  ASSERT_GE(h, 0);
  int64_t handle = h, ierr = 0;
  {
    FileSizeLimit limit(table_end + 10);
    mirbclose_(&handle, &ierr);
    EXPECT_EQ(ierr, 13);
    EXPECT_EQ(handle, h);
    limit.lift();
    mirbclose_(&handle, &ierr);
  }
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(contents("db"), whole());
  mirbclose_(&handle, &ierr);
  EXPECT_EQ(ierr, 13);
  EXPECT_EQ(handle, -1);
}

TEST_P(FullFileTest, GivingUpReleasesTheHandleAndKeepsTheLastTable) {
  int64_t table_end = 0;
  const int h = write_all_but_the_last_table("db", &table_end);
  const int h2 = write_all_but_the_last_table("db2", &table_end);
  ASSERT_GE(h, 0);
  ASSERT_GE(h2, 0);
  int64_t fortran_handle = h2, ierr = 0;
  {
    FileSizeLimit limit(table_end + 10);
    EXPECT_EQ(mirb_close(h), -1);
    EXPECT_EQ(mirb_abandon(h), 1);
    EXPECT_EQ(mirb_close(h2), -1);
    mirbabandon_(&fortran_handle, &ierr);
  }
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(fortran_handle, -1);
  EXPECT_EQ(mirb_nextopen(-1), -1) << "both slots are free";
  EXPECT_EQ(mirb_abandon(h), -1);
  EXPECT_EQ(*_mirb_errno(), 13);
  EXPECT_EQ(contents("db"), testdb::contents_of(flushed));
  EXPECT_EQ(contents("db2"), testdb::contents_of(flushed));
  // free_all_mirb releases a handle whose close fails as well.
  const int h3 = write_all_but_the_last_table("db3", &table_end);
  {
    FileSizeLimit limit(table_end + 10);
    free_all_mirb();
  }
  EXPECT_EQ(mirb_getmode(h3), -1);
  EXPECT_EQ(contents("db3"), testdb::contents_of(flushed));
}

// A variable too large for the room left: a plain file keeps the elements it took (the result
// says how many), an encrypted one keeps the variable's earlier version; what was written before
// stays, and writing goes on once there is room.
TEST_P(FullFileTest, WriteRefusedForWantOfRoomKeepsWhatTheFileTook) {
  const int h = create("db");
  ASSERT_GE(h, 0);
  std::vector<int32_t> values(100000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i);
  const testdb::Entry small = {"/big", testdb::ints({-1})};
  const testdb::Entry big = {"/big", testdb::ints(values)};
  const testdb::Entry after = {"/after", testdb::chars("written once there was room")};
  ASSERT_EQ(put(h, flushed[0]), 3);
  ASSERT_EQ(put(h, small), 1);
  ASSERT_EQ(mirb_flush(h), 0);
  int64_t written = 0;
  {
    FileSizeLimit limit(mirb_fsize(h) + 200000);
    written = put(h, big);
    EXPECT_EQ(*_mirb_errno(), 5);
    limit.lift();
    EXPECT_EQ(put(h, after), after.value.count());
    EXPECT_EQ(mirb_close(h), 1);
  }
  testdb::Contents expected = testdb::contents_of({flushed[0], small, after});
  if (pass_phrase()) {
    EXPECT_EQ(written, 0);
  } else {
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 100000);
    expected["/big"] = testdb::ints({values.begin(), values.begin() + written});
  }
  EXPECT_EQ(contents("db"), expected);
}

// Elements appended to a variable beyond the room left: the variable keeps a prefix of its
// elements, as many as the file took whole (plain: as the result says). An encrypted one, whose
// cipher stream went on past them, takes no more appends.
TEST_P(FullFileTest, AppendRefusedForWantOfRoomKeepsAPrefix) {
  const int h = create("db");
  ASSERT_GE(h, 0);
  std::vector<int32_t> values(100010);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i);
  ASSERT_EQ(mirb_write(h, 12, "/v", 10, values.data()), 10);
  int64_t appended_now = 0;
  {
    FileSizeLimit limit(mirb_fsize(h) + 200000);
    appended_now = mirb_write(h, 12, "", 100000, values.data() + 10);
    EXPECT_EQ(*_mirb_errno(), 5);
    limit.lift();
    if (pass_phrase()) {
      EXPECT_EQ(appended_now, 0);
      EXPECT_EQ(mirb_write(h, 12, "", 1, values.data()), -1);
      EXPECT_EQ(*_mirb_errno(), 9);
    } else {
      EXPECT_GT(appended_now, 0);
      EXPECT_LT(appended_now, 100000);
    }
    EXPECT_EQ(mirb_close(h), 1);
  }
  const auto read = contents("db");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->count("/v"), 1u);
  const testdb::Value &v = read->at("/v");
  const int64_t kept = v.count();
  if (!pass_phrase()) {
    EXPECT_EQ(kept, 10 + appended_now);
  }
  EXPECT_GE(kept, 10);
  EXPECT_LT(kept, 100010);
  EXPECT_EQ(v, testdb::ints({values.begin(), values.begin() + kept}));
}
