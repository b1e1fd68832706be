// The in-memory tree and type registry of a handle: path lookup, creation rules, paths, and the
// lookups of types by name and id.
#include <gtest/gtest.h>

#include <string>

#include "mirb/index/index.h"
#include "mirb/mirb.h"

namespace mirb {
namespace {

// Checks the in-memory tree and its type registry directly, without opening a database file. Each
// test gets a fresh index with the basic types registered, then builds entries through the create
// calls and compares the node pointers that later lookups return. Pointer equality is the main
// check: two paths or two type names are the same thing when they yield the same node. Relative
// paths start at the index's current directory, which is the root until a test changes it.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_index(&index);
    mirb_createbasictypes(&index);
    i4 = MIRBFindType(&index, "I*4");
    r4 = MIRBFindType(&index, "R*4");
  }
  void TearDown() override {
    free_index(&index);
  }
  MIRBTable *find(const char *path) { return MIRBFind(&index, path, nullptr, 0, nullptr); }

  MIRBIndex index;
  MIRBType *i4 = nullptr, *r4 = nullptr;
};

TEST_F(TreeTest, PathLookup) {
  MIRBTable *b = MIRBCreateDir(&index, "/b", nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(find("/"), index.root);
  EXPECT_EQ(find(".."), index.root);
  // Every component has to exist, even one that the next ".." leaves again, so the path is not
  // shortened to "b" before the walk.
  EXPECT_EQ(find("a/../b"), nullptr);  // a does not exist
  ASSERT_NE(MIRBCreateDir(&index, "/a", nullptr), nullptr);
  EXPECT_EQ(find("a/../b"), b);
  EXPECT_EQ(find("./b/."), b);
  EXPECT_EQ(find(""), nullptr);
  EXPECT_EQ(find(nullptr), nullptr);
  EXPECT_EQ(find(std::string(kPathMax, 'x').c_str()), nullptr);

  // Names keep 63 characters, and lookup cuts its components the same way: 63 q's plus "zzz" still
  // finds the variable stored from 70 q's.
  std::string long_name(70, 'q');
  MIRBTable *v = MIRBCreateVar(&index, i4, ("/a/" + long_name).c_str());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v->name()), long_name.substr(0, 63));
  EXPECT_EQ(find(("/a/" + long_name.substr(0, 63) + "zzz").c_str()), v);
}

