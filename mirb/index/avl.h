// avl.h -- the balanced (AVL) tree that holds the children of every directory.
//
// Elements are stored by pointer and never owned by the tree; the tree orders them with a
// comparison function compare(item, element) < 0, 0, > 0. Nodes come from blocks owned by
// the tree, so a large directory does not call the allocator per entry. One enumeration at a
// time runs on a tree (BT_enumerate); a second one started on the same tree takes over.
#ifndef MIRB_AVL_H
#define MIRB_AVL_H

namespace mirb {

struct BTree;
using BTCompare = int (*)(const void *item, const void *element);

// An empty tree.
BTree *BT_new(BTCompare compare);
// An empty tree whose nodes come from one process-wide pool instead of blocks of its own, so
// that many small trees leave no partly used blocks behind. Behaves like BT_new otherwise.
BTree *BT_new_shared(BTCompare compare);
// The stored element comparing equal to item; if none: nullptr, and with insert != 0 the item
// is inserted (and the tree rebalanced).
void *BT_lookup(BTree *tree, void *item, int insert);
// Removes the element comparing equal to item; no change when there is none.
void BT_delete(BTree *tree, const void *item);
// Next element in ascending order. *state must be 0 to start; it is 1 while the enumeration
// runs and goes back to 0 when nullptr is returned at the end. An insertion or deletion ends
// the enumeration in progress: its next call returns nullptr.
void *BT_enumerate(BTree *tree, int *state);
// A newly allocated array (free with std::free) of all elements in ascending order; nullptr for
// an empty tree.
void **BT_list(BTree *tree);
int BT_numentries(const BTree *tree);
// All nodes back to the free list, count 0, any enumeration abandoned.
void BT_flush(BTree *tree);
// BT_flush, then release the node blocks and the tree itself (nullptr allowed).
void BT_free(BTree *tree);

}  // namespace mirb

#endif
