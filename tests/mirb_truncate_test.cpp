// Cutting families back to a symbol table's end, reopening them at such a point or in a chosen
// handle slot, and probing whether a file reads as a database.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

using testdb::Contents;
using testdb::contents_of;
using testdb::ints;
using testdb::file_bytes;
using testdb::TempDir;

namespace {

bool exists(const std::string &path) { return std::filesystem::exists(path); }

// Every file of a directory with its bytes.
std::map<std::string, std::vector<unsigned char>> snapshot(const std::string &dir) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = file_bytes(entry.path().string());
  return files;
}

int64_t write_int(int h, const char *name, int32_t value) {
  return mirb_write(h, 12, name, 1, &value);
}

// The family base (/a), base%001 (/b1 in its first table, /b2 in its second), base%002 (/c),
// written under a pass phrase or plain. Records the end of base%001's first table.
class FamilyTest : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    const int h = mirb_open_aes(base().c_str(), WRITEONLY, pass());
    ASSERT_GE(h, 0);
    ASSERT_EQ(write_int(h, "a", 1), 1);
    ASSERT_EQ(mirb_nextfile(h), 1);
    ASSERT_EQ(write_int(h, "b1", 2), 1);
    ASSERT_EQ(mirb_flush(h), 0);
    first_table_end = mirb_fsize(h);
    ASSERT_EQ(write_int(h, "b2", 3), 1);
    ASSERT_EQ(mirb_flush(h), 0);
    ASSERT_EQ(mirb_nextfile(h), 2);
    ASSERT_EQ(write_int(h, "c", 4), 1);
    ASSERT_EQ(mirb_close(h), 1);
  }
  void TearDown() override { free_all_mirb(); }
  const char *pass() const { return GetParam(); }
  std::string base() const { return dir / "base"; }
  std::optional<Contents> contents() {
    std::string name = base();
    char *names[] = {name.data()};
    const int h = mirb_open_many_aes(names, 1, pass());
    if (h < 0) return std::nullopt;
    Contents out = testdb::read_database(h);
    mirb_close(h);
    return out;
  }
  TempDir dir;
  int64_t first_table_end = 0;
};

INSTANTIATE_TEST_SUITE_P(Families, FamilyTest, ::testing::Values("", "pass phrase"),
                         [](const auto &info) { return *info.param ? "Encrypted" : "Plain"; });

TEST_P(FamilyTest, CutAtTheEndOfAMembersFirstTable) {
  // Files beside the family: a later member past a gap goes too; names that only look alike stay.
  for (const char *suffix : {"%010", "%01x", ".old", "%1x0"}) std::ofstream(base() + suffix) << "x";
  const std::vector<unsigned char> base_before = file_bytes(base());
  ASSERT_EQ(mirb_truncate_aes(base().c_str(), 1, first_table_end, pass()), 0);
  EXPECT_EQ(*_mirb_errno(), 0);
  EXPECT_EQ(file_bytes(base()), base_before);
  EXPECT_FALSE(exists(base() + "%002"));
  EXPECT_FALSE(exists(base() + "%010"));
  for (const char *suffix : {"%01x", ".old", "%1x0"})
    EXPECT_TRUE(exists(base() + suffix)) << suffix;
  const std::vector<unsigned char> cut = file_bytes(base() + "%001");
  ASSERT_EQ(static_cast<int64_t>(cut.size()), first_table_end);
  if (!*pass()) {  // the table's `next` field, the last 8 bytes, is 0 again
    EXPECT_EQ(std::vector<unsigned char>(cut.end() - 8, cut.end()), std::vector<unsigned char>(8));
  }
  EXPECT_EQ(mirb_test_aes((base() + "%001").c_str(), pass()), 1);
  EXPECT_EQ(contents(), contents_of({{"/a", ints({1})}, {"/b1", ints({2})}}));
}

// Bad points and names: the error number, and not a byte changed in the directory.
TEST_P(FamilyTest, BadPointsChangeNothing) {
  std::ofstream(dir / "notes.txt") << "plain text, no database at all\n";
  const auto before = snapshot(dir.path());
  const int64_t member_size = static_cast<int64_t>(file_bytes(base() + "%001").size());
  struct Case {
    std::string name;
    int number;
    int64_t length;
    int error;
  };
  std::vector<Case> cases = {
      {dir / "missing", 0, 100, 2},         // no such file
      {base(), 5, 100, 2},                  // no such member
      {base(), 1, member_size + 17, 4},     // beyond the end of the file
      {base(), 1, first_table_end - 1, 6},  // not the end of a record
      {base(), 1, 5, 3},                    // before any record could end
      {base(), 0, -1, 3},                   // not a point at all
      {dir / "notes.txt", 0, 30, 6},        // not a database
  };
  // The end of a plain file's chain head (command 7) is no table end. (An encrypted file's head
  // becomes a command 6 record once a table is linked, and its end is the point before any table.)
  if (!*pass()) cases.push_back({base(), 1, 8 + 17, 6});
  for (const Case &c : cases) {
    EXPECT_EQ(mirb_truncate_aes(c.name.c_str(), c.number, c.length, pass()), -1)
        << c.name << " " << c.number << " " << c.length;
    EXPECT_EQ(*_mirb_errno(), c.error) << c.name << " " << c.number << " " << c.length;
  }
  EXPECT_EQ(mirb_truncate_aes(base().c_str(), 0, 0, pass()), 0);  // no point: nothing to do
  EXPECT_EQ(snapshot(dir.path()), before);
}