TEST_F(TreeTest, CreationRules) {
  MIRBTable *x = MIRBCreateVar(&index, i4, "/d/x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(MIRBCreateVar(&index, i4, "/d/x"), x);        // same type: the same variable
  EXPECT_EQ(MIRBCreateVar(&index, r4, "/d/x"), nullptr);  // another type
  // Creating /d/x made /d as a directory on the way, so the name is taken.
  EXPECT_EQ(MIRBCreateVar(&index, i4, "/d"), nullptr);    // a directory
  EXPECT_EQ(MIRBCreateVar(&index, i4, "/d/x/y"), nullptr);  // below a variable
  // The two arguments may be evaluated in either order; whichever call runs second gets the
  // variable the first one created.
  EXPECT_EQ(MIRBCreateVar2(&index, "int", "/d/z"), MIRBCreateVar(&index, i4, "/d/z"));
  EXPECT_EQ(MIRBCreateVar2(&index, "no such type", "/d/w"), nullptr);

  MIRBTable *d = find("/d");
  EXPECT_EQ(MIRBChangeDir(&index, "/d", 0, nullptr), d);
  EXPECT_EQ(MIRBChangeDir(&index, "x", 0, nullptr), nullptr);  // a variable: the directory stays
  EXPECT_EQ(index.cwd, d);
  // With 0 as third argument a missing directory is an error; with 1 the whole chain is created.
  // The result /d/new/deeper also shows that the failed changes left /d current.
  EXPECT_EQ(MIRBChangeDir(&index, "new/deeper", 0, nullptr), nullptr);
  ASSERT_NE(MIRBChangeDir(&index, "new/deeper", 1, nullptr), nullptr);
  EXPECT_STREQ(MIRBGetCWD(&index), "/d/new/deeper");
}

TEST_F(TreeTest, ChildrenAreEnumeratedInNameOrder) {
  for (const char *name : {"b", "a", "c"}) ASSERT_NE(MIRBCreateVar(&index, i4, name), nullptr);
  std::string order;
  for (const MIRBTable *child : children_of(index.root)) order += child->name();
  EXPECT_EQ(order, "abc");
}

TEST_F(TreeTest, PathsAndFreeing) {
  MIRBTable *c = MIRBCreateVar(&index, i4, "/a/b/c");
  EXPECT_STREQ(MIRBGetPath(&index, c), "/a/b/c");
  EXPECT_STREQ(MIRBGetPath(&index, index.root), "/");
  EXPECT_EQ(MIRBGetPath(&index, nullptr), nullptr);
  testing::internal::CaptureStdout();
  MIRBPrintTable(&index, find("/a"));
  // Children are printed before their parent, and directories end in a slash.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "/a/b/c\n/a/b/\n/a/\n");
  // Removes the whole subtree and unlinks it from /a, so c must not be dereferenced from here on.
  MIRBTableFree(&index, find("/a/b"));
  EXPECT_EQ(find("/a/b/c"), nullptr);
  EXPECT_EQ(child_count(find("/a")), 0);
}

TEST_F(TreeTest, TypesByNameAndId) {
  MIRBType *by_alias = MIRBFindType(&index, "int");
  EXPECT_EQ(by_alias, i4);
  // Ids 12 and 3 share one type record, whereas other ids may only share name and size.
  EXPECT_EQ(MIRBFindTypeByID(&index, 12), i4);
  EXPECT_EQ(MIRBFindTypeByID(&index, 3), i4);
  EXPECT_EQ(MIRBFindType(&index, "double precision"), MIRBFindTypeByID(&index, 10));
  EXPECT_STREQ(MIRBFindTypeByID(&index, 11)->name, "LINK");
  EXPECT_EQ(MIRBFindTypeByID(&index, 23), nullptr);
  EXPECT_EQ(MIRBFindTypeByID(&index, 0), nullptr);
  EXPECT_EQ(MIRBFindType(&index, "I*16"), nullptr);
  const struct {
    int id;
    const char *name;
    int size;
  } bases[] = {{1, "I*1", 1}, {2, "I*2", 2}, {4, "I*8", 8}, {5, "U*1", 1}, {8, "U*8", 8},
               {9, "R*4", 4}, {14, "I*8", 8}, {17, "U*8", 8}, {20, "I*8", 8}, {21, "R*8", 8}};
  for (const auto &b : bases) {
    MIRBType *t = MIRBFindTypeByID(&index, b.id);
    ASSERT_NE(t, nullptr) << b.id;
    EXPECT_STREQ(t->name, b.name) << b.id;
    EXPECT_EQ(t->size, b.size) << b.id;
  }
  mirb_createbasictypes(&index);  // a registry that has types is left alone
  EXPECT_EQ(index.type_count, kTypeCount);
}

TEST(TypeIdTables, MatchThePublishedTables) {
  // Both arrays are indexed by id: id 14 has size 8 and kind 12. The entries for 0 and 23 lie just
  // outside the valid ids.
  const int sizes[] = {0, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 1, 4, 2, 8, 4, 2, 8, 4, 8, 8, 8, 8, 0};
  const int kinds[] = {0, 12, 12, 12, 12, 15, 15, 15, 15, 18, 18, 0,
                       12, 12, 12, 15, 15, 15, 18, 18, 12, 18, 18, 0};
  for (int id = 0; id <= 23; ++id) {
    EXPECT_EQ(mirb_util_id2size(id), sizes[id]) << id;
    EXPECT_EQ(mirb_util_id2kind(id), kinds[id]) << id;
  }
  EXPECT_EQ(mirb_util_id2size(-1), 0);
  // Pairs of id and expected result. Most 8-byte ids map to the 4-byte id of their kind, such as
  // 10 to 9, but 22 becomes 21 at the same size, and 20 and 21 stay as they are.
  const int db2sg[][2] = {{4, 3}, {8, 7}, {10, 9}, {14, 12}, {17, 15}, {19, 18},
                          {22, 21}, {20, 20}, {21, 21}, {3, 3}, {0, 0}};
  for (const auto &pair : db2sg) EXPECT_EQ(mirb_util_db2sg(pair[0]), pair[1]) << pair[0];
}

}  // namespace
}  // namespace mirb
