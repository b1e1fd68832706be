// Navigation, listings, queries, reads with conversion, links and the error texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

using testdb::RawFile;
using testdb::TempDir;

namespace {

// One database for all reading tests:
//   /bigidp             I*4 {42}
//   /glstat/time        R*4 100 values 0..99
//   /glstat/big         I*8 {2^40, -2^40, -5}
//   /glstat/<70 x 'n'>  I*4 {70} (stored under its first 63 characters)
//   /nodout/            empty directory
//   /a/l                link "../b/x"      /b/x  I*2 {-2}
//   /a/dirlink          link "/glstat"
//   /a/dangling         link "nowhere"
//   /loop/one -> two -> one
class ReadTest : public ::testing::Test {
 protected:
  // The data records are written first and the symbol table last, because each table entry needs
  // the offset that writing its record returned.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    RawFile f;
    f.header();
    // Position of the link field in the chain head; it can be filled in only by f.link below, once
    // the table's own position is known.
    int64_t pointer = f.head();
    std::vector<float> times(100);
    for (int i = 0; i < 100; ++i) times[static_cast<size_t>(i)] = static_cast<float>(i);
    struct Var {
      std::string dir, name;
      int type;
      int64_t offset, count;
    };
    std::vector<Var> vars;
    auto add = [&](std::string d, std::string n, int type, int64_t off, int64_t count) {
      vars.push_back({std::move(d), std::move(n), type, off, count});
    };
    add("/", "bigidp", 3, f.data_of<int32_t>("bigidp", 3, {42}), 1);
    add("/glstat", "time", 9, f.data_of<float>("time", 9, times), 100);
    // The first two values lie outside the I*4 range and -5 inside it, so one read into I*4 shows
    // both clamping and plain narrowing.
    add("/glstat", "big", 4, f.data_of<int64_t>("big", 4, {int64_t{1} << 40, -(int64_t{1} << 40), -5}), 3);
    std::string long_name(70, 'n');
    add("/glstat", long_name, 3, f.data_of<int32_t>(long_name.substr(0, 63), 3, {70}), 1);
    // A link is a variable of type 11 whose elements are the characters of its target. No
    // terminating null is counted, so "../b/x" has length 6.
    auto link = [&](std::string d, std::string n, std::string target) {
      // d and n are copied, not moved: f.data reads n in the same call, and the order in which
      // arguments are evaluated is not fixed.
      add(d, n, 11, f.data(n, 11, target.data(), target.size()), static_cast<int64_t>(target.size()));
    };
    link("/a", "l", "../b/x");
    link("/a", "dirlink", "/glstat");
    link("/a", "dangling", "nowhere");
    link("/loop", "one", "two");
    link("/loop", "two", "./one");
    add("/b", "x", 2, f.data_of<int16_t>("x", 2, {-2}), 1);
    f.link(pointer, f.begin_table());
    // No variable lives in /nodout, so this entry alone makes the directory exist.
    f.entry_cd("/nodout");
    for (const Var &v : vars) {
      // A variable entry is given no directory, so it belongs to the one named last; repeating the
      // change for each variable keeps the entries independent of the order of vars.
      f.entry_cd(v.dir);
      f.entry_variable(v.name, v.type, v.offset, v.count);
    }
    f.end_table();
    f.save(*dir_ / "db");
  }
  static void TearDownTestSuite() { delete dir_; }

  // Each test gets its own handle, so a directory change in one cannot reach the next. A failed
  // ASSERT here also keeps the test body from running on a bad handle.
  void SetUp() override {
    h = testdb::open_one(*dir_ / "db");
    ASSERT_GE(h, 0);
  }
  void TearDown() override { free_all_mirb(); }

  static TempDir *dir_;
  int h = -1;
};
TempDir *ReadTest::dir_ = nullptr;