// A writer that restarts: the family cut at the recorded point and continued from there.
TEST_P(FamilyTest, WriterRestartsAtARecordedPoint) {
  const int h = mirb_fopen_aes(base().c_str(), 1, first_table_end, WRITEONLY, -1, pass());
  ASSERT_GE(h, 0);
  EXPECT_EQ(mirb_getmode(h), WRITEONLY);
  EXPECT_EQ(mirb_filenum(h), 1);
  ASSERT_EQ(write_int(h, "d", 5), 1);
  ASSERT_EQ(mirb_close(h), 1);
  EXPECT_FALSE(exists(base() + "%002"));
  EXPECT_EQ(contents(), contents_of({{"/a", ints({1})}, {"/b1", ints({2})}, {"/d", ints({5})}}));
}

// Mode 1 without a point deletes the family and starts it anew.
TEST_P(FamilyTest, NoPointStartsAfresh) {
  const int h = mirb_fopen_aes(base().c_str(), 0, 0, WRITEONLY, -1, pass());
  ASSERT_GE(h, 0);
  ASSERT_EQ(write_int(h, "n", 9), 1);
  ASSERT_EQ(mirb_close(h), 1);
  EXPECT_FALSE(exists(base() + "%001"));
  EXPECT_EQ(contents(), contents_of({{"/n", ints({9})}}));
}

TEST_P(FamilyTest, ChosenSlots) {
  const auto before = snapshot(dir.path());
  const int reader = mirb_reopen_aes(base().c_str(), 0, 0, READONLY, pass());
  ASSERT_GE(reader, 0);
  // A slot in use: nothing is cut.
  EXPECT_EQ(mirb_fopen_aes(base().c_str(), 1, first_table_end, WRITEONLY, reader, pass()), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(snapshot(dir.path()), before);
  // A slot beyond the table; WRITEREAD becomes READWRITE and keeps the family.
  const int h = mirb_fopen_aes(base().c_str(), 0, 0, WRITEREAD, 25, pass());
  EXPECT_EQ(h, 25);
  EXPECT_EQ(mirb_getmode(h), READWRITE);
  EXPECT_EQ(mirb_nextopen(reader), 25);
  ASSERT_EQ(write_int(h, "e", 6), 1);
  ASSERT_EQ(mirb_close(h), 1);
  ASSERT_EQ(mirb_close(reader), 1);
  EXPECT_EQ(contents(), contents_of({{"/a", ints({1})},
                                     {"/b1", ints({2})},
                                     {"/b2", ints({3})},
                                     {"/c", ints({4})},
                                     {"/e", ints({6})}}));
}

// What mirb_test says of files that are, or are not, databases.
class ProbeTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  TempDir dir;
};

