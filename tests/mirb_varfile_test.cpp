// mirb_varfile and mirb_lvarfile: the member file of a family that holds a variable, by its family
// number and its path, while the listings keep giving file number 0.
#include <gtest/gtest.h>

#include <string>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

struct Found {
  int number;
  std::string name;
};

// The answer of mirb_varfile (follow) or mirb_lvarfile, with the name read into a large buffer.
Found varfile(int handle, const char *path, bool follow = true) {
  char name[4096] = "untouched";
  int64_t length = -7;
  const int number = (follow ? mirb_varfile : mirb_lvarfile)(handle, path, name, sizeof name,
                                                             &length);
  if (number >= 0) {
    EXPECT_EQ(length, static_cast<int64_t>(std::string(name).size())) << path;
  }
  return {number, name};
}

class VarFileTest : public ::testing::Test {
 protected:
  // run: /s/a, /s/d, the link /s/to_c (to "c", that is /s/c) and the link /s/lost (to a name
  // that is nowhere); run%001: /s/b; run%002: /s/c and /s/d once more.
  void SetUp() override {
    const int h = mirb_open(base.c_str(), WRITEONLY);
    ASSERT_GE(h, 0);
    const int32_t value = 1;
    ASSERT_EQ(mirb_cd(h, "/s"), 1);
    ASSERT_EQ(mirb_write(h, MIRB_INT, "a", 1, &value), 1);
    ASSERT_EQ(mirb_write(h, MIRB_INT, "d", 1, &value), 1);
    ASSERT_EQ(mirb_write(h, MIRB_LINK, "to_c", 1, "c"), 1);
    ASSERT_EQ(mirb_write(h, MIRB_LINK, "lost", 4, "none"), 4);
    ASSERT_EQ(mirb_nextfile(h), 1);
    ASSERT_EQ(mirb_write(h, MIRB_INT, "b", 1, &value), 1);
    // While writing, the variable just written is in the member being written.
    EXPECT_EQ(varfile(h, "/s/b").number, 1);
    ASSERT_EQ(mirb_nextfile(h), 2);
    ASSERT_EQ(mirb_write(h, MIRB_INT, "c", 1, &value), 1);
    ASSERT_EQ(mirb_write(h, MIRB_INT, "d", 1, &value), 1);
    ASSERT_EQ(mirb_close(h), 1);
  }
  void TearDown() override { free_all_mirb(); }

  testdb::TempDir dir;
  const std::string base = dir / "run";
};

TEST_F(VarFileTest, EachVariableNamesItsMember) {
  const int h = testdb::open_one(base);
  ASSERT_GE(h, 0);
  struct Case {
    const char *path;
    bool follow;
    int number;
    std::string name;
  };
  const Case cases[] = {
      {"/s/a", true, 0, base},
      {"/s/b", true, 1, base + "%001"},
      {"/s/c", true, 2, base + "%002"},
      {"/s/d", true, 2, base + "%002"},  // the entry loaded last wins
      {"/s/to_c", true, 2, base + "%002"},  // the link's target
      {"/s/to_c", false, 0, base},          // the link itself
      {"/s/lost", false, 0, base},
      {"s/./b", true, 1, base + "%001"},  // relative to the root, "." resolved
  };
  for (const Case &c : cases) {
    const Found found = varfile(h, c.path, c.follow);
    EXPECT_EQ(found.number, c.number) << c.path << " follow " << c.follow;
    EXPECT_EQ(found.name, c.name) << c.path << " follow " << c.follow;
  }
  // Relative to the current directory.
  ASSERT_EQ(mirb_cd(h, "/s"), 1);
  EXPECT_EQ(varfile(h, "b").number, 1);
  EXPECT_EQ(varfile(h, "../s/c").number, 2);

  // The listing and mirb_queryvar keep file number 0 for every variable.
  int type_id = 0, file_number = -5;
  int64_t length = 0;
  mirb_queryvar(h, "/s/c", &type_id, &length, &file_number);
  EXPECT_EQ(file_number, 0);
}

TEST_F(VarFileTest, NoVariableLeavesTheOutputsAlone) {
  const int h = testdb::open_one(base);
  ASSERT_GE(h, 0);
  struct Case {
    int handle;
    const char *path;
    bool follow;
    int error;
  };
  const Case cases[] = {
      {h, "/s", true, MIRB_ERR_NOT_FOUND},       // a directory
      {h, "/", true, MIRB_ERR_NOT_FOUND},
      {h, "/s/missing", true, MIRB_ERR_NOT_FOUND},
      {h, "/s/a/below", true, MIRB_ERR_NOT_FOUND},
      {h, "/s/lost", true, MIRB_ERR_NOT_FOUND},  // a link whose target is missing
      {h, "", true, MIRB_ERR_NOT_FOUND},
      {h, nullptr, false, MIRB_ERR_NOT_FOUND},
      {h + 1, "/s/a", true, MIRB_ERR_HANDLE},
      {-1, "/s/a", false, MIRB_ERR_HANDLE},
  };
  for (const Case &c : cases) {
    *_mirb_errno() = 0;
    const Found found = varfile(c.handle, c.path, c.follow);
    EXPECT_EQ(found.number, -1) << (c.path ? c.path : "NULL");
    EXPECT_EQ(*_mirb_errno(), c.error) << (c.path ? c.path : "NULL");
    EXPECT_EQ(found.name, "untouched") << (c.path ? c.path : "NULL");
  }
}

TEST_F(VarFileTest, ANameLongerThanTheBufferIsCutAndItsLengthTold) {
  const int h = testdb::open_one(base);
  ASSERT_GE(h, 0);
  const std::string full = base + "%001";
  int64_t length = 0;
  EXPECT_EQ(mirb_varfile(h, "/s/b", nullptr, 0, &length), 1);  // the length alone
  EXPECT_EQ(length, static_cast<int64_t>(full.size()));
  char small[6] = "xxxxx";
  EXPECT_EQ(mirb_varfile(h, "/s/b", small, 4, nullptr), 1);
  EXPECT_STREQ(small, full.substr(0, 3).c_str());
  EXPECT_EQ(small[4], 'x');  // nothing written past the size given
  EXPECT_EQ(mirb_varfile(h, "/s/b", small, 0, nullptr), 1);  // no room: nothing copied
  EXPECT_STREQ(small, full.substr(0, 3).c_str());
}

TEST_F(VarFileTest, AMemberOpenedOnItsOwnKeepsItsNumber) {
  // A member opened by its own name (its family scan finds only itself).
  const int h = testdb::open_one(base + "%002");
  ASSERT_GE(h, 0);
  EXPECT_EQ(varfile(h, "/s/c").number, 2);
  EXPECT_EQ(varfile(h, "/s/b").number, -1);
}

}  // namespace
