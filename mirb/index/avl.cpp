// avl.cpp -- the AVL tree behind every directory's children.
//
// Owns the tree records, their node blocks and free lists, and the one enumeration per tree.
// Nodes are carved from blocks that grow with the tree (about half its size, 5 to 1000 nodes),
// so filling a directory calls the allocator a few times rather than once per entry. Insertion
// and deletion recurse down one path and rebalance on the way back up, so the recursion is as
// deep as the tree is high.
#include "mirb/index/avl.h"

#include <algorithm>
#include <cstdlib>

#include "mirb/index/avl_layout.h"

namespace mirb {
namespace {

// The pool of the trees made by BT_new_shared: blocks of 4096 nodes, one free list, kept for the
// life of the process.
struct SharedNodes {
  static constexpr int kBlock = 4096;
  std::vector<std::unique_ptr<BTNode[]>> blocks;
  BTNode *free = nullptr;
};

SharedNodes &shared_nodes() {
  static SharedNodes pool;
  return pool;
}

BTNode *new_node(BTree *tree, void *element) {
  if (tree->shared_nodes) {
    SharedNodes &pool = shared_nodes();
    if (!pool.free) {
      pool.blocks.push_back(std::make_unique_for_overwrite<BTNode[]>(SharedNodes::kBlock));
      BTNode *block = pool.blocks.back().get();
      for (int i = 0; i < SharedNodes::kBlock; ++i)
        block[i].right = i + 1 < SharedNodes::kBlock ? &block[i + 1] : nullptr;
      pool.free = block;
    }
    BTNode *node = pool.free;
    pool.free = node->right;
    *node = BTNode{0, element, nullptr, nullptr};
    return node;
  }
  if (!tree->free_nodes) {
    const int size = std::max(5, std::min(1000, tree->count / 2));
    tree->blocks.push_back(std::make_unique_for_overwrite<BTNode[]>(size));
    BTNode *block = tree->blocks.back().get();
    for (int i = 0; i < size; ++i) block[i].right = i + 1 < size ? &block[i + 1] : nullptr;
    tree->free_nodes = block;
  }
  BTNode *node = tree->free_nodes;
  tree->free_nodes = node->right;
  *node = BTNode{0, element, nullptr, nullptr};
  return node;
}

void release_node(BTree *tree, BTNode *node) {
  BTNode *&free_list = tree->shared_nodes ? shared_nodes().free : tree->free_nodes;
  node->right = free_list;
  free_list = node;
}

// The recursive worker of BT_flush: the whole subtree back to the free list.
void BT_free_node(BTree *tree, BTNode *node) {
  if (!node) return;
  BT_free_node(tree, node->left);
  BT_free_node(tree, node->right);
  release_node(tree, node);
}

// General rotations: the balance factors are recomputed for any prior balance of the two
// nodes, so the same rotations serve insertion and deletion.
void rotate_left(BTNode *&top) {
  BTNode *old_top = top;
  BTNode *pivot = old_top->right;
  old_top->right = pivot->left;
  pivot->left = old_top;
  old_top->balance -= 1 + std::max(pivot->balance, 0);
  pivot->balance -= 1 - std::min(old_top->balance, 0);
  top = pivot;
}

void rotate_right(BTNode *&top) {
  BTNode *old_top = top;
  BTNode *pivot = old_top->left;
  old_top->left = pivot->right;
  pivot->right = old_top;
  old_top->balance += 1 - std::min(pivot->balance, 0);
  pivot->balance += 1 + std::max(old_top->balance, 0);
  top = pivot;
}

// Restores the balance of a subtree whose balance factor has reached -2 or +2.
void adjust(BTNode *&top) {
  if (top->balance > 0) {
    if (top->right->balance < 0) rotate_right(top->right);
    rotate_left(top);
  } else {
    if (top->left->balance > 0) rotate_left(top->left);
    rotate_right(top);
  }
}

// One side of `top` (direction -1: left, +1: right) became one level higher. Returns whether
// the subtree `top` itself became higher.
bool grown(BTNode *&top, int direction) {
  top->balance += direction;
  if (top->balance == 0) return false;
  if (top->balance == direction) return true;
  adjust(top);  // a rotation after an insertion restores the previous height
  return false;
}

// One side of `top` (direction -1: left, +1: right) became one level lower. Returns whether
// the subtree `top` itself became lower.
bool shortened(BTNode *&top, int direction) {
  top->balance -= direction;
  if (top->balance == -direction) return false;
  if (top->balance == 0) return true;
  adjust(top);
  return top->balance == 0;  // the new top is level only when the subtree lost a level
}

// Looks `item` up below `top` and inserts it where it is missing. Returns the equal element
// already stored, or nullptr after inserting; *higher tells whether `top` grew a level.
void *insert(BTree *tree, BTNode *&top, void *item, bool *higher) {
  if (!top) {
    top = new_node(tree, item);
    ++tree->count;
    *higher = true;
    return nullptr;
  }
  const int order = tree->compare(item, top->element);
  if (order == 0) {
    *higher = false;
    return top->element;
  }
  const int direction = order < 0 ? -1 : 1;
  void *found = insert(tree, direction < 0 ? top->left : top->right, item, higher);
  if (*higher) *higher = grown(top, direction);
  return found;
}

// Unlinks the node of the largest element below `top`, handing its element to *element.
// Returns whether `top` lost a level.
bool remove_largest(BTree *tree, BTNode *&top, void **element) {
  if (top->right) return remove_largest(tree, top->right, element) && shortened(top, 1);
  BTNode *largest = top;
  *element = largest->element;
  top = largest->left;
  release_node(tree, largest);
  return true;
}

// Removes the element equal to `item` below `top`. Returns whether one was removed; *lower
// tells whether `top` lost a level.
bool remove(BTree *tree, BTNode *&top, const void *item, bool *lower) {
  if (!top) return false;
  const int order = tree->compare(item, top->element);
  if (order != 0) {
    const int direction = order < 0 ? -1 : 1;
    if (!remove(tree, direction < 0 ? top->left : top->right, item, lower)) return false;
    if (*lower) *lower = shortened(top, direction);
    return true;
  }
  --tree->count;
  if (top->left) {
    // The in-order predecessor's element moves up here and its node goes instead.
    *lower = remove_largest(tree, top->left, &top->element) && shortened(top, -1);
  } else {
    BTNode *gone = top;
    top = gone->right;
    release_node(tree, gone);
    *lower = true;
  }
  return true;
}

void push_left_spine(BTEnumeration *walk, BTNode *node) {
  for (; node; node = node->left) walk->stack[walk->depth++] = node;
}

void fill_in_order(const BTNode *node, void **out, int *next) {
  if (!node) return;
  fill_in_order(node->left, out, next);
  out[(*next)++] = node->element;
  fill_in_order(node->right, out, next);
}

}  // namespace

BTree *BT_new(BTCompare compare) { return new BTree(compare); }

BTree *BT_new_shared(BTCompare compare) {
  BTree *tree = new BTree(compare);
  tree->shared_nodes = true;
  return tree;
}

void *BT_lookup(BTree *tree, void *item, int insert_missing) {
  if (insert_missing) {
    bool higher = false;
    const int before = tree->count;
    void *found = insert(tree, tree->root, item, &higher);
    // An enumeration's saved path is not valid across a change of shape.
    if (tree->count != before) tree->enumeration.reset();
    return found;
  }
  for (BTNode *node = tree->root; node;) {
    const int order = tree->compare(item, node->element);
    if (order == 0) return node->element;
    node = order < 0 ? node->left : node->right;
  }
  return nullptr;
}

void BT_delete(BTree *tree, const void *item) {
  bool lower = false;
  if (remove(tree, tree->root, item, &lower)) tree->enumeration.reset();
}

void *BT_enumerate(BTree *tree, int *state) {
  if (*state == 0) {
    // Starting: a new walk from the smallest element, taking over any walk in progress.
    tree->enumeration = std::make_unique<BTEnumeration>();
    push_left_spine(tree->enumeration.get(), tree->root);
    *state = 1;
  }
  BTEnumeration *walk = tree->enumeration.get();
  if (!walk || walk->depth == 0) {
    // The end, or a walk that was abandoned by a flush or a change of the tree.
    tree->enumeration.reset();
    *state = 0;
    return nullptr;
  }
  BTNode *node = walk->stack[--walk->depth];
  push_left_spine(walk, node->right);
  return node->element;
}

void **BT_list(BTree *tree) {
  if (tree->count == 0) return nullptr;
  void **elements = static_cast<void **>(std::malloc(sizeof(void *) * tree->count));
  if (!elements) return nullptr;
  int next = 0;
  fill_in_order(tree->root, elements, &next);
  return elements;
}

int BT_numentries(const BTree *tree) { return tree->count; }

void BT_flush(BTree *tree) {
  BT_free_node(tree, tree->root);
  tree->root = nullptr;
  tree->count = 0;
  tree->enumeration.reset();
}

void BT_free(BTree *tree) {
  if (!tree) return;
  BT_flush(tree);
  delete tree;
}

}  // namespace mirb
