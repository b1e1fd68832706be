// children_test.cpp -- a directory's entries: name order, lookups and removals whatever the order
// in which entries arrive (ascending, descending, shuffled, alternating), against a std::set
// model; and the place hints of lookups when directories of different layouts alternate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mirb/index/index.h"
#include "mirb/index/listings.h"
#include "mirb/mirb.h"

namespace mirb {
namespace {

class ChildrenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_index(&index);
    mirb_createbasictypes(&index);
    i4 = MIRBFindType(&index, "I*4");
  }
  void TearDown() override { free_index(&index); }
  MIRBTable *find(const std::string &path) { return MIRBFindVar(&index, path.c_str(), 0, nullptr); }
  MIRBTable *create(const std::string &path) { return MIRBCreateVar(&index, i4, path.c_str()); }

  // The directory holds exactly the model's names, listed in strcmp order, each found by name.
  testing::AssertionResult holds(const MIRBTable *dir, const std::set<std::string> &model) {
    std::vector<std::string> listed;
    for (const MIRBTable *child : children_of(dir)) listed.emplace_back(child->name());
    if (listed != std::vector<std::string>(model.begin(), model.end()))
      return testing::AssertionFailure() << "the listing differs from the model";
    if (child_count(dir) != static_cast<int>(model.size()))
      return testing::AssertionFailure() << "count " << child_count(dir);
    for (const std::string &name : model) {
      MIRBTable *found = find("/d/" + name);
      if (!found || name != found->name()) return testing::AssertionFailure() << name << " lost";
    }
    return testing::AssertionSuccess();
  }

  MIRBIndex index;
  MIRBType *i4 = nullptr;
};

std::string name_of(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "v%05d", value);
  return text;
}

TEST_F(ChildrenTest, AnyInsertionOrderListsInNameOrder) {
  const int n = 3000;  // enough for many merges of the entries kept out of order
  std::vector<int> ascending(n);
  for (int i = 0; i < n; ++i) ascending[i] = i;
  std::vector<int> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::vector<int> both_ends;
  for (int i = 0; i < n / 2; ++i) both_ends.insert(both_ends.end(), {i, n - 1 - i});
  const std::vector<std::pair<const char *, std::vector<int>>> orders = {
      {"ascending", ascending},
      {"descending", std::vector<int>(ascending.rbegin(), ascending.rend())},
      {"shuffled", shuffled},
      {"from both ends", both_ends},
  };
  for (const auto &[label, order] : orders) {
    SCOPED_TRACE(label);
    MIRBTable *dir = MIRBCreateDir(&index, "/d", nullptr);
    ASSERT_NE(dir, nullptr);
    std::set<std::string> model;
    int step = 0;
    for (int value : order) {
      const std::string path = "/d/" + name_of(2 * value);  // odd numbers stay absent
      MIRBTable *made = create(path);
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(create(path), made) << "a second entry of " << path;
      EXPECT_EQ(find("/d/" + name_of(2 * value + 1)), nullptr);
      model.insert(name_of(2 * value));
      if (++step % 97 == 0) {
        ASSERT_TRUE(holds(dir, model)) << "after " << step << " entries";
      }
    }
    ASSERT_TRUE(holds(dir, model));
    MIRBTableFree(&index, dir);
  }
}

TEST_F(ChildrenTest, RandomInsertsRemovesAndLookupsMatchAModel) {
  std::mt19937 random(3);
  MIRBTable *dir = MIRBCreateDir(&index, "/d", nullptr);
  std::set<std::string> model;
  for (int step = 0; step < 6000; ++step) {
    const std::string name = name_of(static_cast<int>(random() % 300));
    const std::string path = "/d/" + name;
    switch (random() % 3) {
      case 0:
        ASSERT_NE(create(path), nullptr);
        model.insert(name);
        break;
      case 1:
        MIRBTableFree(&index, find(path));
        model.erase(name);
        break;
      default:
        EXPECT_EQ(find(path) != nullptr, model.count(name) == 1);
    }
    if (step % 50 == 0) {
      ASSERT_TRUE(holds(dir, model)) << "at step " << step;
    }
  }
  ASSERT_TRUE(holds(dir, model));
}

// Lookups first try where the same name was found last. State directories that differ (a name
// more, a name fewer, another name at the same place) must still give each name its own entry.
TEST_F(ChildrenTest, LookupsInDirectoriesOfDifferentLayouts) {
  const std::vector<std::vector<std::string>> states = {
      {"cycle", "energy", "time"},
      {"cycle", "dt", "energy", "time"},  // one more, before the others
      {"cycle", "time"},                  // energy missing
      {"cycle", "enerxy", "time"},        // another name where energy stood
      {"cycle", "energy", "time"},
  };
  for (size_t s = 0; s < states.size(); ++s)
    for (const std::string &name : states[s])
      ASSERT_NE(create("/s" + std::to_string(s) + "/" + name), nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t s = 0; s < states.size(); ++s) {
      ASSERT_NE(MIRBChangeDir(&index, ("/s" + std::to_string(s)).c_str(), 0, nullptr), nullptr);
      for (const char *name : {"cycle", "dt", "energy", "enerxy", "time"}) {
        const bool present =
            std::find(states[s].begin(), states[s].end(), name) != states[s].end();
        MIRBTable *found = find(name);
        ASSERT_EQ(found != nullptr, present) << name << " in state " << s;
        if (found) {
          EXPECT_STREQ(found->name(), name);
          EXPECT_EQ(found->parent, index.cwd);
        }
      }
    }
  }
}

// A pass of a listing runs in name order; an entry added or removed while it runs ends it, and
// the next call begins a new pass over what the directory holds then.
TEST_F(ChildrenTest, ChangesEndAListingPass) {
  MIRBTable *dir = MIRBCreateDir(&index, "/d", nullptr);
  for (const char *name : {"c", "a", "b"}) ASSERT_NE(create(std::string("/d/") + name), nullptr);
  MIRBDir *listing = open_listing(&index, dir);
  ASSERT_NE(listing, nullptr);
  auto next = [&] {
    const MIRBTable *entry = next_entry(listing);
    return entry ? std::string(entry->name()) : std::string("(end)");
  };
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "b");
  ASSERT_NE(create("/d/aa"), nullptr);
  EXPECT_EQ(next(), "(end)");
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "aa");
  MIRBTableFree(&index, find("/d/b"));
  EXPECT_EQ(next(), "(end)");
  std::string pass;
  for (std::string name = next(); name != "(end)"; name = next()) pass += name + " ";
  EXPECT_EQ(pass, "a aa c ");
  close_listing(listing);
}

}  // namespace
}  // namespace mirb
