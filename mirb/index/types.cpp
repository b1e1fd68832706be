// types.cpp -- type records, their pool, the name tree and the records by id, the basic types
// and id tables.
#include "mirb/index/types.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "mirb/index/index.h"
#include "mirb/mirb.h"

namespace mirb {

// Hands out element type records and finds them by name, id or pool number. A record taken from
// the process-wide pool enters its handle's name tree and id slot together; freeing walks the name
// tree, and the id slots are then just cleared. Name and id lookups both end with one step through
// the alias pointer. Ids follow creation order, and the id tables at the end are indexed by them,
// so the creation lists and those tables must change together.
MIRBType *const *type_blocks = nullptr;

namespace {

// Process-wide pool of type records, grown in blocks of 50 and threaded through name_right.
class TypePool {
 public:
  TypePool() = default;
  ~TypePool() { release_all(); }
  TypePool(const TypePool &) = delete;
  TypePool &operator=(const TypePool &) = delete;

  MIRBType *take() {
    if (!free_) grow();
    MIRBType *record = free_;
    free_ = record->name_right;
    // The number encodes the record's fixed place in its block, which type_at relies on, so it has
    // to survive the clearing.
    const uint16_t number = record->number;
    std::memset(record, 0, sizeof *record);
    record->number = number;
    return record;
  }
  void give_back(MIRBType *record) {
    record->name_right = free_;
    free_ = record;
  }
  void release_all() {
    for (MIRBType *block : blocks_) std::free(block);
    blocks_.clear();
    blocks_.shrink_to_fit();
    type_blocks = nullptr;
    free_ = nullptr;
  }

