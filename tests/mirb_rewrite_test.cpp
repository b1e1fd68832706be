// Rewriting elements in place: plain and encrypted files, the block boundaries of the cipher
// stream, variables in older family members and variables still open, and the refusals.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

using testdb::file_bytes;
using testdb::TempDir;

namespace {

std::vector<int32_t> counting(int32_t first, size_t n) {
  std::vector<int32_t> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

// Every test runs on a plain file and on one written under a pass phrase.
class RewriteTest : public ::testing::TestWithParam<const char *> {
 protected:
  void TearDown() override { free_all_mirb(); }
  const char *pass() const { return GetParam(); }
  std::string path(const std::string &name) const { return dir / name; }
  int open(const std::string &name, int mode) {
    return mirb_open_aes(path(name).c_str(), mode, pass());
  }
  int open_read(const std::string &name) {
    std::string copy = path(name);
    char *names[] = {copy.data()};
    return mirb_open_many_aes(names, 1, pass());
  }
  static std::vector<int32_t> read_ints(int h, const char *name) {
    int type = 0;
    int64_t length = 0;
    mirb_query(h, name, &type, &length);
    std::vector<int32_t> v(static_cast<size_t>(length > 0 ? length : 0));
    if (mirb_read(h, 12, name, 0, length, v.data()) != length) v.clear();
    return v;
  }
  static int64_t write_ints(int h, const char *name, const std::vector<int32_t> &v) {
    return mirb_write(h, 12, name, static_cast<int64_t>(v.size()), v.data());
  }
  TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(Files, RewriteTest, ::testing::Values("", "pass phrase"),
                         [](const auto &info) { return *info.param ? "Encrypted" : "Plain"; });

// Rewrites of x (10 elements, 40 bytes: two cipher blocks and an 8-byte final block) and of a long
// variable that takes several chunks to encipher again; every other element keeps its value.
TEST_P(RewriteTest, OverwritesOnlyTheGivenElements) {
  int h = open("db", WRITEREAD);
  ASSERT_GE(h, 0);
  std::vector<int32_t> x = counting(1, 10), big = counting(0, 40003);
  const std::vector<int32_t> before = {-1, -2}, after = {-3};
  ASSERT_EQ(write_ints(h, "before", before), 2);
  ASSERT_EQ(write_ints(h, "/d/x", x), 10);
  ASSERT_EQ(write_ints(h, "/d/big", big), 40003);
  ASSERT_EQ(write_ints(h, "after", after), 1);

  struct Case {
    const char *name;
    int64_t offset, count, rewritten;
  };
  const Case cases[] = {
      {"/d/x", 2, 3, 3},      // elements 3 to 5, inside block 0 and into block 1
      {"/d/x", 3, 1, 1},      // the last element of block 0
      {"/d/x", 4, 1, 1},      // the first element of block 1
      {"/d/x", 9, 1, 1},      // in the final short block
      {"/d/x", 8, 5, 2},      // cut at the end
      {"/d/x", 10, 1, 0},     // past the end
      {"/d/x", 0, 0, 0},      // nothing
      {"/d/x", 0, 10, 10},    // all of it
      {"/d/big", 5, 2, 2},    // the whole variable enciphered again
      {"/d/big", 20000, 3, 3},  // from a middle chunk on
      {"/d/big", 40002, 1, 1},  // the last element
  };
  int32_t value = 1000;
  for (const Case &c : cases) {
    std::vector<int32_t> &model = std::string(c.name) == "/d/x" ? x : big;
    std::vector<int32_t> data(static_cast<size_t>(c.count));
    for (int32_t &v : data) v = ++value;
    ASSERT_EQ(mirb_rewrite(h, 12, c.name, c.offset, c.count, data.data()), c.rewritten)
        << c.name << " " << c.offset;
    std::copy(data.begin(), data.begin() + c.rewritten, model.begin() + c.offset);
    EXPECT_EQ(read_ints(h, c.name), model) << c.name << " " << c.offset;
  }
  EXPECT_EQ(read_ints(h, "/before"), before);
  EXPECT_EQ(read_ints(h, "/after"), after);
  // The writer goes on at the end of the file.
  ASSERT_EQ(write_ints(h, "/later", {7}), 1);
  ASSERT_EQ(mirb_close(h), 1);

  h = open_read("db");
  ASSERT_GE(h, 0);
  EXPECT_EQ(read_ints(h, "/d/x"), x);
  EXPECT_EQ(read_ints(h, "/d/big"), big);
  EXPECT_EQ(read_ints(h, "/before"), before);
  EXPECT_EQ(read_ints(h, "/after"), after);
  EXPECT_EQ(read_ints(h, "/later"), std::vector<int32_t>{7});
}

// A family continued in READWRITE: the variable lives in the base file while base%001 is written.
TEST_P(RewriteTest, VariableInAnOlderMemberOfTheFamily) {
  int h = open("run", WRITEONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(write_ints(h, "old", counting(1, 20)), 20);
  ASSERT_EQ(mirb_nextfile(h), 1);
  ASSERT_EQ(write_ints(h, "new", {5}), 1);
  ASSERT_EQ(mirb_close(h), 1);

  h = open("run", READWRITE);
  ASSERT_GE(h, 0);
  ASSERT_EQ(mirb_filenum(h), 1);
  const std::vector<int32_t> data = {-7, -8, -9};
  EXPECT_EQ(mirb_rewrite(h, 12, "/old", 14, 3, data.data()), 3);
  ASSERT_EQ(write_ints(h, "more", {6}), 1);
  ASSERT_EQ(mirb_close(h), 1);

  h = open_read("run");
  ASSERT_GE(h, 0);
  std::vector<int32_t> expected = counting(1, 20);
  std::copy(data.begin(), data.end(), expected.begin() + 14);
  EXPECT_EQ(read_ints(h, "/old"), expected);
  EXPECT_EQ(read_ints(h, "/new"), std::vector<int32_t>{5});
  EXPECT_EQ(read_ints(h, "/more"), std::vector<int32_t>{6});
}

// A variable extended by empty-name writes is closed out before its elements are rewritten (in an
// encrypted file the bytes held back go out first); it is then no longer extended.
TEST_P(RewriteTest, VariableStillBeingWrittenIsClosedOutFirst) {
  int h = open("db", WRITEREAD);
  ASSERT_GE(h, 0);
  ASSERT_EQ(write_ints(h, "x", {1, 2, 3}), 3);
  ASSERT_EQ(write_ints(h, "", {4, 5, 6}), 3);
  const std::vector<int32_t> data = {30, 40, 50};
  EXPECT_EQ(mirb_rewrite(h, 12, "x", 2, 3, data.data()), 3);
  EXPECT_EQ(write_ints(h, "", {7}), -1);
  EXPECT_EQ(*_mirb_errno(), 9);
  ASSERT_EQ(mirb_close(h), 1);

  h = open_read("db");
  ASSERT_GE(h, 0);
  EXPECT_EQ(read_ints(h, "/x"), (std::vector<int32_t>{1, 2, 30, 40, 50, 6}));
}

TEST_P(RewriteTest, RefusedWithTheErrorNumbers) {
  int h = open("db", WRITEONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(write_ints(h, "x", {1, 2, 3}), 3);
  ASSERT_EQ(mirb_cd(h, "/dir"), 1);
  ASSERT_EQ(write_ints(h, "y", {4}), 1);
  const int32_t data[3] = {9, 9, 9};
  EXPECT_EQ(mirb_rewrite(h, 12, "/x", 0, 1, data), -1);  // WRITEONLY
  EXPECT_EQ(*_mirb_errno(), 5);
  ASSERT_EQ(mirb_close(h), 1);
  const std::vector<unsigned char> written = file_bytes(path("db"));

  h = open_read("db");
  ASSERT_GE(h, 0);
  EXPECT_EQ(mirb_rewrite(h, 12, "/x", 0, 1, data), -1);  // READONLY
  EXPECT_EQ(*_mirb_errno(), 5);
  ASSERT_EQ(mirb_close(h), 1);

  h = open("db", READWRITE);
  ASSERT_GE(h, 0);
  struct Case {
    int handle;
    const char *path;
    int64_t offset;
    int error;
  };
  const Case cases[] = {
      {h + 1, "/x", 0, 2},    // no such handle
      {h, "/z", 0, 14},       // no such variable
      {h, "/dir", 0, 14},     // a directory
      {h, "/x", -1, 3},       // before the first element
  };
  for (const Case &c : cases) {
    EXPECT_EQ(mirb_rewrite(c.handle, 12, c.path, c.offset, 1, data), -1) << c.path;
    EXPECT_EQ(*_mirb_errno(), c.error) << c.path;
  }
  ASSERT_EQ(mirb_close(h), 1);
  EXPECT_EQ(file_bytes(path("db")), written);
}

// Elements in the other byte order than the caller's would read back as other values: refused.
class RewriteByteOrderTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  TempDir dir;
};

TEST_F(RewriteByteOrderTest, OtherByteOrderIsRefused) {
  testdb::Widths widths;
  widths.little_endian = false;
  testdb::RawFile f(widths);
  f.header();
  const int64_t head = f.head();
  const int64_t x = f.data_of<int32_t>("x", 3, {1, 2, 3});
  f.link(head, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("x", 3, x, 3);
  f.end_table();
  f.save(dir / "db");

  const int h = mirb_open((dir / "db").c_str(), READWRITE);
  ASSERT_GE(h, 0);
  const int32_t data = 9;
  EXPECT_EQ(mirb_rewrite(h, 12, "/x", 1, 1, &data), -1);
  EXPECT_EQ(*_mirb_errno(), 5);
  int32_t values[3] = {};
  EXPECT_EQ(mirb_read(h, 12, "/x", 0, 3, values), 3);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_EQ(file_bytes(dir / "db"), f.bytes());
}

// An index entry whose offset puts the elements before the file's start (here on the chain head,
// at byte 8) or beyond any file position is damage: nothing is written anywhere.
using RewriteDamagedEntryTest = RewriteByteOrderTest;

TEST_F(RewriteDamagedEntryTest, OffsetOutsideAnyFileIsRefused) {
  // "x" with one byte of name: the elements begin 8 + 1 + 1 + 1 + 1 = 12 bytes after the record.
  for (const int64_t offset : {int64_t{-4}, INT64_MAX - 11, INT64_MAX}) {
    testdb::RawFile f;
    f.header();
    const int64_t head = f.head();
    f.data_of<int32_t>("x", 3, {1, 2, 3});
    f.link(head, f.begin_table());
    f.entry_cd("/");
    f.entry_variable("x", 3, offset, 3);
    f.end_table();
    f.save(dir / "db");

    const int h = mirb_open((dir / "db").c_str(), READWRITE);
    ASSERT_GE(h, 0) << offset;
    const int32_t data = 9;
    EXPECT_EQ(mirb_rewrite(h, 12, "/x", 0, 1, &data), -1) << offset;
    EXPECT_EQ(*_mirb_errno(), 4) << offset;
    EXPECT_EQ(mirb_close(h), 1);
    EXPECT_EQ(file_bytes(dir / "db"), f.bytes()) << offset;
  }
}

}  // namespace
