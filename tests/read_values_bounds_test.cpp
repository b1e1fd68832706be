// The translators' typed reads against lengths that a damaged file makes up: a count that claims
// more than the file holds, or more than a buffer can be, fails the read without allocating for
// the claim, and counts multiplied into buffer sizes never wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"
#include "translate/array_block.h"
#include "translate/read_values.h"

namespace {

constexpr int64_t kHuge = int64_t{1} << 62;

// /s holds five R*4 variables of two elements each; the table claims kHuge elements for each of
// a, b, c, d, and its own length for "ok", which is last in the file.
class ReadBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::RawFile f;
    f.header();
    const int64_t head = f.head();
    f.cd("/s");
    std::vector<int64_t> at;
    for (const char *name : {"a", "b", "c", "d", "ok"})
      at.push_back(f.data_of<float>(name, 9, {1.5f, 2.5f}));
    f.link(head, f.begin_table());
    f.entry_cd("/s");
    int i = 0;
    for (const char *name : {"a", "b", "c", "d"}) f.entry_variable(name, 9, at[i++], kHuge);
    f.entry_variable("ok", 9, at[4], 2);
    f.end_table();
    f.save(dir / "claims");
    handle = testdb::open_one(dir / "claims");
    ASSERT_GE(handle, 0);
    ASSERT_EQ(mirb_cd(handle, "/s"), 1);
  }
  void TearDown() override { free_all_mirb(); }
  testdb::TempDir dir;
  int handle = -1;
};

TEST_F(ReadBoundsTest, ArraysOfClaimedLengthsFailWithoutAllocating) {
  m2t::ArrayBuffer<float> buffer;
  EXPECT_FALSE(m2t::read_array(handle, "a", buffer));
  EXPECT_FALSE(m2t::read_array(handle, "a", kHuge, buffer));
  EXPECT_EQ(buffer.capacity(), 0u);
  m2t::ArrayBuffer<double> wide;
  EXPECT_FALSE(m2t::read_array(handle, "a", INT64_MAX / 2, wide));
  EXPECT_EQ(wide.capacity(), 0u);
  // Read whole, a variable whose length lies beyond its file counts as missing; the others are
  // read as usual.
  ASSERT_TRUE(m2t::read_array(handle, "ok", buffer));
  EXPECT_EQ(buffer.size(), 2u);
}

TEST_F(ReadBoundsTest, ACountTheFileHoldsIsReadWhetherOrNotTheBufferHadRoom) {
  // The two elements of "a" are in the file, whatever its table claims: a read of two gives them
  // into a new buffer as into one that has room from an earlier read, so that what a state reads
  // never depends on which buffer it lands in.
  m2t::ArrayBuffer<float> fresh, grown;
  ASSERT_TRUE(m2t::read_array(handle, "ok", grown));
  for (m2t::ArrayBuffer<float> *buffer : {&fresh, &grown}) {
    ASSERT_TRUE(m2t::read_array(handle, "a", 2, *buffer));
    EXPECT_EQ((*buffer)[0], 1.5f);
    EXPECT_EQ((*buffer)[1], 2.5f);
  }
}

TEST_F(ReadBoundsTest, BlocksOfClaimedLengthsFailWithoutWrapping) {
  m2t::ArrayBlock<float> block({"a", "b", "c", "d"});
  for (int64_t n : {kHuge, kHuge / 2, kHuge / 4}) EXPECT_FALSE(block.read(handle, n)) << n;
  ASSERT_TRUE(block.read(handle, 2));  // the two elements each is given are in the file
  EXPECT_EQ(block[3][0], 1.5f);
  m2t::ArrayBlock<float> held({"ok"});
  ASSERT_TRUE(held.read(handle, 2));
  EXPECT_EQ(held[0][1], 2.5f);
  EXPECT_EQ(held.count(), 2u);
  m2t::ArrayBuffer<float> list;
  EXPECT_EQ(m2t::read_list(handle, "a", list), 0u);
  m2t::read_or_zeros(handle, "ok", 3, list);  // holds 2
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2], 0.0f);
  m2t::read_or_zeros(handle, "a", static_cast<size_t>(kHuge), list);  // more than a buffer holds
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
