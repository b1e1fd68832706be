// avl_test.cpp -- tests of the AVL tree: balance, order and count after inserts and deletes,
// lookups, enumeration, listing, flushing and the growth of the node blocks.
//
// The elements are ints held in a vector that outlives each tree; a checker walks the nodes
// and compares the tree against a std::set model of what it should hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mirb/index/avl.h"
#include "mirb/index/avl_layout.h"

namespace mirb {
namespace {

int compare_ints(const void *item, const void *element) {
  const int a = *static_cast<const int *>(item);
  const int b = *static_cast<const int *>(element);
  return a < b ? -1 : a > b ? 1 : 0;
}

struct TreeDeleter {
  void operator()(BTree *tree) const { BT_free(tree); }
};
using Tree = std::unique_ptr<BTree, TreeDeleter>;

Tree new_tree() { return Tree(BT_new(compare_ints)); }

int value_of(const void *element) { return *static_cast<const int *>(element); }

// Height of the subtree, or -1 with *fault set for a wrong balance factor or an unbalanced
// node; appends the values in order.
int check_subtree(const BTNode *node, std::vector<int> *in_order, std::string *fault) {
  if (!node) return 0;
  const int left = check_subtree(node->left, in_order, fault);
  in_order->push_back(value_of(node->element));
  const int right = check_subtree(node->right, in_order, fault);
  if (left < 0 || right < 0) return -1;
  if (node->balance != right - left || std::abs(right - left) > 1) {
    *fault = "node " + std::to_string(value_of(node->element)) + " has balance " +
             std::to_string(node->balance) + " over subtrees of height " + std::to_string(left) +
             " and " + std::to_string(right);
    return -1;
  }
  return 1 + std::max(left, right);
}

// Balanced, in strictly ascending order, with the model's elements and count.
testing::AssertionResult tree_holds(BTree *tree, const std::set<int> &model) {
  std::vector<int> in_order;
  std::string fault;
  if (check_subtree(tree->root, &in_order, &fault) < 0) return testing::AssertionFailure() << fault;
  if (in_order != std::vector<int>(model.begin(), model.end()))
    return testing::AssertionFailure() << "the elements in order differ from the model";
  if (BT_numentries(tree) != static_cast<int>(model.size()))
    return testing::AssertionFailure() << "count " << BT_numentries(tree) << ", model " << model.size();
  return testing::AssertionSuccess();
}

std::vector<int> enumerate_all(BTree *tree) {
  std::vector<int> seen;
  int state = 0;
  while (void *element = BT_enumerate(tree, &state)) {
    EXPECT_EQ(state, 1);
    seen.push_back(value_of(element));
  }
  EXPECT_EQ(state, 0);
  return seen;
}

std::vector<int> iota_values(int n) {
  std::vector<int> values(n);
  std::iota(values.begin(), values.end(), 0);
  return values;
}

TEST(AvlTree, InsertsInAnyOrderKeepTheTreeBalancedAndOrdered) {
  std::mt19937 random(7);
  const std::vector<int> ascending = iota_values(600);
  std::vector<int> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  std::vector<int> from_both_ends;
  for (int low = 0, high = 599; low <= high; ++low, --high) {
    from_both_ends.push_back(low);
    if (low != high) from_both_ends.push_back(high);
  }
  const std::pair<const char *, std::vector<int>> orders[] = {
      {"ascending", ascending},
      {"descending", std::vector<int>(ascending.rbegin(), ascending.rend())},
      {"shuffled", shuffled},
      {"from both ends", from_both_ends},
  };
  for (const auto &[name, order] : orders) {
    SCOPED_TRACE(name);
    std::vector<int> keys;  // even numbers, so that the odd ones are absent
    for (int v : order) keys.push_back(2 * v);
    Tree tree = new_tree();
    std::set<int> model;
    for (int &key : keys) {
      EXPECT_EQ(BT_lookup(tree.get(), &key, 1), nullptr);
      model.insert(key);
      ASSERT_TRUE(tree_holds(tree.get(), model)) << "after inserting " << key;
    }
    for (int &key : keys) {
      int same_value = key;  // a different item comparing equal finds the stored element
      EXPECT_EQ(BT_lookup(tree.get(), &same_value, 0), &key);
      EXPECT_EQ(BT_lookup(tree.get(), &same_value, 1), &key);
      int absent = key + 1;
      EXPECT_EQ(BT_lookup(tree.get(), &absent, 0), nullptr);
    }
    ASSERT_TRUE(tree_holds(tree.get(), model));
  }
}

TEST(AvlTree, DeletesKeepTheTreeBalancedAndOrdered) {
  std::mt19937 random(11);
  std::vector<int> keys = iota_values(800);
  std::shuffle(keys.begin(), keys.end(), random);
  Tree tree = new_tree();
  std::set<int> model;
  for (int &key : keys) {
    BT_lookup(tree.get(), &key, 1);
    model.insert(key);
  }
  // The root first, several times over: it always has two children here, so its element is
  // taken over from its in-order predecessor.
  for (int i = 0; i < 20; ++i) {
    const BTNode *root = tree->root;
    ASSERT_TRUE(root->left && root->right);
    const int value = value_of(root->element);
    BT_delete(tree.get(), &value);
    model.erase(value);
    ASSERT_TRUE(tree_holds(tree.get(), model)) << "after deleting the root " << value;
  }
  // Then everything in random order, interleaved with deletes of absent values.
  std::vector<int> deletion_order = keys;  // the elements themselves must stay where they are
  std::shuffle(deletion_order.begin(), deletion_order.end(), random);
  for (int key : deletion_order) {
    const int absent = -1 - key;
    BT_delete(tree.get(), &absent);
    BT_delete(tree.get(), &key);
    model.erase(key);
    ASSERT_TRUE(tree_holds(tree.get(), model)) << "after deleting " << key;
  }
  EXPECT_EQ(tree->root, nullptr);
}

TEST(AvlTree, RandomMixOfInsertsDeletesAndLookupsMatchesAModel) {
  std::mt19937 random(3);
  std::vector<int> keys = iota_values(300);
  Tree tree = new_tree();
  std::set<int> model;
  for (int step = 0; step < 6000; ++step) {
    int &key = keys[random() % keys.size()];
    switch (random() % 3) {
      case 0:
        EXPECT_EQ(BT_lookup(tree.get(), &key, 1), model.count(key) ? &key : nullptr);
        model.insert(key);
        break;
      case 1:
        BT_delete(tree.get(), &key);
        model.erase(key);
        break;
      default:
        EXPECT_EQ(BT_lookup(tree.get(), &key, 0), model.count(key) ? &key : nullptr);
    }
    ASSERT_TRUE(tree_holds(tree.get(), model)) << "at step " << step;
  }
}

// Trees on the process-wide pool: two of them changed in turn take and give back nodes of the
// same free list, and each still holds exactly its own elements, also after the other is freed.
TEST(AvlTree, SharedPoolTreesStayIndependent) {
  std::mt19937 random(5);
  std::vector<int> keys = iota_values(500);
  Tree trees[2] = {Tree(BT_new_shared(compare_ints)), Tree(BT_new_shared(compare_ints))};
  std::set<int> models[2];
  for (int step = 0; step < 8000; ++step) {
    const int which = step % 2;
    BTree *tree = trees[which].get();
    int &key = keys[random() % keys.size()];
    if (random() % 3 != 0) {
      EXPECT_EQ(BT_lookup(tree, &key, 1), models[which].count(key) ? &key : nullptr);
      models[which].insert(key);
    } else {
      BT_delete(tree, &key);
      models[which].erase(key);
    }
    ASSERT_TRUE(tree_holds(tree, models[which])) << "tree " << which << " at step " << step;
  }
  EXPECT_TRUE(trees[0]->blocks.empty());
  trees[0].reset();
  ASSERT_TRUE(tree_holds(trees[1].get(), models[1]));
  for (int &key : keys) BT_lookup(trees[1].get(), &key, 1);
  ASSERT_TRUE(tree_holds(trees[1].get(), std::set<int>(keys.begin(), keys.end())));
}

TEST(AvlTree, EnumerationRunsInAscendingOrderAndStartsAgain) {
  std::vector<int> keys = {5, 1, 9, 3, 7, 2, 8};
  Tree tree = new_tree();
  int state = 0;
  EXPECT_EQ(BT_enumerate(tree.get(), &state), nullptr);  // empty tree
  EXPECT_EQ(state, 0);
  for (int &key : keys) BT_lookup(tree.get(), &key, 1);
  const std::vector<int> ascending = {1, 2, 3, 5, 7, 8, 9};
  EXPECT_EQ(enumerate_all(tree.get()), ascending);
  EXPECT_EQ(enumerate_all(tree.get()), ascending);  // a finished enumeration can start again

  // A second enumeration started midway takes over the tree's one enumeration.
  state = 0;
  BT_enumerate(tree.get(), &state);
  BT_enumerate(tree.get(), &state);
  EXPECT_EQ(enumerate_all(tree.get()), ascending);
  EXPECT_EQ(BT_enumerate(tree.get(), &state), nullptr);
  EXPECT_EQ(state, 0);

  // A change of the tree's shape ends an enumeration rather than following stale nodes;
  // a lookup that finds its item changes nothing and the walk goes on.
  state = 0;
  EXPECT_EQ(value_of(BT_enumerate(tree.get(), &state)), 1);
  int present = 3;
  BT_lookup(tree.get(), &present, 1);
  EXPECT_EQ(value_of(BT_enumerate(tree.get(), &state)), 2);
  int extra = 4;
  BT_lookup(tree.get(), &extra, 1);
  EXPECT_EQ(BT_enumerate(tree.get(), &state), nullptr);
  EXPECT_EQ(state, 0);
  state = 0;
  BT_enumerate(tree.get(), &state);
  BT_delete(tree.get(), &extra);
  EXPECT_EQ(BT_enumerate(tree.get(), &state), nullptr);
  EXPECT_EQ(state, 0);
}

TEST(AvlTree, ListHoldsAllElementsInAscendingOrder) {
  Tree tree = new_tree();
  EXPECT_EQ(BT_list(tree.get()), nullptr);
  std::vector<int> keys = {40, 10, 30, 20, 50};
  for (int &key : keys) BT_lookup(tree.get(), &key, 1);
  void **list = BT_list(tree.get());
  ASSERT_NE(list, nullptr);
  std::vector<int> listed;
  for (int i = 0; i < BT_numentries(tree.get()); ++i) listed.push_back(value_of(list[i]));
  std::free(list);
  EXPECT_EQ(listed, (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST(AvlTree, NodesComeFromBlocksThatGrowWithTheTree) {
  // Blocks of max(5, min(1000, count / 2)) nodes: new blocks at the 1st, 6th, 11th, 16th,
  // 23rd and 34th insertion, and 114 blocks for 100000 elements.
  std::vector<int> keys = iota_values(100000);
  Tree tree = new_tree();
  const std::vector<std::pair<int, size_t>> blocks_after = {
      {1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {16, 4}, {22, 4}, {23, 5}, {34, 6}};
  int inserted = 0;
  for (auto [count, blocks] : blocks_after) {
    for (; inserted < count; ++inserted) BT_lookup(tree.get(), &keys[inserted], 1);
    EXPECT_EQ(tree->blocks.size(), blocks) << "after " << count << " insertions";
  }
  for (; inserted < 100000; ++inserted) BT_lookup(tree.get(), &keys[inserted], 1);
  EXPECT_EQ(tree->blocks.size(), 114u);
}

TEST(AvlTree, FlushEmptiesTheTreeAndReusesItsNodes) {
  std::vector<int> keys = iota_values(500);
  Tree tree = new_tree();
  for (int &key : keys) BT_lookup(tree.get(), &key, 1);
  const size_t blocks = tree->blocks.size();
  int state = 0;
  BT_enumerate(tree.get(), &state);

  BT_flush(tree.get());
  ASSERT_TRUE(tree_holds(tree.get(), {}));
  EXPECT_EQ(BT_enumerate(tree.get(), &state), nullptr);  // the enumeration was abandoned
  EXPECT_EQ(state, 0);
  EXPECT_EQ(BT_lookup(tree.get(), &keys[7], 0), nullptr);
  EXPECT_EQ(BT_list(tree.get()), nullptr);

  std::set<int> model;
  for (int i = 499; i >= 0; --i) {
    BT_lookup(tree.get(), &keys[i], 1);
    model.insert(keys[i]);
  }
  ASSERT_TRUE(tree_holds(tree.get(), model));
  EXPECT_EQ(tree->blocks.size(), blocks);  // refilled from the free list alone
  BT_free(nullptr);
}

}  // namespace
}  // namespace mirb
