// prune.cpp -- PruneSymbols: dropping from the tree what symbol tables have already put on disk.
#include <vector>

#include "mirb/index/index.h"

namespace mirb {

void PruneSymbols(MIRBIndex *index, MIRBTable *node) {
  if (!is_directory(node)) {
    if (!node->dirty) MIRBTableFree(index, node);
    return;
  }
  // Pruning takes entries out of the directory: walk a copy of them.
  const Children now = children_of(node);
  const std::vector<MIRBTable *> children(now.begin(), now.end());
  for (MIRBTable *child : children) PruneSymbols(index, child);
  if (child_count(node) == 0 && node->parent && node != index->cwd) MIRBTableFree(index, node);
}

}  // namespace mirb
