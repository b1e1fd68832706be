// index_entries_test.cpp -- what the loader takes from a table's VARIABLE entries, and reads by
// type id through the handle's type registry.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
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

// State directories are filled one after another, mostly under the names of the one before, in
// its order. Directories that follow it exactly, skip some of its names, add others, come in
// another order, repeat a name, hold a name to cut, or are entered again by a later table all
// read back as the entries say, in name order.
TEST_F(IndexEntriesTest, DirectoriesFilledLikeThePreviousOneKeepEveryEntry) {
  testdb::RawFile f;
  f.header();
  const int64_t head = f.head();
  f.cd("/");
  // DATA records of one I*4 element each, by value. A reader finds the elements after a name as
  // long as the variable's, so the record of the name to cut carries the name as cut.
  const std::string long_name(64, 'z');
  const std::string cut_name = long_name.substr(0, 63);
  std::map<int, int64_t> data;
  for (int v : {1, 2, 3, 4, 11, 12, 13, 14, 22, 24, 31, 32, 33, 41, 42, 51, 52, 53, 71, 72, 73, 81})
    data[v] = f.data_of<int32_t>(v == 72 ? cut_name : "v", 3, {v});
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> tables[] = {
      {{"/d1", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}},
       {"/d2", {{"a", 11}, {"b", 12}, {"c", 13}, {"d", 14}}},
       {"/d3", {{"b", 22}, {"d", 24}}},
       {"/d4", {{"b", 31}, {"c", 32}, {"d", 33}}},
       {"/d5", {{"d", 41}, {"b", 42}}},
       {"/d6", {{"b", 51}, {"b", 52}, {"c", 53}}},
       {"/d7", {{"b", 71}, {long_name, 72}, {"c", 73}}}},
      {{"/d2", {{"a", 81}}}}};
  int64_t next = head;
  for (const auto &table : tables) {
    f.link(next, f.begin_table());
    for (const auto &[directory, entries] : table) {
      f.entry_cd(directory);
      for (const auto &[name, value] : entries) f.entry_variable(name, 3, data[value], 1);
    }
    next = f.end_table();
  }
  const std::string path = dir / "db";
  f.save(path);

  const std::optional<testdb::Contents> read = testdb::read_database(path);
  ASSERT_TRUE(read.has_value());
  const testdb::Contents expected = {
      {"/d1/a", testdb::ints({1})},  {"/d1/b", testdb::ints({2})},  {"/d1/c", testdb::ints({3})},
      {"/d1/d", testdb::ints({4})},  {"/d2/a", testdb::ints({81})}, {"/d2/b", testdb::ints({12})},
      {"/d2/c", testdb::ints({13})}, {"/d2/d", testdb::ints({14})}, {"/d3/b", testdb::ints({22})},
      {"/d3/d", testdb::ints({24})}, {"/d4/b", testdb::ints({31})}, {"/d4/c", testdb::ints({32})},
      {"/d4/d", testdb::ints({33})}, {"/d5/b", testdb::ints({42})}, {"/d5/d", testdb::ints({41})},
      {"/d6/b", testdb::ints({52})}, {"/d6/c", testdb::ints({53})},
      {"/d7/b", testdb::ints({71})}, {"/d7/c", testdb::ints({73})},
      {"/d7/" + cut_name, testdb::ints({72})}};
  EXPECT_EQ(*read, expected);

  const int h = testdb::open_one(path);
  ASSERT_GE(h, 0);
  EXPECT_EQ(testdb::listed_names(h, "/d5"), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(testdb::listed_names(h, "/d6"), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(testdb::listed_names(h, "/d7"), (std::vector<std::string>{"b", "c", cut_name}));
  mirb_close(h);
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
