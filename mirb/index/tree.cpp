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

// Process-wide pool of nodes in blocks of kPoolBlock aligned to their size, threaded through
// `parent`. Slot 0 of each block holds the block's number (so node number 0 is none). Blocks are
// carved from runs of kRunBlocks taken at once, so that aligning them wastes little.
class NodePool {
 public:
  NodePool() = default;
  ~NodePool() { release_all(); }
  NodePool(const NodePool &) = delete;
  NodePool &operator=(const NodePool &) = delete;

  MIRBTable *take() {
    if (!free_) grow();
    MIRBTable *node = free_;
    free_ = node->parent;
    std::memset(static_cast<void *>(node), 0, sizeof *node);
    return node;
  }
  void give_back(MIRBTable *node) {
    node->parent = free_;
    free_ = node;
  }
  void release_all() {
    for (void *run : runs_) std::free(run);
    runs_.clear();
    runs_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
    node_blocks = nullptr;
    free_ = nullptr;
  }

 private:
  static constexpr size_t kRunBlocks = 32;

  [[noreturn]] static void fail(const char *text) {
    std::fputs(text, stderr);
    std::exit(1);
  }

  void grow() {
    const uint32_t number = static_cast<uint32_t>(blocks_.size());
    if (number >= UINT32_MAX / kPoolBlock) fail("NewMIRBTable: malloc failed\n");
    if (blocks_.size() % kRunBlocks == 0) {
      void *run = std::aligned_alloc(kPoolBlockBytes, kRunBlocks * kPoolBlockBytes);
      if (!run) fail("NewMIRBTable: malloc failed\n");
      try {
        runs_.push_back(run);
        blocks_.reserve(blocks_.size() + kRunBlocks);
      } catch (const std::bad_alloc &) {
        fail("NewMIRBTable: TO_FREE malloc failed\n");
      }
      next_ = static_cast<MIRBTable *>(run);
    }
    MIRBTable *block = next_;
    next_ += kPoolBlock;
    blocks_.push_back(block);  // within the reserved room: cannot fail
    node_blocks = blocks_.data();
    std::memcpy(static_cast<void *>(block), &number, sizeof number);
    for (uint32_t i = kPoolBlock - 1; i >= 1; --i) {
      block[i].parent = free_;
      free_ = &block[i];
    }
  }
  std::vector<void *> runs_;        // what was allocated, kRunBlocks blocks each
  std::vector<MIRBTable *> blocks_;  // by number
  MIRBTable *next_ = nullptr;       // the next unused block of the last run
  MIRBTable *free_ = nullptr;
};

NodePool &pool() {
  static NodePool instance;
  return instance;
}

// Names `node` with the first `length` (at most 63) characters of `text`.
void set_name(MIRBTable *node, const char *text, size_t length) {
  if (length > static_cast<size_t>(kNameMax)) length = kNameMax;
  node->name_number = intern_name(text, length);
  node->name_length = static_cast<uint8_t>(length);
}

// A new entry of `directory` named `length` (at most 63) characters of `text`, a variable of
// `type` (a directory when null), put at the place that the directory's find gave for its name.
MIRBTable *make_entry(MIRBTable *directory, const char *text, size_t length, MIRBType *type,
                      uint32_t place) {
  MIRBTable *made = pool().take();
  set_name(made, text, length);
  made->parent = directory;
  made->type = type;
  directory->children.insert(node_number(made), place);
  return made;
}

void _MIRBTableFree(MIRBIndex *index, MIRBTable *node) {
  if (is_directory(node)) {
    end_listings(index, node);
    for (MIRBTable *child : children_of(node)) _MIRBTableFree(index, child);
    node->children.release();
  }
  pool().give_back(node);
}

void print_subtree(MIRBIndex *index, MIRBTable *node) {
  for (MIRBTable *child : children_of(node)) print_subtree(index, child);
  char *path = MIRBGetPath(index, node);
  if (!path) return;
  if (is_directory(node) && std::strcmp(path, "/") != 0) {
    std::printf("%s/\n", path);
  } else {
    std::puts(path);
  }
}

}  // namespace

MIRBTable *const *node_blocks = nullptr;

MIRBTable *NewMIRBTable(MIRBIndex *, const char *name) {
  MIRBTable *node = pool().take();
  set_name(node, name, std::strlen(name));
  return node;
}

void free_all_tables() {
  pool().release_all();
  release_child_arrays();
  release_names();
}

Children children_of(const MIRBTable *node) {
  uint32_t count = 0;
  const uint32_t *first = is_directory(node) ? node->children.sorted(&count) : nullptr;
  return Children(first, count);
}

int child_count(const MIRBTable *node) {
  return is_directory(node) ? static_cast<int>(node->children.size()) : 0;
}

namespace {

// MIRBFind for any path: split into components, walked from the root or the current directory.
[[gnu::noinline]] MIRBTable *find_path(MIRBIndex *index, const char *path, MIRBType *type,
                                       int create, LinkResolver *follow) {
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
  for (int i = 0; i < count; ++i) {
    const char *component = starts[i];
    const size_t length = std::min(lengths[i], static_cast<size_t>(kNameMax));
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
    uint32_t place;
    if (MIRBTable *found = node_at(node->children.find(component, length, &place))) {
      node = found;
      continue;
    }
    if (!create) return nullptr;
    MIRBTable *made = make_entry(node, component, length, i == count - 1 ? type : nullptr, place);
    if (!is_directory(made)) return made;
    node = made;
  }
  if (follow && !is_directory(node) && node->type->id == kLinkTypeId)
    return follow->resolve(node);
  return node;
}

}  // namespace

MIRBTable *MIRBFind(MIRBIndex *index, const char *path, MIRBType *type, int create,
                    LinkResolver *follow) {
  if (!path || !*path) return nullptr;
  // A plain name in the current directory, what readers ask for most, is looked up as it stands.
  if (!create && is_directory(index->cwd)) {
    if (const size_t n = plain_name_length(path)) {
      MIRBTable *found = node_at(index->cwd->children.find(path, n));
      if (found && follow && !is_directory(found) && found->type->id == kLinkTypeId)
        return follow->resolve(found);
      return found;
    }
  }
  return find_path(index, path, type, create, follow);
}

MIRBTable *enter_entry(MIRBTable *directory, const char *name, size_t length, MIRBType *type) {
  uint32_t place;
  if (MIRBTable *found = node_at(directory->children.find(name, length, &place))) return found;
  return make_entry(directory, name, length, type, place);
}

MIRBTable *append_like(MIRBTable *directory, const MIRBTable *like, MIRBType *type) {
  MIRBTable *made = pool().take();
  made->name_number = like->name_number;
  made->name_length = like->name_length;
  made->parent = directory;
  made->type = type;
  directory->children.append(node_number(made));
  return made;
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
  if (MIRBTable *parent = node->parent) parent->children.remove(node_number(node));
  _MIRBTableFree(index, node);
}

}  // namespace mirb
