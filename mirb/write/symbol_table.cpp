// symbol_table.cpp -- writing symbol tables and linking them into the chain (mirb/FORMAT.md).
//
// A table lists every tree entry whose dirty flag is set, directory by directory (a directory's
// variables before its subdirectories, each in name order), and is linked into the chain only
// once it is complete on disk, so a file cut short still reads as of its last linked table.
//
// The writer notes each variable as it becomes dirty, so a table sorts and lists just those
// instead of walking the index: in a continued file (whose index is kept whole) a walk would
// visit every state directory at every flush, and a long run would slow down quadratically.
// Should noting a variable run out of memory, the next table falls back to the walk.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

int entry_failed(const Funnel &out) {
  report("mirb_writesymbol: write error on file %s", write_file_name(out.family).c_str());
  return -1;
}

bool write_variable_entry(const Funnel &out, const MIRBTable *node) {
  const size_t name_length = std::strlen(node->name());
  return write_int64(out, kVariableFrame + static_cast<int64_t>(name_length)) &&
         write_byte(out, VARIABLE) && write_text(out, node->name(), name_length) &&
         write_byte(out, node->type->id) && write_int64(out, node->offset) &&
         write_int64(out, node->length);
}

// The entries of `node`'s subtree. `last_cd` is the directory of the table's latest CD entry (empty
// before the first), `dir` the directory holding `node` ("" above the root). 0, or -1.
int mirb_writesymbol(std::string &last_cd, std::string &dir, MIRBTable *node, const Funnel &out) {
  if (!node->dirty) return 0;
  if (!is_directory(node)) {
    if (dir != last_cd) {
      const std::string path = findpath(last_cd, dir);
      if (!write_cd_record(out, path.data(), path.size(), false)) return entry_failed(out);
      last_cd = dir;
    }
    return write_variable_entry(out, node) ? 0 : entry_failed(out);
  }
  const size_t saved = dir.size();
  if (dir.size() > 1) dir += '/';
  dir += node->parent ? node->name() : "/";
  for (bool variables : {true, false}) {
    for (MIRBTable *child : children_of(node)) {
      if (is_directory(child) == variables) continue;
      if (mirb_writesymbol(last_cd, dir, child, out) < 0) {
        report("mirb_writesymbol: error\n");
        dir.resize(saved);
        return -1;
      }
    }
  }
  dir.resize(saved);
  return 0;
}

// After a table is linked: the dirty flags of everything below `node` that it lists.
void clear_dirty(MIRBTable *node) {
  if (!node->dirty) return;
  node->dirty = 0;
  for (MIRBTable *child : children_of(node)) clear_dirty(child);
}

// A variable and its depth below the root (1 for a variable in the root).
struct Listed {
  MIRBTable *variable;
  int depth;
};

// Table order: below the deepest directory holding both, the entries that lead to each (the
// variable itself, or the subdirectory it lies in) are siblings; a variable comes before a
// directory, and entries of one sort by name.
bool listed_before(const Listed &a, const Listed &b) {
  const MIRBTable *x = a.variable, *y = b.variable;
  for (int depth = a.depth; depth > b.depth; --depth) x = x->parent;
  for (int depth = b.depth; depth > a.depth; --depth) y = y->parent;
  while (x->parent != y->parent) {
    x = x->parent;
    y = y->parent;
  }
  if (is_directory(x) != is_directory(y)) return !is_directory(x);
  return std::strcmp(x->name(), y->name()) < 0;
}

// The text of a directory as the walk builds it: "/" for the root, else "/a/b".
void directory_text(const MIRBTable *directory, std::string &text) {
  text.clear();
  if (!directory->parent) {
    text.push_back('/');
    return;
  }
  std::vector<const MIRBTable *> chain;
  for (; directory->parent; directory = directory->parent) chain.push_back(directory);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    text += '/';
    text += (*it)->name();
  }
}

