// Directory listings over the lifetime of their handle: closing the handle or a flush that
// frees written entries ends a listing instead of leaving it on freed memory; and a directory
// of a million entries lists in full, in name order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "mirb/mirb_fortran.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_dir.h"

using testdb::TempDir;

namespace {

struct Listed {
  std::string name;
  int type_id;
  int64_t length;
  int file_number;
  friend bool operator==(const Listed &, const Listed &) = default;
};

Listed next(MIRBDir *listing) {
  char name[64] = "untouched";
  Listed entry{"", 0, 0, 0};
  mirb_readdir(listing, name, &entry.type_id, &entry.length, &entry.file_number);
  entry.name = name;
  return entry;
}

const Listed kEnd{"", -1, -1, -1};

class ListingTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  TempDir dir;
};

TEST_F(ListingTest, ClosingTheHandleEndsItsListings) {
  ASSERT_TRUE(testdb::write_database(
      dir / "db", {{"/a/x", testdb::ints({1})}, {"/a/y", testdb::ints({2})}, {"/b", testdb::ints({3})}}));
  int h = testdb::open_one(dir / "db");
  ASSERT_GE(h, 0);
  MIRBDir *listing = mirb_opendir(h, "/a");
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(next(listing), (Listed{"x", 3, 1, 0}));
  int64_t handle = h, ierr = -1;
  const int64_t directory = mirb_opendir_c_(&handle, "/", &ierr);
  ASSERT_GE(directory, 1);
  ASSERT_EQ(mirb_close(h), 1);

  EXPECT_EQ(next(listing), kEnd);
  // The slot and the pooled nodes are taken again by the next open; the listing stays ended.
  ASSERT_EQ(testdb::open_one(dir / "db"), h);
  EXPECT_EQ(next(listing), kEnd);
  mirb_closedir(listing);

  char name[MIRB_FORTRAN_NAME_SIZE] = "untouched";
  int64_t name_length = -1, type_id = 0, length = 0, file_number = 0;
  mirb_readdir_c_(&directory, name, &name_length, &type_id, &length, &file_number, &ierr);
  EXPECT_EQ(name_length, 0);
  EXPECT_EQ(length, -1);
  mirbclosedir_(&directory, &ierr);
  EXPECT_EQ(ierr, 0);
}

// A flush in WRITEONLY mode frees the entries it has put on disk, and directories left empty
// (not the current one): their listings end; a listing of the current directory goes on safely.
TEST_F(ListingTest, FlushInWriteOnlyModeEndsListingsOfFreedEntries) {
  int h = mirb_open((dir / "db").c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  ASSERT_TRUE(testdb::write_entries(h,
                                    {{"/gone/x", testdb::ints({1})},
                                     {"/gone/y", testdb::ints({2})},
                                     {"/here/z", testdb::ints({3})},
                                     {"/here/w", testdb::ints({4})}},
                                    testdb::FlushEvery::end));
  ASSERT_STREQ(mirb_getpwd(h), "/here");
  MIRBDir *gone = mirb_opendir(h, "/gone");
  MIRBDir *here = mirb_opendir(h, "/here");
  ASSERT_NE(gone, nullptr);
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(next(gone), (Listed{"x", 3, 1, 0}));
  EXPECT_EQ(next(here), (Listed{"w", 3, 1, 0}));
  ASSERT_EQ(mirb_flush(h), 0);
  EXPECT_EQ(next(gone), kEnd);
  EXPECT_EQ(next(here), kEnd);
  // New entries written after the flush list from a fresh pass.
  const int32_t five = 5;
  ASSERT_EQ(mirb_write(h, 12, "v", 1, &five), 1);
  EXPECT_EQ(next(here), (Listed{"v", 3, 1, 0}));
  EXPECT_EQ(next(here), kEnd);
  mirb_closedir(gone);
  mirb_closedir(here);
  EXPECT_EQ(mirb_close(h), 1);
}

// Written by the library, closed, opened again: every entry comes back once, in name order, with
// its length (the sizes are kept small under the sanitizers, whose allocator is slow).
TEST_F(ListingTest, MillionEntryDirectory) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kEntries = 200'000;
#else
  constexpr int kEntries = 1'000'000;
#endif
  int h = mirb_open((dir / "big").c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(mirb_cd(h, "/many"), 1);
  char name[64];
  for (int i = 0; i < kEntries; ++i) {
    // Written in an order other than the names', with lengths 0 to 2.
    const int n = static_cast<int>((static_cast<int64_t>(i) * 7919) % kEntries);
    std::snprintf(name, sizeof name, "v%07d", n);
    const int8_t bytes[2] = {1, 2};
    ASSERT_EQ(mirb_write(h, 1, name, n % 3, bytes), n % 3);
  }
  ASSERT_EQ(mirb_close(h), 1);

  h = testdb::open_one(dir / "big");
  ASSERT_GE(h, 0);
  int type_id = 0, file_number = 0;
  int64_t length = 0;
  mirb_queryvar(h, "/many", &type_id, &length, &file_number);
  EXPECT_EQ(length, kEntries);
  MIRBDir *listing = mirb_opendir(h, "/many");
  ASSERT_NE(listing, nullptr);
  int listed = 0;
  for (Listed entry = next(listing); entry.type_id >= 0; entry = next(listing), ++listed) {
    std::snprintf(name, sizeof name, "v%07d", listed);
    if (entry != Listed{name, 1, listed % 3, 0}) {
      ADD_FAILURE() << "entry " << listed << " is " << entry.name;
      break;
    }
  }
  EXPECT_EQ(listed, kEntries);
  mirb_closedir(listing);
}

}  // namespace