TEST_F(ProbeTest, DatabasesAndOtherFiles) {
  ASSERT_TRUE(testdb::write_database(dir / "db", {{"/x/y", ints({1, 2})}}));
  ASSERT_TRUE(testdb::write_database(dir / "empty", {}));
  std::ofstream(dir / "text") << "This is a text file of several lines.\nAnd one more.\n";
  const int h = mirb_open_aes((dir / "secret").c_str(), WRITEONLY, "phrase");
  ASSERT_GE(h, 0);
  ASSERT_EQ(mirb_close(h), 1);
  // A chain head that points past the end of the file (no table of it is there), and a table
  // whose length is wrong.
  testdb::RawFile lost;
  lost.header();
  lost.link(lost.head(), 4096);
  lost.save(dir / "lost");
  testdb::RawFile bad_length;
  bad_length.header();
  const int64_t head = bad_length.head(), table = bad_length.begin_table();
  bad_length.link(head, table);
  bad_length.end_table();
  bad_length.patch(table, 9 + 17 + 1, 8);  // one byte more than the empty table holds
  bad_length.save(dir / "bad_length");

  struct Case {
    std::string name;
    const char *pass;
    int expected;
  };
  const Case cases[] = {
      {dir / "db", nullptr, 1},       {dir / "empty", nullptr, 1},
      {dir / "text", nullptr, 0},     {dir / "missing", nullptr, 0},
      {dir / "secret", "phrase", 1},  {dir / "secret", nullptr, 0},
      {dir / "lost", nullptr, 0},     {dir / "bad_length", nullptr, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(mirb_test_aes(c.name.c_str(), c.pass), c.expected) << c.name;
    EXPECT_EQ(*_mirb_errno(), 0);
  }
  EXPECT_EQ(mirb_test((dir / "db").c_str()), 1);
}

// Damage the probe refuses although the loader keeps what it can: a later table's pointer past the
// end of the file, and a table whose end record is not at the end its length gives (a plain
// table's entries ending early at an end record). A table running past the end of the file is
// refused by both, whether its stated end lies just beyond the file or far beyond. The entries
// themselves are not the probe's concern.
TEST_F(ProbeTest, VerdictsOnTheChainAlone) {
  struct Layout {
    int64_t first_table, first_next, second_table, second_next, end;
  };
  struct Case {
    const char *what;
    void (*damage)(testdb::RawFile &, const Layout &);
    int probe;
    bool opens;  // with /a of the first table
  };
  const Case cases[] = {
      {"whole", [](testdb::RawFile &, const Layout &) {}, 1, true},
      {"second pointer past the end",
       [](testdb::RawFile &f, const Layout &l) { f.patch(l.first_next, l.end + 100, 8); }, 0, true},
      {"end record before the stated end",
       [](testdb::RawFile &f, const Layout &l) {
         f.bytes().resize(f.bytes().size() + 17);  // as long as an end record, all zero
         f.patch(l.second_table, l.end + 17 - l.second_table, 8);
       },
       0, true},
      {"stated end just beyond the file",
       [](testdb::RawFile &f, const Layout &l) {
         f.patch(l.second_table, l.end + 5 - l.second_table, 8);
       },
       0, false},
      {"stated end far beyond the file",
       [](testdb::RawFile &f, const Layout &l) {
         f.patch(l.second_table, l.end + 5000 - l.second_table, 8);
       },
       0, false},
      {"unknown type id in an entry",
       [](testdb::RawFile &f, const Layout &l) { f.bytes()[l.second_next - 9 - 8 - 8 - 1] = 99; },
       1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testdb::RawFile f;
    f.header();
    Layout l{};
    const int64_t head_next = f.head();
    const int64_t a = f.data_of<int32_t>("a", 3, {1});
    l.first_table = f.begin_table();
    f.link(head_next, l.first_table);
    f.entry_cd("/");
    f.entry_variable("a", 3, a, 1);
    l.first_next = f.end_table();
    const int64_t b = f.data_of<int32_t>("b", 3, {2});
    l.second_table = f.begin_table();
    f.link(l.first_next, l.second_table);
    f.entry_cd("/");
    f.entry_variable("b", 3, b, 1);
    l.second_next = f.end_table();
    l.end = f.size();
    c.damage(f, l);
    f.save(dir / "db");
    EXPECT_EQ(mirb_test((dir / "db").c_str()), c.probe);
    EXPECT_EQ(*_mirb_errno(), 0);
    const int h = testdb::open_one(dir / "db");
    EXPECT_EQ(h >= 0, c.opens);
    if (h < 0) {
      EXPECT_EQ(*_mirb_errno(), 8);
      continue;
    }
    int type_id;
    int64_t length;
    mirb_query(h, "/a", &type_id, &length);
    EXPECT_EQ(type_id, 3);
    EXPECT_EQ(mirb_close(h), 1);
  }
}

// A chain head pointing past the end of the file leaves no table: the file loads no member.
TEST_F(ProbeTest, HeadPointingPastTheEndLoadsNothing) {
  testdb::RawFile lost;
  lost.header();
  const int64_t head_next = lost.head();
  lost.data_of<int32_t>("a", 3, {1});
  lost.link(head_next, lost.size() + 17);
  lost.save(dir / "lost");
  EXPECT_EQ(mirb_test((dir / "lost").c_str()), 0);
  EXPECT_EQ(testdb::open_one(dir / "lost"), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  // Opened with a sound file, the open goes on with that one.
  ASSERT_TRUE(testdb::write_database(dir / "sound", {{"/x", ints({5})}}));
  std::string lost_name = dir / "lost", sound_name = dir / "sound";
  char *names[] = {lost_name.data(), sound_name.data()};
  const int h = mirb_open_many(names, 2);
  ASSERT_GE(h, 0);
  EXPECT_EQ(testdb::read_database(h), testdb::Contents({{"/x", ints({5})}}));
  EXPECT_EQ(mirb_close(h), 1);
}

}  // namespace
