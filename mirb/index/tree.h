// tree.h -- the in-memory directory tree of a handle: table nodes, their pool, path lookup.
//
// One node per directory or variable, 32 bytes: a node is a directory exactly when its type is
// null. Nodes refer to each other, to their type, member file and name by 32-bit (type: 16-bit)
// numbers instead of pointers: a node's number finds it in the process-wide pool, a name's number
// its text in the name store (names.h), where every distinct name is kept once. A directory's
// entries are a sorted array of node numbers (children.h), so listings come out in strcmp order
// and a lookup is a binary search; entries that arrive in ascending order are appended.
#ifndef MIRB_TREE_H
#define MIRB_TREE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "mirb/format/path_limits.h"
#include "mirb/index/children.h"
#include "mirb/index/names.h"
#include "mirb/index/types.h"

namespace mirb {

struct MIRBIndex;
struct MIRBMember;
struct MIRBTable;

// The node of a number (0: none) and the number of a node. Nodes live in blocks of kPoolBlock
// aligned to their size, whose first slot holds the block's number: neither direction searches.
constexpr uint32_t kPoolBlock = 1024;
inline MIRBTable *node_at(uint32_t number);
inline uint32_t node_number(const MIRBTable *node);

// A member record's number in a process-wide table of the member records ever named (a record's
// address keeps its number), and the record of a number (0: none).
extern MIRBMember *const *member_records;  // by number
extern uint32_t member_count;              // numbers given so far, 0 included
inline MIRBMember *member_at(uint32_t number) {
  return number < member_count ? member_records[number] : nullptr;
}
uint32_t member_number(const MIRBMember *member);

// A reference kept as the 32-bit number that `at` turns back into the record (0: none) and
// `number_of` gives for a record; reads and assigns like a pointer.
template <typename T, T *(*at)(uint32_t), uint32_t (*number_of)(const T *)>
class NumberRef {
 public:
  NumberRef &operator=(T *record) {
    number_ = record ? number_of(record) : 0;
    return *this;
  }
  operator T *() const { return at(number_); }
  T *operator->() const { return at(number_); }
  T &operator*() const { return *at(number_); }

 private:
  uint32_t number_;
};
using NodeRef = NumberRef<MIRBTable, node_at, node_number>;  // a node's link to another node
using MemberRef = NumberRef<MIRBMember, member_at, member_number>;  // a variable's member file

struct MIRBTable {
  TypeRef type;         // null for a directory
  uint8_t dirty;        // not yet in a symbol table on disk
  uint8_t name_length;
  uint32_t name_number; // the name in the name store
  NodeRef parent;       // null only for the root; links the pool's free nodes
  union {
    MemberRef member;   // a variable: the file that holds its data
    ChildRef children;  // a directory: its entries
  };
  int64_t offset;       // position of the variable's DATA record in its member file
  int64_t length;       // element count

  const char *name() const { return name_text(name_number); }
};
static_assert(sizeof(MIRBTable) == 32, "a node is 32 bytes");

constexpr uintptr_t kPoolBlockBytes = kPoolBlock * sizeof(MIRBTable);
extern MIRBTable *const *node_blocks;  // the pool's blocks by number

inline MIRBTable *node_at(uint32_t number) {
  return number ? node_blocks[number / kPoolBlock] + number % kPoolBlock : nullptr;
}

inline uint32_t node_number(const MIRBTable *node) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(node);
  const uintptr_t block = address & ~(kPoolBlockBytes - 1);
  uint32_t number;
  std::memcpy(&number, reinterpret_cast<const void *>(block), sizeof number);
  return number * kPoolBlock + static_cast<uint32_t>((address - block) / sizeof(MIRBTable));
}

inline bool is_directory(const MIRBTable *node) { return node->type.none(); }

// The entries of a directory in ascending strcmp order of their names; none for a variable or
// an empty directory. Valid until the directory changes.
class Children {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = MIRBTable *;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = MIRBTable *;
    explicit iterator(const uint32_t *at) : at_(at) {}
    MIRBTable *operator*() const { return node_at(*at_); }
    iterator &operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator &other) const { return at_ == other.at_; }

   private:
    const uint32_t *at_;
  };
  Children(const uint32_t *first, uint32_t count) : first_(first), count_(count) {}
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(first_ + count_); }
  uint32_t size() const { return count_; }
  MIRBTable *operator[](uint32_t i) const { return node_at(first_[i]); }

 private:
  const uint32_t *first_;
  uint32_t count_;
};
Children children_of(const MIRBTable *node);

// What a lookup that follows links calls on each link it meets: the link's target, or null. The
// tree holds a link only as a variable of type LINK; its target path is the variable's elements,
// which the layer that reads elements fetches.
class LinkResolver {
 public:
  virtual MIRBTable *resolve(MIRBTable *link) = 0;

 protected:
  ~LinkResolver() = default;
};

// A cleared node from the pool, named `name` (cut to 63 characters).
MIRBTable *NewMIRBTable(MIRBIndex *index, const char *name);
// Releases the node pool, the names and the directories' arrays (end of process).
void free_all_tables();

// The length of `path` when it is one plain component (1 to 63 characters, no '/', neither "."
// nor ".."), else 0.
inline size_t plain_name_length(const char *path) {
  const size_t n = strnlen(path, kNameMax + 1);
  const bool dots = n > 0 && path[0] == '.' && (n == 1 || (n == 2 && path[1] == '.'));
  return n <= static_cast<size_t>(kNameMax) && !dots && !std::memchr(path, '/', n) ? n : 0;
}

// Path lookup: walks `path` from the root ("/...") or the current directory, component by
// component ("." stays, ".." climbs, the root's parent is the root). With `create`, missing
// components are made (directories, and a variable of `type` for the last one). With a resolver
// (`follow`), links met on the way, and a final link, are resolved through it; null follows none.
MIRBTable *MIRBFind(MIRBIndex *index, const char *path, MIRBType *type, int create,
                    LinkResolver *follow);

// The entry of `directory` named `length` characters of `name`, one plain component (1 to 63
// characters, neither "." nor "..", no '/' or NUL among them), made a variable of `type` when the
// directory has none of that name: what MIRBFind with create gives for that name from there, with
// no path to split.
MIRBTable *enter_entry(MIRBTable *directory, const char *name, size_t length, MIRBType *type);

// A new variable of `type` in `directory`, named as the node `like`, for a loader that enters
// a directory's entries in the name order of another directory's: the caller knows that the name
// is above the name of every entry of `directory`, which is not checked.
MIRBTable *append_like(MIRBTable *directory, const MIRBTable *like, MIRBType *type);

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
