// tree.cpp -- table nodes and their pool, MIRBFind and the per-handle tree operations.
#include "mirb/index/tree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "mirb/index/index.h"
#include "mirb/index/listings.h"

namespace mirb {
namespace {

// Process-wide pool of nodes, grown in blocks of 1024 and threaded through `parent`.
class NodePool {
 public:
  MIRBTable *take() {
    if (!free_) grow();
    MIRBTable *node = free_;
    free_ = node->parent;
    std::memset(node, 0, sizeof *node);
    return node;
  }
  void give_back(MIRBTable *node) {
    node->parent = free_;
    free_ = node;
  }
  void release_all() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    free_ = nullptr;
  }

 private:
  static constexpr int kBlock = 1024;
  void grow() {
    MIRBTable *block = static_cast<MIRBTable *>(std::calloc(kBlock, sizeof(MIRBTable)));
    if (!block) {
      std::fputs("NewMIRBTable: malloc failed\n", stderr);
      std::exit(1);
    }
    try {
      blocks_.emplace_back(block);
    } catch (const std::bad_alloc &) {
      std::free(block);
      std::fputs("NewMIRBTable: TO_FREE malloc failed\n", stderr);
      std::exit(1);
    }
    for (int i = 0; i < kBlock; ++i) block[i].parent = i + 1 < kBlock ? &block[i + 1] : free_;
    free_ = block;
  }
  struct FreeBlock {
    void operator()(MIRBTable *block) const { std::free(block); }
  };
  std::vector<std::unique_ptr<MIRBTable, FreeBlock>> blocks_;
  MIRBTable *free_ = nullptr;
};

NodePool &pool() {
  static NodePool instance;
  return instance;
}

// strcmp order of the names. Names in one directory mostly differ in their first byte, which is
// compared here without calling into the C library (lookups and loading compare millions of times).
int my_compfunc(const void *item, const void *element) {
  const auto *a = reinterpret_cast<const unsigned char *>(static_cast<const MIRBTable *>(item)->name());
  const auto *b =
      reinterpret_cast<const unsigned char *>(static_cast<const MIRBTable *>(element)->name());
  if (a[0] != b[0]) return a[0] - b[0];
  return a[0] == 0 ? 0 : std::strcmp(reinterpret_cast<const char *>(a + 1),
                                     reinterpret_cast<const char *>(b + 1));
}

// Bytes a long name takes in the arena: the text and its NUL, rounded up to 8.
size_t arena_bytes(size_t length) { return (length + 1 + 7) & ~size_t{7}; }

// Names `node` with the first `length` (at most 63) characters of `text`: in place when short,
// else in `arena`.
void set_name(MIRBTable *node, NameArena &arena, const char *text, size_t length) {
  if (length > static_cast<size_t>(kNameMax)) length = kNameMax;
  char *to = node->name_bytes;
  if (length > static_cast<size_t>(kInlineName)) {
    to = arena.take(arena_bytes(length));
    std::memcpy(node->name_bytes, &to, sizeof to);
  }
  std::memcpy(to, text, length);
  to[length] = '\0';
  node->name_length = static_cast<uint8_t>(length);
}

// A lookup key naming `length` characters of `text` (cut to 63) without the arena: a long name
// points into `storage`.
void set_key(MIRBTable *key, char (&storage)[kNameMax + 1], const char *text, size_t length) {
  if (length > static_cast<size_t>(kNameMax)) length = kNameMax;
  std::memcpy(storage, text, length);
  storage[length] = '\0';
  key->name_length = static_cast<uint8_t>(length);
  if (length > static_cast<size_t>(kInlineName)) {
    const char *pointer = storage;
    std::memcpy(key->name_bytes, &pointer, sizeof pointer);
  } else {
    std::memcpy(key->name_bytes, storage, length + 1);
  }
}

void _MIRBTableFree(MIRBIndex *index, MIRBTable *node) {
  if (is_directory(node)) end_listings(index, node);
  if (BTree *children = children_of(node)) {
    int state = 0;
    while (void *child = BT_enumerate(children, &state))
      _MIRBTableFree(index, static_cast<MIRBTable *>(child));
    BT_free(children);
  }
  if (node->name_length > kInlineName)
    index->names.give_back(const_cast<char *>(node->name()), arena_bytes(node->name_length));
  pool().give_back(node);
}

void print_subtree(MIRBIndex *index, MIRBTable *node) {
  if (BTree *tree = children_of(node)) {
    void **children = BT_list(tree);
    for (int i = 0, n = BT_numentries(tree); i < n; ++i)
      print_subtree(index, static_cast<MIRBTable *>(children[i]));
    std::free(children);
  }
  char *path = MIRBGetPath(index, node);
  if (!path) return;
  if (is_directory(node) && std::strcmp(path, "/") != 0) {
    std::printf("%s/\n", path);
  } else {
    std::puts(path);
  }
}

}  // namespace

char *NameArena::take(size_t bytes) {
  const size_t kind = bytes / 8;
  if (char *text = free_[kind]) {
    std::memcpy(&free_[kind], text, sizeof(char *));
    return text;
  }
  if (left_ < bytes) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
    next_ = blocks_.back().get();
    left_ = kBlockBytes;
  }
  char *text = next_;
  next_ += bytes;
  left_ -= bytes;
  return text;
}

