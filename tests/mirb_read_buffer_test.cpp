// Reads served from the handle's read buffer: slices of variables larger than the buffer (plain
// and encrypted, copied and converted, with element runs across the buffer's edges), converted
// reads too large for the cache, reads of a handle that writes the file it reads, and reads that
// alternate between family members.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const unsigned char kSalt[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};

constexpr int64_t kBig = 100'003;  // R*8 elements: about 12 read buffers

double value_at(int64_t i) { return static_cast<double>(i) * 0.25 - 1000.0; }

// A small variable of 3 bytes, then the big one, so that the big one's elements do not start on
// an 8-byte boundary of the file.
bool write_big(const std::string &path, const char *pass) {
  const int h = pass ? mirb_open_salt(path.c_str(), WRITEONLY, pass, kSalt)
                     : mirb_open(path.c_str(), WRITEONLY);
  if (h < 0) return false;
  std::vector<double> big(kBig);
  for (int64_t i = 0; i < kBig; ++i) big[static_cast<size_t>(i)] = value_at(i);
  const bool written = mirb_write(h, 1, "/c", 3, "abc") == 3 &&
                       mirb_write(h, 19, "/big", kBig, big.data()) == kBig;
  return mirb_close(h) == 1 && written;
}

int open_read_only(const std::string &path, const char *pass) {
  std::string name = path;
  char *names[] = {name.data()};
  return pass ? mirb_open_many_aes(names, 1, pass) : mirb_open_many(names, 1);
}

class ReadBufferTest : public ::testing::TestWithParam<const char *> {
 protected:
  void TearDown() override { free_all_mirb(); }
  testdb::TempDir dir;
};

TEST_P(ReadBufferTest, SlicesOfAVariableLargerThanTheBufferEqualTheValues) {
  const char *pass = GetParam();
  ASSERT_TRUE(write_big(dir / "db", pass));
  const int h = open_read_only(dir / "db", pass);
  ASSERT_GE(h, 0);
  // Offsets and counts around the buffer's 8192-element steps and the variable's end; before
  // every slice the small variable is read, so that the buffer starts at another place.
  const struct {
    int64_t offset, count;
  } slices[] = {{0, 1},         {0, kBig},    {1, 8191},     {8191, 2},      {8190, 16387},
                {12345, 50000}, {kBig - 3, 10}, {kBig - 1, 1}, {40000, 7},   {40003, 24577}};
  for (const auto &slice : slices) {
    for (bool small_first : {true, false}) {
      if (small_first) {
        char text[3] = {};
        ASSERT_EQ(mirb_read(h, 1, "/c", 1, 2, text), 2);
        EXPECT_EQ(std::string(text, 2), "bc");
      }
      const int64_t expected = std::min(slice.count, kBig - slice.offset);
      std::vector<double> doubles(static_cast<size_t>(slice.count), -1.0);
      ASSERT_EQ(mirb_read(h, 19, "/big", slice.offset, slice.count, doubles.data()), expected)
          << slice.offset << " " << slice.count;
      std::vector<float> floats(static_cast<size_t>(slice.count), -1.0f);  // converted
      ASSERT_EQ(mirb_read(h, 18, "/big", slice.offset, slice.count, floats.data()), expected);
      for (int64_t i = 0; i < expected; ++i) {
        ASSERT_EQ(doubles[static_cast<size_t>(i)], value_at(slice.offset + i))
            << "offset " << slice.offset << " element " << i;
        ASSERT_EQ(floats[static_cast<size_t>(i)], static_cast<float>(value_at(slice.offset + i)))
            << "offset " << slice.offset << " element " << i;
      }
    }
  }
  mirb_close(h);
}