TEST_F(ReadTest, ChangeDirectory) {
  EXPECT_STREQ(mirb_getpwd(h), "/");
  EXPECT_EQ(mirb_cd(h, ".."), 1);
  EXPECT_STREQ(mirb_getpwd(h), "/");
  EXPECT_EQ(mirb_cd(h, "glstat"), 1);
  EXPECT_STREQ(mirb_getpwd(h), "/glstat");
  EXPECT_EQ(mirb_cd(h, "../a/../nodout/."), 1);
  EXPECT_STREQ(mirb_getpwd(h), "/nodout");
  // A failed change returns -1 and leaves the working directory alone, which the check after the
  // next failure confirms for both.
  EXPECT_EQ(mirb_cd(h, "/missing"), -1);
  EXPECT_EQ(*_mirb_errno(), 12);
  EXPECT_EQ(mirb_cd(h, "/bigidp"), -1);  // a variable
  EXPECT_STREQ(mirb_getpwd(h), "/nodout");
  EXPECT_EQ(mirb_cd(h, "/a/dirlink"), 1);  // links to directories are followed
  EXPECT_STREQ(mirb_getpwd(h), "/glstat");
  EXPECT_EQ(mirb_cd(h + 7, "/"), -1);
  EXPECT_EQ(*_mirb_errno(), 2);
  // A bad handle yields an empty string rather than null, so the result can be compared directly.
  EXPECT_STREQ(mirb_getpwd(h + 7), "");
}

TEST_F(ReadTest, ListingComesInNameOrderAndEndsWithTheEndEntry) {
  struct Entry {
    std::string name;
    int type;
    int64_t length;
    int file;
  };
  // For a directory the length counts its direct children, such as 3 for /glstat (big, time and
  // the long name), and the file number is -1. The variable bigidp reports its element count and
  // family member 0.
  const std::vector<Entry> expected = {{"a", 0, 3, -1},      {"b", 0, 1, -1}, {"bigidp", 3, 1, 0},
                                       {"glstat", 0, 3, -1}, {"loop", 0, 2, -1},
                                       {"nodout", 0, 0, -1}, {"", -1, -1, -1}};
  MIRBDir *dir = mirb_opendir(h, "/");
  ASSERT_NE(dir, nullptr);
  for (int pass = 0; pass < 2; ++pass) {  // after the end a listing starts a new pass
    for (const Entry &e : expected) {
      // Preset to values that no entry has, so a field that mirb_readdir left unwritten, above all
      // in the end entry, would show.
      char name[64] = "junk";
      int type = 99, file = 99;
      int64_t length = 99;
      mirb_readdir(dir, name, &type, &length, &file);
      EXPECT_EQ(name, e.name);
      EXPECT_EQ(type, e.type) << e.name;
      EXPECT_EQ(length, e.length) << e.name;
      EXPECT_EQ(file, e.file) << e.name;
    }
  }
  mirb_closedir(dir);

  dir = mirb_opendir(h, "/a");
  char name[64];
  int type, file;
  int64_t length;
  mirb_readdir(dir, name, &type, &length, &file);
  EXPECT_STREQ(name, "dangling");
  EXPECT_EQ(type, 11);  // links are listed, not followed
  mirb_closedir(dir);

  dir = mirb_opendir(h, "/nodout");
  mirb_readdir(dir, name, &type, &length, &file);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(type, -1);
  mirb_closedir(dir);

  EXPECT_EQ(mirb_opendir(h, "/bigidp"), nullptr);
  EXPECT_EQ(*_mirb_errno(), 16);
  mirb_closedir(nullptr);
}

TEST_F(ReadTest, Queries) {
  struct Case {
    const char *path;
    int type;
    int64_t length;
    int file;
  };
  const Case cases[] = {
      {"/bigidp", 3, 1, 0},    {"/glstat", 0, 3, -1},   {"/glstat/time", 9, 100, 0},
      {"/missing", -1, 0, -1}, {"/a/l", 2, 1, 0},       {"/a/dangling", -1, 0, -1},
      {"/loop/one", -1, 0, -1}, {"/a/dirlink", 0, 3, -1},
  };
  for (const Case &c : cases) {
    int type = 99, file = 99;
    int64_t length = 99;
    mirb_queryvar(h, c.path, &type, &length, &file);
    EXPECT_EQ(type, c.type) << c.path;
    EXPECT_EQ(length, c.length) << c.path;
    EXPECT_EQ(file, c.file) << c.path;
  }
  int type;
  int64_t length;
  // mirb_lquery describes the link itself, the 6 characters of "../b/x"; mirb_query below follows
  // it to the I*2 variable /b/x.
  mirb_lquery(h, "/a/l", &type, &length);
  EXPECT_EQ(type, 11);
  EXPECT_EQ(length, 6);
  mirb_query(h, "/a/l", &type, &length);
  EXPECT_EQ(type, 2);
  // A component of 70 characters is matched on its first 63.
  mirb_query(h, ("/glstat/" + std::string(70, 'n')).c_str(), &type, &length);
  EXPECT_EQ(type, 3);
}

