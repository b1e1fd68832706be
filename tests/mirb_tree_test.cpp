// The in-memory tree and type registry of a handle: path lookup, creation rules, paths, and the
// lookups of types by name and id.
#include <gtest/gtest.h>

#include <string>

#include "mirb/handle.h"
#include "mirb/mirb.h"

namespace mirb {
namespace {

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMIRBFile(&file);
    mirb_createbasictypes(&file);
    i4 = file.FindType(&file, "I*4");
    r4 = file.FindType(&file, "R*4");
  }
  void TearDown() override {
    MIRBTableFree(&file, file.root);
    MIRBFreeTypes(&file);
  }
  MIRBTable *find(const char *path) { return MIRBFind(&file, path, nullptr, 0, 0); }

  MIRBFile file;
  MIRBType *i4 = nullptr, *r4 = nullptr;
};

TEST_F(TreeTest, PathLookup) {
  MIRBTable *b = file.CreateDir(&file, "/b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(find("/"), file.root);
  EXPECT_EQ(find(".."), file.root);
  EXPECT_EQ(find("a/../b"), nullptr);  // a does not exist
  ASSERT_NE(file.CreateDir(&file, "/a"), nullptr);
  EXPECT_EQ(find("a/../b"), b);
  EXPECT_EQ(find("./b/."), b);
  EXPECT_EQ(find(""), nullptr);
  EXPECT_EQ(find(nullptr), nullptr);
  EXPECT_EQ(find(std::string(kPathMax, 'x').c_str()), nullptr);

  std::string long_name(70, 'q');
  MIRBTable *v = file.CreateVar(&file, i4, ("/a/" + long_name).c_str());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v->name()), long_name.substr(0, 63));
  EXPECT_EQ(find(("/a/" + long_name.substr(0, 63) + "zzz").c_str()), v);
}

TEST_F(TreeTest, CreationRules) {
  MIRBTable *x = file.CreateVar(&file, i4, "/d/x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(file.CreateVar(&file, i4, "/d/x"), x);        // same type: the same variable
  EXPECT_EQ(file.CreateVar(&file, r4, "/d/x"), nullptr);  // another type
  EXPECT_EQ(file.CreateVar(&file, i4, "/d"), nullptr);    // a directory
  EXPECT_EQ(file.CreateVar(&file, i4, "/d/x/y"), nullptr);  // below a variable
  EXPECT_EQ(file.CreateVar2(&file, "int", "/d/z"), file.CreateVar(&file, i4, "/d/z"));
  EXPECT_EQ(file.CreateVar2(&file, "no such type", "/d/w"), nullptr);

  MIRBTable *d = find("/d");
  EXPECT_EQ(file.ChangeDir(&file, "/d", 0), d);
  EXPECT_EQ(file.ChangeDir(&file, "x", 0), nullptr);  // a variable: the directory stays
  EXPECT_EQ(file.cwd, d);
  EXPECT_EQ(file.ChangeDir(&file, "new/deeper", 0), nullptr);
  ASSERT_NE(file.ChangeDir(&file, "new/deeper", 1), nullptr);
  EXPECT_STREQ(file.GetCWD(&file), "/d/new/deeper");
}

TEST_F(TreeTest, ChildrenAreEnumeratedInNameOrder) {
  for (const char *name : {"b", "a", "c"}) ASSERT_NE(file.CreateVar(&file, i4, name), nullptr);
  std::string order;
  for (const MIRBTable *child : children_of(file.root)) order += child->name();
  EXPECT_EQ(order, "abc");
}

TEST_F(TreeTest, PathsAndFreeing) {
  MIRBTable *c = file.CreateVar(&file, i4, "/a/b/c");
  EXPECT_STREQ(MIRBGetPath(&file, c), "/a/b/c");
  EXPECT_STREQ(MIRBGetPath(&file, file.root), "/");
  EXPECT_EQ(MIRBGetPath(&file, nullptr), nullptr);
  testing::internal::CaptureStdout();
  file.PrintTable(&file, find("/a"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "/a/b/c\n/a/b/\n/a/\n");
  file.TableFree(&file, find("/a/b"));
  EXPECT_EQ(find("/a/b/c"), nullptr);
  EXPECT_EQ(child_count(find("/a")), 0);
}

TEST_F(TreeTest, TypesByNameAndId) {
  MIRBType *by_alias = file.FindType(&file, "int");
  EXPECT_EQ(by_alias, i4);
  EXPECT_EQ(file.FindTypeByID(&file, 12), i4);
  EXPECT_EQ(file.FindTypeByID(&file, 3), i4);
  EXPECT_EQ(file.FindType(&file, "double precision"), file.FindTypeByID(&file, 10));
  EXPECT_STREQ(file.FindTypeByID(&file, 11)->name, "LINK");
  EXPECT_EQ(file.FindTypeByID(&file, 23), nullptr);
  EXPECT_EQ(file.FindTypeByID(&file, 0), nullptr);
  EXPECT_EQ(file.FindType(&file, "I*16"), nullptr);
  const struct {
    int id;
    const char *name;
    int size;
  } bases[] = {{1, "I*1", 1}, {2, "I*2", 2}, {4, "I*8", 8}, {5, "U*1", 1}, {8, "U*8", 8},
               {9, "R*4", 4}, {14, "I*8", 8}, {17, "U*8", 8}, {20, "I*8", 8}, {21, "R*8", 8}};
  for (const auto &b : bases) {
    MIRBType *t = file.FindTypeByID(&file, b.id);
    ASSERT_NE(t, nullptr) << b.id;
    EXPECT_STREQ(t->name, b.name) << b.id;
    EXPECT_EQ(t->size, b.size) << b.id;
  }
  mirb_createbasictypes(&file);  // a registry that has types is left alone
  EXPECT_EQ(file.type_count, kTypeCount);
}

TEST(TypeIdTables, MatchThePublishedTables) {
  const int sizes[] = {0, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 1, 4, 2, 8, 4, 2, 8, 4, 8, 8, 8, 8, 0};
  const int kinds[] = {0, 12, 12, 12, 12, 15, 15, 15, 15, 18, 18, 0,
                       12, 12, 12, 15, 15, 15, 18, 18, 12, 18, 18, 0};
  for (int id = 0; id <= 23; ++id) {
    EXPECT_EQ(mirb_util_id2size(id), sizes[id]) << id;
    EXPECT_EQ(mirb_util_id2kind(id), kinds[id]) << id;
  }
  EXPECT_EQ(mirb_util_id2size(-1), 0);
  const int db2sg[][2] = {{4, 3}, {8, 7}, {10, 9}, {14, 12}, {17, 15}, {19, 18},
                          {22, 21}, {20, 20}, {21, 21}, {3, 3}, {0, 0}};
  for (const auto &pair : db2sg) EXPECT_EQ(mirb_util_db2sg(pair[0]), pair[1]) << pair[0];
}

}  // namespace
}  // namespace mirb