 private:
  // 65535 / 50 gives 1310 blocks, so the highest number is 65500 and fits in 16 bits.
  static constexpr int kBlock = kTypeBlock;
  // Nodes hold 16-bit type numbers: at most 65535 type records at a time.
  static constexpr size_t kMaxBlocks = 65535 / kBlock;
  void grow() {
    MIRBType *block = blocks_.size() < kMaxBlocks
                          ? static_cast<MIRBType *>(std::calloc(kBlock, sizeof(MIRBType)))
                          : nullptr;
    if (!block) {
      std::fputs("NewMIRBType: malloc failed\n", stderr);
      std::exit(1);
    }
    try {
      blocks_.push_back(block);
    } catch (const std::bad_alloc &) {
      std::free(block);
      std::fputs("NewMIRBType: TO_FREE malloc failed\n", stderr);
      std::exit(1);
    }
    // Inverse of type_at: the second block starts at 1 * 50 + 1 = 51, and type_at(51) computes
    // place 50, hence block 1, slot 0. Number 0 stays free to mean none.
    const size_t first = (blocks_.size() - 1) * kBlock + 1;
    for (int i = 0; i < kBlock; ++i) {
      block[i].name_right = i + 1 < kBlock ? &block[i + 1] : free_;
      block[i].number = static_cast<uint16_t>(first + static_cast<size_t>(i));
    }
    // push_back may have moved the vector's array, so the published pointer is refreshed; the
    // blocks themselves stay put.
    type_blocks = blocks_.data();
    free_ = block;
  }
  std::vector<MIRBType *> blocks_;
  MIRBType *free_ = nullptr;
};

TypePool &pool() {
  static TypePool instance;
  return instance;
}

// Ids are 8-bit and given in turn: the 257th type of a handle would take an id again.
void MIRBOrderTypeByID(MIRBIndex *index, MIRBType *record) {
  MIRBType *&slot = index->type_by_id[record->id];
  if (slot) {
    std::fputs("INTERNAL ERROR:MIRBOrderTypeByID found duplicate symbol\n", stderr);
    std::exit(1);
  }
  slot = record;
}

// `link` points at the pointer to follow next, so after a miss it is the empty slot where the new
// record belongs, be it the root or a branch. A name already present yields its alias target even
// with `create` set.
MIRBType *_MIRBFindType(MIRBIndex *index, const char *name, int create) {
  MIRBType **link = &index->type_name_root;
  while (*link) {
    int order = std::strcmp(name, (*link)->name);
    if (order == 0) return (*link)->alias;
    link = order < 0 ? &(*link)->name_left : &(*link)->name_right;
  }
  // In an empty registry a miss goes on to create the record even when `create` is 0.
  if (!create && index->type_name_root) return nullptr;
  MIRBType *record = pool().take();
  std::snprintf(record->name, sizeof record->name, "%s", name);
  record->id = static_cast<uint8_t>(++index->type_count);
  record->alias = record;
  *link = record;
  MIRBOrderTypeByID(index, record);
  return record;
}

// Children go first because give_back overwrites name_right with the free link.
void _MIRBFreeTypes(MIRBType *record) {
  if (!record) return;
  _MIRBFreeTypes(record->name_left);
  _MIRBFreeTypes(record->name_right);
  pool().give_back(record);
}

MIRBType *CreateBaseType(MIRBIndex *index, const char *name, int size) {
  MIRBType *record = MIRBCreateType(index, name);
  record->size = size;
  return record;
}

}  // namespace

MIRBType *MIRBFindType(MIRBIndex *index, const char *name) { return _MIRBFindType(index, name, 0); }
MIRBType *MIRBCreateType(MIRBIndex *index, const char *name) {
  return _MIRBFindType(index, name, 1);
}

// The result's id can differ from the one asked for: 12 ("int") yields the I*4 record, whose id is
// 3.
MIRBType *MIRBFindTypeByID(MIRBIndex *index, int id) {
  if (id < 0 || id >= static_cast<int>(index->type_by_id.size())) return nullptr;
  const MIRBType *record = index->type_by_id[static_cast<size_t>(id)];
  return record ? record->alias : nullptr;
}

void MIRBFreeTypes(MIRBIndex *index) {
  _MIRBFreeTypes(index->type_name_root);
  index->type_name_root = nullptr;
  index->type_by_id.fill(nullptr);
  // Restarts ids at 1 and lets mirb_createbasictypes fill the handle again.
  index->type_count = 0;
}

MIRBType *CreateTypeAlias(MIRBIndex *index, const char *alias, const char *target) {
  // MIRBFindType already returns a resolved record, so aliases never chain through this lookup.
  // With no target found, the new record stands for itself.
  MIRBType *base = MIRBFindType(index, target);
  MIRBType *record = MIRBCreateType(index, alias);
  record->alias = base ? base : record;
  return record;
}

void mirb_createbasictypes(MIRBIndex *index) {
  if (index->type_count > 0) return;
  static const struct {
    char kind;
    int size;
  } bases[] = {{'I', 1}, {'I', 2}, {'I', 4}, {'I', 8}, {'U', 1}, {'U', 2},
               {'U', 4}, {'U', 8}, {'R', 4}, {'R', 8}};
  char name[16];
  for (const auto &base : bases) {
    std::snprintf(name, sizeof name, "%c*%d", base.kind, base.size);
    CreateBaseType(index, name, base.size);
  }
  // Eleventh record created, which gives it the id kLinkTypeId.
  CreateBaseType(index, "LINK", 1);
  static const struct {
    const char *name;
    char kind;
    int size;
  } aliases[] = {{"int", 'I', 4},    {"short", 'I', 2},   {"long", 'I', 8},
                 {"uint", 'U', 4},   {"ushort", 'U', 2},  {"ulong", 'U', 8},
                 {"float", 'R', 4},  {"double", 'R', 8},  {"integer", 'I', 8},
                 {"real", 'R', 8},   {"double precision", 'R', 8}};
  for (const auto &alias : aliases) {
    std::snprintf(name, sizeof name, "%c*%d", alias.kind, alias.size);
    CreateTypeAlias(index, alias.name, name);
  }
}

// Type records of all handles vanish here, so no MIRBFreeTypes may follow on an index that still
// holds some.
void free_all_types() { pool().release_all(); }

}  // namespace mirb

namespace {
// Indexed by id, with slot 0 unused: id 14 is "long", the third alias after 11 base types, and has
// size 8.
constexpr int kIdSize[23] = {0, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 1, 4, 2, 8, 4, 2, 8, 4, 8, 8, 8, 8};
constexpr int kIdKind[23] = {0,  12, 12, 12, 12, 15, 15, 15, 15, 18, 18, 0,
                             12, 12, 12, 15, 15, 15, 18, 18, 12, 18, 18};
bool known_id(int id) { return id >= 1 && id <= mirb::kTypeCount; }
}  // namespace

extern "C" int mirb_util_id2size(int id) { return known_id(id) ? kIdSize[id] : 0; }
extern "C" int mirb_util_id2kind(int id) { return known_id(id) ? kIdKind[id] : 0; }

// The first six cases go from an 8-byte type to the 4-byte one of the same kind, such as 14 (long)
// to 12 (int); 22 to 21 keeps 8 bytes. Other ids, unknown ones included, come back unchanged.
extern "C" int mirb_util_db2sg(int id) {
  switch (id) {
    case 4: return 3;
    case 8: return 7;
    case 10: return 9;
    case 14: return 12;
    case 17: return 15;
    case 19: return 18;
    case 22: return 21;
    default: return id;
  }
}