TEST_F(ReadTest, SlicesAtAndPastTheEnd) {
  float values[10];
  // Only elements 95 to 99 exist, so 10 are asked for and 5 delivered; a start equal to the
  // length, as in the read at 100, gives 0 and not -1.
  EXPECT_EQ(mirb_read(h, 18, "/glstat/time", 95, 10, values), 5);
  EXPECT_EQ(values[0], 95.f);
  EXPECT_EQ(values[4], 99.f);
  EXPECT_EQ(mirb_read(h, 18, "/glstat/time", 100, 10, values), 0);
  EXPECT_EQ(mirb_read(h, 18, "/glstat/time", 0, 0, values), 0);
  EXPECT_EQ(mirb_read(h, 18, "/glstat", 0, 1, values), 0);  // a directory has length 0
  EXPECT_EQ(mirb_cd(h, "/glstat"), 1);
  double wide[3];
  EXPECT_EQ(mirb_read(h, 19, "time", 97, 3, wide), 3);  // relative path, R*4 -> R*8
  EXPECT_EQ(wide[2], 99.0);
}

TEST_F(ReadTest, ConversionsOnRead) {
  int32_t narrow[3];
  EXPECT_EQ(mirb_read(h, 12, "/glstat/big", 0, 3, narrow), 3);
  // 2^40 is 1099511627776, above INT32_MAX (2147483647), so it is clamped to the nearest limit;
  // keeping just the low 32 bits would give 0.
  EXPECT_EQ(narrow[0], INT32_MAX);
  EXPECT_EQ(narrow[1], INT32_MIN);
  EXPECT_EQ(narrow[2], -5);
  int32_t wide = 0;
  EXPECT_EQ(mirb_read(h, 3, "/b/x", 0, 1, &wide), 1);
  EXPECT_EQ(wide, -2);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // A real/integer mismatch returns 0 with error 4, while the unknown type at the end of this test
  // returns -1 with error 10. A caller that looks for negative results alone misses the mismatch.
  EXPECT_EQ(mirb_read(h, 18, "bigidp", 0, 1, narrow), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "VIRAR Error: cannot convert between real and integer types\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: reading varaible //bigidp from MIRB file db:       Real/Integer mismatch\n");
  EXPECT_EQ(*_mirb_errno(), 4);

  // An I*4 read as a link would copy 4 bytes into each 1-byte element: refused.
  char guarded[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(mirb_read(h, 11, "/bigidp", 0, 1, guarded), 0);
  EXPECT_EQ(*_mirb_errno(), 4);
  EXPECT_EQ(guarded[1], 'b');

  EXPECT_EQ(mirb_read(h, 23, "/bigidp", 0, 1, narrow), -1);  // no type 23
  EXPECT_EQ(*_mirb_errno(), 10);
}

TEST_F(ReadTest, Links) {
  int16_t value = 0;
  EXPECT_EQ(mirb_read(h, 13, "/a/l", 0, 1, &value), 1);
  EXPECT_EQ(value, -2);
  char text[7] = {};
  // Seven zeroed bytes for six characters: the read delivers no terminator, so the spare byte ends
  // the string for EXPECT_STREQ.
  EXPECT_EQ(mirb_lread(h, 11, "/a/l", 0, 6, text), 6);
  EXPECT_STREQ(text, "../b/x");
  float time = 0;
  EXPECT_EQ(mirb_read(h, 18, "/a/dirlink/time", 3, 1, &time), 1);
  EXPECT_EQ(time, 3.f);
  EXPECT_EQ(mirb_read(h, 13, "/a/dangling", 0, 1, &value), -1);
  EXPECT_EQ(*_mirb_errno(), 14);
  EXPECT_EQ(mirb_read(h, 13, "/loop/one", 0, 1, &value), -1);  // a loop ends, it does not hang
  EXPECT_EQ(*_mirb_errno(), 14);
}

TEST_F(ReadTest, PerrorPrintsTheTextAndClearsTheNumber) {
  float value;
  EXPECT_EQ(mirb_read(h, 18, "/nothing", 0, 1, &value), -1);
  testing::internal::CaptureStderr();
  mirb_perror("x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "x : Attempt to read on non-existant variable\n");
  // Printing resets the number to 0, so each case below stores its own number before it calls
  // mirb_perror.
  EXPECT_EQ(*_mirb_errno(), 0);
  *_mirb_errno() = 99;
  testing::internal::CaptureStderr();
  mirb_perror("y");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "y : Unknown error 99\n");
  // The directory-change text joins its pieces without a blank; the texts after it keep their
  // numbers.
  *_mirb_errno() = 12;
  testing::internal::CaptureStderr();
  mirb_perror("z");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "z : Illegal directory change\nMost likely a component in the specified path"
            "already exists as a\n variable\n");
  *_mirb_errno() = 13;
  testing::internal::CaptureStderr();
  mirb_perror("z");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "z : Error closing file\n");
}