void NameArena::give_back(char *text, size_t bytes) {
  const size_t kind = bytes / 8;
  std::memcpy(text, &free_[kind], sizeof(char *));
  free_[kind] = text;
}

MIRBTable *NewMIRBTable(MIRBIndex *index, const char *name) {
  MIRBTable *node = pool().take();
  set_name(node, index->names, name, std::strlen(name));
  return node;
}

void free_all_tables() { pool().release_all(); }

int child_count(const MIRBTable *node) {
  const BTree *children = children_of(node);
  return children ? BT_numentries(children) : 0;
}

MIRBTable *MIRBFind(MIRBIndex *index, const char *path, MIRBType *type, int create,
                    LinkResolver *follow) {
  if (!path || !*path) return nullptr;
  size_t path_length = std::strlen(path);
  if (path_length >= static_cast<size_t>(kPathMax)) return nullptr;

  // Split into components (pointer + length) without copying the text.
  const char *starts[kComponentMax];
  size_t lengths[kComponentMax];
  int count = 0;
  for (const char *p = path; *p;) {
    if (*p == '/') {
      ++p;
      continue;
    }
    const char *end = std::strchr(p, '/');
    if (!end) end = path + path_length;
    if (count == kComponentMax) return nullptr;
    starts[count] = p;
    lengths[count] = static_cast<size_t>(end - p);
    ++count;
    p = end;
  }

  MIRBTable *node = path[0] == '/' ? index->root : index->cwd;
  MIRBTable key;
  char key_text[kNameMax + 1];
  for (int i = 0; i < count; ++i) {
    const char *component = starts[i];
    size_t length = lengths[i];
    if (length == 1 && component[0] == '.') continue;
    if (length == 2 && component[0] == '.' && component[1] == '.') {
      if (node->parent) node = node->parent;
      continue;
    }
    if (!is_directory(node)) {
      if (!follow || node->type->id != kLinkTypeId) return nullptr;
      node = follow->resolve(node);
      if (!node || !is_directory(node)) return nullptr;
    }
    if (!create) {
      set_key(&key, key_text, component, length);
      MIRBTable *found =
          node->children ? static_cast<MIRBTable *>(BT_lookup(node->children, &key, 0)) : nullptr;
      if (!found) return nullptr;
      node = found;
      continue;
    }
    // Creating: one descent finds the child or inserts the new node (given back when found).
    MIRBTable *made = pool().take();
    set_name(made, index->names, component, length);
    if (!node->children) node->children = BT_new_shared(my_compfunc);
    if (MIRBTable *found = static_cast<MIRBTable *>(BT_lookup(node->children, made, 1))) {
      _MIRBTableFree(index, made);
      node = found;
      continue;
    }
    made->parent = node;
    made->type = i == count - 1 ? type : nullptr;
    if (!is_directory(made)) return made;
    node = made;
  }
  if (follow && !is_directory(node) && node->type->id == kLinkTypeId)
    return follow->resolve(node);
  return node;
}

MIRBTable *MIRBFindVar(MIRBIndex *index, const char *path, int create, LinkResolver *follow) {
  return MIRBFind(index, path, nullptr, create, follow);
}

MIRBTable *MIRBCreateVar(MIRBIndex *index, MIRBType *type, const char *path) {
  MIRBTable *node = MIRBFind(index, path, type, 1, nullptr);
  return node && node->type == type ? node : nullptr;
}

MIRBTable *MIRBCreateVar2(MIRBIndex *index, const char *type_name, const char *path) {
  MIRBType *type = MIRBFindType(index, type_name);
  return type ? MIRBCreateVar(index, type, path) : nullptr;
}

MIRBTable *MIRBChangeDir(MIRBIndex *index, const char *path, int create, LinkResolver *links) {
  MIRBTable *node = MIRBFind(index, path, nullptr, create, links);
  if (!node || !is_directory(node)) return nullptr;
  index->cwd = node;
  return node;
}

MIRBTable *MIRBCreateDir(MIRBIndex *index, const char *path, LinkResolver *links) {
  MIRBTable *node = MIRBFind(index, path, nullptr, 1, links);
  return node && is_directory(node) ? node : nullptr;
}

char *MIRBGetPath(MIRBIndex *, MIRBTable *node) {
  static char buffer[kPathMax];
  if (!node) return nullptr;
  // Build from the end of the buffer towards its start.
  size_t position = sizeof buffer - 1;
  buffer[position] = '\0';
  for (MIRBTable *n = node; n->parent; n = n->parent) {
    size_t length = n->name_length;
    if (length + 1 > position) return nullptr;
    position -= length;
    std::memcpy(buffer + position, n->name(), length);
    buffer[--position] = '/';
  }
  if (position == sizeof buffer - 1) buffer[--position] = '/';
  std::memmove(buffer, buffer + position, sizeof buffer - position);
  return buffer;
}

char *MIRBGetCWD(MIRBIndex *index) { return MIRBGetPath(index, index->cwd); }

void MIRBPrintTable(MIRBIndex *index, MIRBTable *node) {
  if (node) print_subtree(index, node);
}

void MIRBTableFree(MIRBIndex *index, MIRBTable *node) {
  if (!node) return;
  if (node->parent && node->parent->children) BT_delete(node->parent->children, node);
  _MIRBTableFree(index, node);
}

}  // namespace mirb
