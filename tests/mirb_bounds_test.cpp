// Bounds on what callers and files can ask of the library: handle slots chosen by the caller,
// element counts that claim more than a file holds, and links that lead round in a circle.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "mirb/mirb_fortran.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

using testdb::TempDir;

namespace {

class BoundsTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  TempDir dir;
};

TEST_F(BoundsTest, ChosenSlotsStayBelowTheLimit) {
  ASSERT_TRUE(testdb::write_database(dir / "db", {{"/x", testdb::ints({1})}}));
  const std::string db = dir / "db";
  for (int slot : {static_cast<int>(MIRB_SLOT_LIMIT), 10'000'000, INT_MAX}) {
    EXPECT_EQ(mirb_fopen(db.c_str(), 0, 0, READONLY, slot), -1) << slot;
    EXPECT_EQ(*_mirb_errno(), 2) << slot;
  }
  EXPECT_EQ(mirb_nextopen(-1), -1);
  const int32_t slot = INT_MAX;
  const int64_t number = 0, length = 0, mode = READONLY;
  int64_t ierr = 0;
  EXPECT_EQ(mirb_fopen_c_(db.c_str(), &number, &length, &mode, &slot, &ierr), -1);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(mirb_fopen(db.c_str(), 0, 0, READONLY, MIRB_SLOT_LIMIT - 1), MIRB_SLOT_LIMIT - 1);
}

// The symbol table claims 2^60 elements of /x (I*4) and 2^40 characters of /d/text, where the file
// holds two and three. Reads beyond the file fail with error 4, and a copy neither allocates for
// the claim nor copies a variable short.
TEST_F(BoundsTest, CountsClaimingMoreThanTheFileHolds) {
  testdb::RawFile f;
  f.header();
  const int64_t head = f.head();
  f.cd("/");
  const int64_t x = f.data_of<int32_t>("x", 3, {1, 2});
  const int64_t text = f.data_of<char>("text", 1, {'a', 'b', 'c'});
  f.link(head, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("x", 3, x, int64_t{1} << 60);
  f.entry_cd("/d");
  f.entry_variable("text", 1, text, int64_t{1} << 40);
  f.end_table();
  f.save(dir / "claims");

  const int h = testdb::open_one(dir / "claims");
  ASSERT_GE(h, 0);
  int32_t values[4] = {};
  EXPECT_EQ(mirb_read(h, 12, "/x", 0, 2, values), 2);
  EXPECT_EQ(values[1], 2);
  for (int64_t offset : {int64_t{1} << 20, (int64_t{1} << 60) - 1}) {
    *_mirb_errno() = 0;
    EXPECT_EQ(mirb_read(h, 12, "/x", offset, 4, values), 0) << offset;
    EXPECT_EQ(*_mirb_errno(), 4) << offset;
  }
  // Converted (I*4 read as 64-bit integers), the claimed count is far beyond any output size.
  std::vector<int64_t> wide(4096, -1);
  *_mirb_errno() = 0;
  EXPECT_LT(mirb_read(h, MIRB_LONG, "/x", 0, int64_t{1} << 60, wide.data()), int64_t{1} << 60);
  EXPECT_EQ(*_mirb_errno(), 4);
  EXPECT_EQ(wide[1], 2);
  EXPECT_GE(mirb_totalmemory(h), int64_t{1} << 62);

  const int target = mirb_open((dir / "copy").c_str(), WRITEONLY);
  ASSERT_GE(target, 0);
  EXPECT_EQ(mirb_copydir(h, "/d", target, "/d"), 1);
  EXPECT_EQ(mirb_copydir(h, "/", target, "/all"), 1);
  EXPECT_EQ(mirb_close(target), 1);
  EXPECT_EQ(testdb::read_database(dir / "copy"), testdb::Contents{});
}

// Links that lead back to themselves end with error 14 wherever they are followed.
TEST_F(BoundsTest, CircularLinksEndWithAnError) {
  ASSERT_TRUE(testdb::write_database(dir / "links", {{"/self", testdb::link("self")},
                                                     {"/a/to_b", testdb::link("/b/to_a")},
                                                     {"/b/to_a", testdb::link("../a/to_b")},
                                                     {"/real/v", testdb::ints({7})}}));
  const int h = testdb::open_one(dir / "links");
  ASSERT_GE(h, 0);
  int32_t value = 0;
  for (const char *path : {"/self", "/a/to_b", "/b/to_a", "/self/v", "/a/to_b/v"}) {
    *_mirb_errno() = 0;
    EXPECT_EQ(mirb_read(h, 12, path, 0, 1, &value), -1) << path;
    EXPECT_EQ(*_mirb_errno(), 14) << path;
    int type_id = 0, file_number = 0;
    int64_t length = 0;
    mirb_queryvar(h, path, &type_id, &length, &file_number);
    EXPECT_EQ(type_id, -1) << path;
  }
  EXPECT_EQ(mirb_cd(h, "/a/to_b"), -1);
  EXPECT_EQ(mirb_opendir(h, "/self"), nullptr);
  char text[16] = {};
  EXPECT_EQ(mirb_lread(h, 1, "/a/to_b", 0, 7, text), 7);  // the link itself reads as its text
  EXPECT_STREQ(text, "/b/to_a");
  EXPECT_EQ(mirb_read(h, 12, "/real/v", 0, 1, &value), 1);
  EXPECT_EQ(value, 7);
}

}  // namespace