TEST_F(ReadTest, DiagnosticsFollowTheReportLevel) {
  float value;
  testing::internal::CaptureStderr();
  mirb_read(h, 18, "/nothing", 0, 1, &value);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  mirb_setreportlevel(1);
  testing::internal::CaptureStderr();
  mirb_read(h, 18, "/nothing", 0, 1, &value);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "mirb_read: variable /nothing not found while reading file \n CWD=/\n");
}

TEST_F(ReadTest, SizesAndNames) {
  // 4 + 400 + 24 + 4 + 6 + 7 + 7 + 3 + 5 + 2 bytes of elements
  EXPECT_EQ(mirb_totalmemory(h), 462);
  EXPECT_EQ(mirb_filenum(h), 0);
  EXPECT_EQ(mirb_fsize(h), 0);  // nothing read yet: no file open
  float value;
  mirb_read(h, 18, "/glstat/time", 0, 1, &value);
  EXPECT_EQ(mirb_fsize(h), static_cast<int64_t>(std::filesystem::file_size(*dir_ / "db")));
  int count = 10;
  // The three children of /glstat are added to the 10 already in count, giving 13. The call also
  // moves the working directory to /glstat.
  EXPECT_EQ(mirb_util_countdir(h, "/glstat", &count), 13);
  EXPECT_STREQ(mirb_getpwd(h), "/glstat");
  EXPECT_EQ(mirb_util_countdir(h, "/none", &count), -1);
}

TEST_F(ReadTest, VariableReachingBeyondItsFileReturnsWhatIsThere) {
  RawFile f;
  f.header();
  int64_t pointer = f.head();
  int64_t at = f.data_of<int32_t>("v", 3, {1, 2, 3});
  f.link(pointer, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("v", 3, at, 1000);  // claims far more elements than the file holds
  f.end_table();
  TempDir dir;
  f.save(dir / "short");
  int s = testdb::open_one(dir / "short");
  ASSERT_GE(s, 0);
  // The whole I*4 elements from the first (behind the record's 8-byte length, command, type id,
  // name length and the name "v") to the end of the file: the three, then the table's bytes.
  const int64_t present = (f.size() - (at + 8 + 1 + 1 + 1 + 1)) / 4;
  std::vector<int32_t> values(1000);
  // A short read returns the count delivered yet also sets error 4, so a positive result does not
  // mean that the whole request was met.
  EXPECT_EQ(mirb_read(s, 12, "/v", 0, 1000, values.data()), present);
  // Only the first three elements have known values; those behind them are table bytes read as
  // integers.
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(*_mirb_errno(), 4);
  std::vector<int64_t> converted(1000);
  // The limit is counted in stored I*4 elements, so widening to I*8 delivers the same number as
  // the direct read.
  EXPECT_EQ(mirb_read(s, 14, "/v", 0, 1000, converted.data()), present);
  EXPECT_EQ(converted[2], 3);
}

}  // namespace
