// avl_layout.h -- the inside of the AVL tree of avl.h: its nodes, node blocks and enumeration.
//
// Only avl.cpp and the tree's own tests include this; everyone else sees BTree as opaque.
// The tests walk these structures to check the balance, order and count invariants.
#ifndef MIRB_AVL_LAYOUT_H
#define MIRB_AVL_LAYOUT_H

#include <memory>
#include <vector>

#include "mirb/index/avl.h"

namespace mirb {

struct BTNode {
  int balance;  // height(right) - height(left): -1, 0 or +1 between operations
  void *element;
  BTNode *left;
  BTNode *right;  // also links the unused nodes of the free list
};

// The path from the root to the next element of the enumeration in progress. A balanced
// tree of 2^31 elements is at most 45 levels high, so 64 entries never run out.
struct BTEnumeration {
  static constexpr int kMaxDepth = 64;
  BTNode *stack[kMaxDepth];
  int depth;
};

struct BTree {
  int count = 0;
  std::unique_ptr<BTEnumeration> enumeration;  // null when no enumeration runs
  std::vector<std::unique_ptr<BTNode[]>> blocks;
  BTNode *free_nodes = nullptr;
  BTNode *root = nullptr;
  BTCompare compare;
  bool shared_nodes = false;  // nodes from the process-wide pool (blocks stays empty)

  explicit BTree(BTCompare order) : compare(order) {}
};

}  // namespace mirb

#endif
