// tree.h -- the in-memory directory tree of a handle: table nodes, their pool, path lookup.
//
// One node per directory or variable. A node is a directory exactly when its type is null; a
// directory's children live in an AVL tree keyed by name, so listings come out in strcmp order.
// Nodes come from a process-wide pool in large blocks, so loading a large index does not call
// the allocator per entry. A node holds a name of up to 13 characters in place; a longer one
// lives in the index's name arena, at its own length.
#ifndef MIRB_TREE_H
#define MIRB_TREE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "mirb/format/path_limits.h"
#include "mirb/index/avl.h"

namespace mirb {

struct MIRBIndex;
struct MIRBMember;
struct MIRBType;

constexpr int kInlineName = 13;   // characters of a name kept in the node itself

struct MIRBTable {
  MIRBType *type;      // null for a directory
  union {
    MIRBMember *member;  // a variable: the file that holds its data
    BTree *children;     // a directory: its entries, null until the first one
  };
  int64_t offset;      // position of the variable's DATA record in its member file
  int64_t length;      // element count
  MIRBTable *parent;   // null only for the root; links the pool's free nodes
  char name_bytes[kInlineName + 1];  // the name, or (longer names) a pointer to it in the arena
  uint8_t dirty;       // not yet in a symbol table on disk
  uint8_t name_length;

  const char *name() const {
    if (name_length <= kInlineName) return name_bytes;
    const char *text;
    std::memcpy(&text, name_bytes, sizeof text);
    return text;
  }
};

// Names longer than a node holds, per handle: carved from blocks at their own length rounded up
// to 8 bytes, with a free list per length, all released with the handle.
class NameArena {
 public:
  char *take(size_t bytes);
  void give_back(char *text, size_t bytes);

 private:
  static constexpr size_t kBlockBytes = 16 * 1024;
  static constexpr size_t kClasses = 64 / 8 + 1;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char *next_ = nullptr;
  size_t left_ = 0;
  char *free_[kClasses] = {};
};

inline bool is_directory(const MIRBTable *node) { return node->type == nullptr; }
// The entries of a directory; null for an empty directory or a variable.
inline BTree *children_of(const MIRBTable *node) {
  return is_directory(node) ? node->children : nullptr;
}

// What a lookup that follows links calls on each link it meets: the link's target, or null. The
// tree holds a link only as a variable of type LINK; its target path is the variable's elements,
// which the layer that reads elements fetches.
class LinkResolver {
 public:
  virtual MIRBTable *resolve(MIRBTable *link) = 0;

 protected:
  ~LinkResolver() = default;
};

// A cleared node from the pool, named `name` (cut to 63 characters); a long name goes into the
// index's arena.
MIRBTable *NewMIRBTable(MIRBIndex *index, const char *name);
// Releases the node pool (end of process).
void free_all_tables();

// Path lookup: walks `path` from the root ("/...") or the current directory, component by
// component ("." stays, ".." climbs, the root's parent is the root). With `create`, missing
// components are made (directories, and a variable of `type` for the last one). With a resolver
// (`follow`), links met on the way, and a final link, are resolved through it; null follows none.
MIRBTable *MIRBFind(MIRBIndex *index, const char *path, MIRBType *type, int create,
                    LinkResolver *follow);

// The tree operations. Those that follow links do so through `links` (null: they follow none).
MIRBTable *MIRBCreateDir(MIRBIndex *index, const char *path, LinkResolver *links);
MIRBTable *MIRBChangeDir(MIRBIndex *index, const char *path, int create, LinkResolver *links);
MIRBTable *MIRBCreateVar(MIRBIndex *index, MIRBType *type, const char *path);
MIRBTable *MIRBCreateVar2(MIRBIndex *index, const char *type_name, const char *path);
MIRBTable *MIRBFindVar(MIRBIndex *index, const char *path, int create, LinkResolver *follow);
void MIRBTableFree(MIRBIndex *index, MIRBTable *node);
char *MIRBGetPath(MIRBIndex *index, MIRBTable *node);
void MIRBPrintTable(MIRBIndex *index, MIRBTable *node);
char *MIRBGetCWD(MIRBIndex *index);

// Number of children of a directory (0 for an empty directory or a variable).
int child_count(const MIRBTable *node);

}  // namespace mirb

#endif