// The entries of the variables noted since the last table, in the order the walk from the root
// gives them. 0, or -1.
int write_noted_entries(std::vector<MIRBTable *> &variables, const Funnel &out) {
  std::vector<Listed> listed;
  listed.reserve(variables.size());
  for (MIRBTable *variable : variables)
    if (variable->dirty) listed.push_back({variable, depth_of(variable)});
  std::sort(listed.begin(), listed.end(), listed_before);
  std::string last_cd, dir;
  const MIRBTable *dir_node = nullptr;
  for (const Listed &entry : listed) {
    MIRBTable *variable = entry.variable;
    if (variable->parent != dir_node) {
      dir_node = variable->parent;
      directory_text(dir_node, dir);
    }
    if (dir != last_cd) {
      const std::string path = findpath(last_cd, dir);
      if (!write_cd_record(out, path.data(), path.size(), false)) return entry_failed(out);
      last_cd = dir;
    }
    if (!write_variable_entry(out, variable)) return entry_failed(out);
  }
  return 0;
}

// After a table is linked: the dirty flags of the noted variables and of their directories. Every
// dirty directory lies above a noted variable; a clean one has only clean ancestors.
void clear_noted(const std::vector<MIRBTable *> &variables) {
  for (MIRBTable *variable : variables)
    for (MIRBTable *node = variable; node && node->dirty; node = node->parent) node->dirty = 0;
}

}  // namespace

void note_new_entry(NewEntries &entries, MIRBTable *variable) {
  if (!entries.complete) return;
  try {
    entries.variables.push_back(variable);
  } catch (const std::bad_alloc &) {
    entries.complete = false;
    entries.variables = {};
  }
}

int mirb_writesymboltable(MIRBFile *file) {
  if (end_variable(file) < 0) {
    report("mirb_writesymboltable: error processing file %s\n",
           write_file_name(file->family).c_str());
    return -1;
  }
  const Funnel out = funnel_of(file);
  // In an encrypted file the table begins with a salt, and its entries and its end record each
  // follow a salt of their own.
  const int64_t table = append_position(out), salt = salt_size(out);
  std::string last_cd, dir;
  bool written = table >= 0 && WriteSalt(out) && write_int64(out, 0) &&
                 write_byte(out, BEGINSYMBOLTABLE) && WriteSalt(out);
  NewEntries &noted = file->writer.new_entries;
  if (written && (noted.complete ? write_noted_entries(noted.variables, out)
                                 : mirb_writesymbol(last_cd, dir, file->index.root, out)) < 0)
    written = false;
  written = written && WriteSalt(out) && write_int64(out, kPointerRecordLength) &&
            write_byte(out, ENDSYMBOLTABLE);
  const int64_t next_field = written ? append_position(out) : -1;
  written = written && next_field > 0 && write_int64(out, 0);
  // The patch puts the whole table into the file first; only then is it linked into the chain
  // (and never into a file where a write has failed before). Encrypted records are rewritten
  // whole from a fresh salt: the table's length and command, and the pointer record.
  const int64_t pointer = file->family.write_member->pointer_position;
  const int64_t pointer_record = pointer - salt - (kPointerRecordLength - 8);
  written = written && begin_patch(out, table) && WriteSalt(out) &&
            write_int64(out, next_field + 8 - table - salt) &&
            (!salt || write_byte(out, BEGINSYMBOLTABLE)) &&
            begin_patch(out, salt ? pointer_record : pointer) &&
            (!salt || (WriteSalt(out) && write_int64(out, kPointerRecordLength) &&
                       write_byte(out, ENDSYMBOLTABLE))) &&
            write_int64(out, table);
  if (!written) {
    // Nothing of it is linked: the next attempt writes the whole table again where this one began
    // (every entry is still marked as not yet on disk).
    if (table >= 0) cut_back(out.stream, table);
    set_error(kErrWrite);
    report("mirb_writesymboltable: write error on file %s\n",
           write_file_name(file->family).c_str());
    return -1;
  }
  if (noted.complete)
    clear_noted(noted.variables);
  else
    clear_dirty(file->index.root);
  file->family.write_member->pointer_position = next_field;
  file->writer.pending_symbol_bytes = 0;
  noted.variables.clear();
  noted.complete = true;
  if (file->mode == WRITEONLY) PruneSymbols(&file->index, file->index.root);
  return 0;
}

}  // namespace mirb
