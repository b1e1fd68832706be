// index.cpp -- making and freeing the index part of a handle.
#include "mirb/index/index.h"

#include "mirb/index/listings.h"

namespace mirb {

void init_index(MIRBIndex *index) {
  *index = MIRBIndex{};
  index->root = NewMIRBTable(index, "/");
  index->cwd = index->root;
}

void free_index(MIRBIndex *index) {
  end_listings(index, nullptr);
  MIRBTableFree(index, index->root);
  MIRBFreeTypes(index);
  *index = MIRBIndex{};
}

}  // namespace mirb
