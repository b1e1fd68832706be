// types.h -- the per-handle registry of element types.
//
// Each handle holds the same 22 types (11 stored base types and 11 aliases), created in a fixed
// order so that ids count from 1. The registry keeps two plain binary search trees over the same
// records: one ordered by name, one by a scrambled id key. Lookups by an alias's name or id yield
// the record of its base type. Records come from a process-wide pool in blocks of 50.
#ifndef MIRB_TYPES_H
#define MIRB_TYPES_H

#include <cstdint>

namespace mirb {

struct MIRBIndex;

struct MIRBType {
  char name[64];
  uint16_t number;      // the record's place in the pool, from 1; kept while the record is free
  int size;             // element size in bytes, 0 for an alias
  uint8_t id;           // 1 for the first type created in the handle, then 2, 3, ...
  MIRBType *name_left;  // name tree (strcmp order)
  MIRBType *name_right; // also the pool's free link
  MIRBType *alias;      // what lookups return: itself, or an alias's base type
};

// The record of a pool number (0: none). Records live in blocks of kTypeBlock.
constexpr int kTypeBlock = 50;
extern MIRBType *const *type_blocks;  // the pool's blocks by number
inline MIRBType *type_at(uint16_t number) {
  if (number == 0) return nullptr;
  const unsigned place = number - 1u;
  return type_blocks[place / kTypeBlock] + place % kTypeBlock;
}

// A node's type, kept as the record's pool number; reads and assigns like a pointer.
class TypeRef {
 public:
  TypeRef &operator=(MIRBType *type) {
    number_ = type ? type->number : 0;
    return *this;
  }
  operator MIRBType *() const { return type_at(number_); }
  MIRBType *operator->() const { return type_at(number_); }
  bool none() const { return number_ == 0; }

 private:
  uint16_t number_;
};

// Kind of a base type: the first letter of its name ('I', 'U', 'R', or 'L' for LINK).
inline char type_kind(const MIRBType *type) { return type->name[0]; }

enum : int { kLinkTypeId = 11, kTypeCount = 22 };

// The registry operations on the index's types.
MIRBType *MIRBCreateType(MIRBIndex *index, const char *name);
MIRBType *MIRBFindType(MIRBIndex *index, const char *name);
MIRBType *MIRBFindTypeByID(MIRBIndex *index, int id);
void MIRBFreeTypes(MIRBIndex *index);

// Creates an alias record named `alias` (taking the next id) whose lookups yield `target`'s record.
MIRBType *CreateTypeAlias(MIRBIndex *index, const char *alias, const char *target);
// Creates the 22 types unless the handle already has types.
void mirb_createbasictypes(MIRBIndex *index);
// Releases the type pool (end of process).
void free_all_types();

}  // namespace mirb

#endif
