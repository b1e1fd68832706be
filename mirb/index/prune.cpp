// prune.cpp -- PruneSymbols: dropping from the tree what symbol tables have already put on disk.
#include <cstdlib>

#include "mirb/index/index.h"

namespace mirb {

void PruneSymbols(MIRBIndex *index, MIRBTable *node) {
  if (!is_directory(node)) {
    if (!node->dirty) MIRBTableFree(index, node);
    return;
  }
  if (node->children) {
    const int count = BT_numentries(node->children);
    void **children = BT_list(node->children);
    for (int i = 0; children && i < count; ++i)
      PruneSymbols(index, static_cast<MIRBTable *>(children[i]));
    std::free(children);
  }
  if (child_count(node) == 0 && node->parent && node != index->cwd) MIRBTableFree(index, node);
}

}  // namespace mirb