// Converted outputs of 8 MiB and more are stored around the cache, through a small staging
// buffer: every element arrives, at any alignment of the caller's buffer, and nothing after it is
// touched.
TEST_P(ReadBufferTest, ConvertedReadsLargerThanTheCacheEqualTheValues) {
  const char *pass = GetParam();
  constexpr int64_t kCount = 1'200'007;  // R*4 elements: 9.6 MB as doubles
  {
    const int h = pass ? mirb_open_salt((dir / "db").c_str(), WRITEONLY, pass, kSalt)
                       : mirb_open((dir / "db").c_str(), WRITEONLY);
    ASSERT_GE(h, 0);
    std::vector<float> values(kCount);
    for (int64_t i = 0; i < kCount; ++i)
      values[static_cast<size_t>(i)] = static_cast<float>(value_at(i));
    ASSERT_EQ(mirb_write(h, 18, "/r4", kCount, values.data()), kCount);
    ASSERT_EQ(mirb_close(h), 1);
  }
  const int h = open_read_only(dir / "db", pass);
  ASSERT_GE(h, 0);
  const struct {
    int64_t offset, count;
    size_t misalign;  // bytes between a 16-byte boundary and the first element delivered
  } reads[] = {{0, kCount, 0}, {0, kCount, 8}, {3, kCount, 3}, {65'537, 1'100'000, 1}};
  for (const auto &read : reads) {
    const int64_t expected = std::min(read.count, kCount - read.offset);
    std::vector<double> storage(static_cast<size_t>(read.count) + 4);
    unsigned char *const base = reinterpret_cast<unsigned char *>(storage.data());
    std::fill(base, base + storage.size() * sizeof(double), 0xA5);
    unsigned char *const to =
        base + (16 - reinterpret_cast<uintptr_t>(base) % 16) % 16 + read.misalign;
    ASSERT_EQ(mirb_read(h, 19, "/r4", read.offset, read.count, to), expected) << read.offset;
    for (int64_t i = 0; i < expected; ++i) {
      double got;
      std::memcpy(&got, to + i * sizeof(double), sizeof got);
      ASSERT_EQ(got, static_cast<double>(static_cast<float>(value_at(read.offset + i))))
          << "offset " << read.offset << " element " << i;
    }
    unsigned char *const after = to + expected * sizeof(double);
    EXPECT_TRUE(std::all_of(after, base + storage.size() * sizeof(double),
                            [](unsigned char c) { return c == 0xA5; }))
        << "bytes after the elements changed, offset " << read.offset;
  }
  mirb_close(h);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, ReadBufferTest,
                         ::testing::Values(nullptr, "read buffer pass"),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

class ReadWhileWritingTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  testdb::TempDir dir;
};

// A handle that writes sees every byte it has written: a rewrite of elements already read, and
// variables appended after the bytes a read has looked at.
TEST_F(ReadWhileWritingTest, ReadsSeeRewritesAndAppendsOfTheSameHandle) {
  for (int mode : {WRITEREAD, READWRITE}) {
    SCOPED_TRACE(mode);
    const std::string path = dir / ("db" + std::to_string(mode));
    if (mode == READWRITE) {
      ASSERT_TRUE(testdb::write_database(path, {}));
    }
    const int h = mirb_open(path.c_str(), mode);
    ASSERT_GE(h, 0);
    const std::vector<int32_t> first = {1, 2, 3, 4, 5};
    ASSERT_EQ(mirb_write(h, 12, "/x", 5, first.data()), 5);
    int32_t got[5] = {};
    ASSERT_EQ(mirb_read(h, 12, "/x", 0, 5, got), 5);
    EXPECT_EQ(std::vector<int32_t>(got, got + 5), first);

    const int32_t changed[2] = {-20, -30};
    ASSERT_EQ(mirb_rewrite(h, 12, "/x", 1, 2, changed), 2);
    ASSERT_EQ(mirb_read(h, 12, "/x", 0, 5, got), 5);
    EXPECT_EQ(std::vector<int32_t>(got, got + 5), std::vector<int32_t>({1, -20, -30, 4, 5}));

    const int64_t wide[3] = {7, 8, 9};
    ASSERT_EQ(mirb_write(h, 14, "/y", 3, wide), 3);
    int32_t narrowed[3] = {};
    ASSERT_EQ(mirb_read(h, 12, "/y", 0, 3, narrowed), 3);
    EXPECT_EQ(std::vector<int32_t>(narrowed, narrowed + 3), std::vector<int32_t>({7, 8, 9}));
    ASSERT_EQ(mirb_read(h, 12, "/x", 3, 2, got), 2);
    EXPECT_EQ(got[0], 4);
    EXPECT_EQ(mirb_close(h), 1);
  }
}

class FamilyReadTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  testdb::TempDir dir;
};

// 80 members, more than a handle keeps open at once: reads that jump between them, forwards,
// backwards and back and forth, each find their member's values.
TEST_F(FamilyReadTest, ReadsAlternatingBetweenManyMembers) {
  constexpr int kMembers = 80;
  std::vector<testdb::Entry> entries;
  for (int i = 0; i < kMembers; ++i)
    entries.push_back({"/d" + std::to_string(i) + "/v",
                       testdb::ints(std::vector<int32_t>(100, i * 1000))});
  // About 400 bytes a variable: a member holds one.
  ASSERT_TRUE(testdb::write_database(dir / "fam", entries, {.max_size = 300}));
  ASSERT_TRUE(std::filesystem::exists(dir / "fam%079"));
  const int h = open_read_only(dir / "fam", nullptr);
  ASSERT_GE(h, 0);
  std::vector<int> order;
  for (int i = 0; i < kMembers; ++i) order.push_back(i);
  for (int i = kMembers - 1; i >= 0; --i) order.push_back(i);
  for (int i = 0; i < kMembers / 2; ++i) {
    order.push_back(i);
    order.push_back(kMembers - 1 - i);
  }
  for (int i : order) {
    int32_t values[2] = {};
    const std::string path = "/d" + std::to_string(i) + "/v";
    ASSERT_EQ(mirb_read(h, 12, path.c_str(), 98, 5, values), 2) << path;
    EXPECT_EQ(values[0], i * 1000) << path;
    EXPECT_EQ(values[1], i * 1000) << path;
  }
  EXPECT_EQ(mirb_close(h), 1);
}

}  // namespace
