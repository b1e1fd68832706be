// index.h -- the index part of a handle: the merged directory tree of all its member files, the
// current directory, the type registry, and the open listings (the names live in names.h).
//
// Every function of the index (tree.h, types.h, listings.h) takes this part, never the whole
// handle record.
#ifndef MIRB_INDEX_INDEX_H
#define MIRB_INDEX_INDEX_H

#include <array>
#include <vector>

#include "mirb/index/tree.h"
#include "mirb/index/types.h"

struct MIRBDir;

namespace mirb {

struct MIRBIndex {
  MIRBTable *root = nullptr;
  MIRBTable *cwd = nullptr;
  // The type registry: its name tree, its records by id (every read asks by id) and the number
  // of types made.
  MIRBType *type_name_root = nullptr;
  std::array<MIRBType *, 256> type_by_id{};
  int type_count = 0;
  std::vector<MIRBDir *> listings;  // open listings of the tree (listings.h)
};

// Clears the index: a fresh root named "/" as the current directory, no types yet.
void init_index(MIRBIndex *index);
// Frees the tree and the types, and ends every listing.
void free_index(MIRBIndex *index);
// Frees variables already on disk (not dirty) and directories left empty below `node` (not the
// root, not the current directory).
void PruneSymbols(MIRBIndex *index, MIRBTable *node);

}  // namespace mirb

#endif
