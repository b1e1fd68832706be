// index_entries_test.cpp -- what the loader takes from a table's VARIABLE entries, and reads by
// type id through the handle's type registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

namespace {

class IndexEntriesTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  testdb::TempDir dir;
};

// An entry whose name is empty or holds a '/' or a NUL names no variable: it is skipped, and the
// entries around it are entered as usual.
TEST_F(IndexEntriesTest, EntriesWithUnusableNamesAreSkipped) {
  testdb::RawFile f;
  f.header();
  const int64_t head = f.head();
  f.cd("/");
  const int64_t a = f.data_of<int32_t>("a", 3, {1});
  const int64_t b = f.data_of<int32_t>("b", 3, {2});
  f.link(head, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("a", 3, a, 1);
  for (const std::string &name : {std::string("x/y"), std::string("/"), std::string("z/"),
                                  std::string("n\0m", 3), std::string(1, '\0'), std::string()})
    f.entry_variable(name, 3, b, 1);
  f.entry_variable("b", 3, b, 1);
  f.end_table();
  const std::string path = dir / "db";
  f.save(path);

  const std::optional<testdb::Contents> read = testdb::read_database(path);
  ASSERT_TRUE(read.has_value());
  const testdb::Contents expected = {{"/a", testdb::ints({1})}, {"/b", testdb::ints({2})}};
  EXPECT_EQ(*read, expected);
}

// A name is the last component of a path in the directory of the latest CD: "." and ".." name
// directories, so entries that use them are skipped like a name taken by a subdirectory; the
// entry read last of a name wins.
TEST_F(IndexEntriesTest, NamesAreTakenAsPathComponents) {
  testdb::RawFile f;
  f.header();
  const int64_t head = f.head();
  f.cd("/s");
  const int64_t one = f.data_of<int32_t>("v", 3, {1});
  const int64_t two = f.data_of<int32_t>("v", 3, {2});
  f.link(head, f.begin_table());
  f.entry_cd("/s/sub");
  f.entry_variable("v", 3, one, 1);
  f.entry_cd("/s");
  for (const char *name : {".", "..", "sub"}) f.entry_variable(name, 3, two, 1);
  f.entry_variable("a", 3, one, 1);
  f.entry_variable("a", 3, two, 1);
  f.end_table();
  const std::string path = dir / "db";
  f.save(path);

  const std::optional<testdb::Contents> read = testdb::read_database(path);
  ASSERT_TRUE(read.has_value());
  const testdb::Contents expected = {{"/s/sub/v", testdb::ints({1})},
                                     {"/s/a", testdb::ints({2})}};
  EXPECT_EQ(*read, expected);
}

// Every type id the registry knows reads through its own type (an alias through its base type);
// any other id is refused before the variable is looked up.
TEST_F(IndexEntriesTest, ReadsByTypeId) {
  const std::string path = dir / "db";
  testdb::write_database(path, {{"/r", testdb::reals({2.5f})}, {"/i", testdb::ints({-7})}});
  const int h = testdb::open_one(path);
  ASSERT_GE(h, 0);

  float f = 0;
  double d = 0;
  int64_t l = 0;
  EXPECT_EQ(mirb_read(h, MIRB_R4, "r", 0, 1, &f), 1);
  EXPECT_EQ(f, 2.5f);
  for (int id : {MIRB_R8, MIRB_DOUBLE, MIRB_REAL, MIRB_DOUBLE_PRECISION}) {
    d = 0;
    EXPECT_EQ(mirb_read(h, id, "r", 0, 1, &d), 1) << id;
    EXPECT_EQ(d, 2.5) << id;
  }
  for (int id : {MIRB_I8, MIRB_LONG, MIRB_INTEGER}) {
    l = 0;
    EXPECT_EQ(mirb_read(h, id, "i", 0, 1, &l), 1) << id;
    EXPECT_EQ(l, -7) << id;
  }
  for (int id : {0, 23, 255, 256, -1}) {
    *_mirb_errno() = 0;
    EXPECT_EQ(mirb_read(h, id, "r", 0, 1, &d), -1) << id;
    EXPECT_EQ(*_mirb_errno(), MIRB_ERR_WRITE_TYPE) << id;
  }
  mirb_close(h);
}

}  // namespace
