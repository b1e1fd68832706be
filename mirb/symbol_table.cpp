// symbol_table.cpp -- writing symbol tables and pruning what they have put on disk.
//
// A table lists every tree entry whose dirty flag is set, directory by directory (a directory's
// variables before its subdirectories, each in name order), and is linked into the chain only
// once it is complete on disk, so a file cut short still reads as of its last linked table.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mirb/errors.h"
#include "mirb/format.h"
#include "mirb/handle.h"
#include "mirb/mirb.h"
#include "mirb/write.h"

namespace mirb {
namespace {

int entry_failed(const MIRBFile *file) {
  report("mirb_writesymbol: write error on file %s", write_file_name(file).c_str());
  return -1;
}

bool write_variable_entry(MIRBFile *file, const MIRBTable *node) {
  const size_t name_length = std::strlen(node->name());
  return write_int64(file, kVariableFrame + static_cast<int64_t>(name_length)) &&
         write_byte(file, VARIABLE) && write_text(file, node->name(), name_length) &&
         write_byte(file, node->type->id) && write_int64(file, node->offset) &&
         write_int64(file, node->length);
}

// The entries of `node`'s subtree. `last_cd` is the directory of the table's latest CD entry (empty
// before the first), `dir` the directory holding `node` ("" above the root). 0, or -1.
int mirb_writesymbol(std::string &last_cd, std::string &dir, MIRBTable *node, MIRBFile *file) {
  if (!node->dirty) return 0;
  if (!is_directory(node)) {
    if (dir != last_cd) {
      const std::string path = findpath(last_cd, dir);
      if (!write_cd_record(file, path.data(), path.size(), false)) return entry_failed(file);
      last_cd = dir;
    }
    if (!write_variable_entry(file, node)) return entry_failed(file);
    node->dirty = 0;
    return 0;
  }
  const size_t saved = dir.size();
  if (dir.size() > 1) dir += '/';
  dir += node->parent ? node->name() : "/";
  if (node->children) {
    for (bool variables : {true, false}) {
      int state = 0;
      while (void *element = BT_enumerate(node->children, &state)) {
        MIRBTable *child = static_cast<MIRBTable *>(element);
        if (is_directory(child) == variables) continue;
        if (mirb_writesymbol(last_cd, dir, child, file) < 0) {
          report("mirb_writesymbol: error\n");
          dir.resize(saved);
          return -1;
        }
      }
    }
  }
  dir.resize(saved);
  node->dirty = 0;
  return 0;
}

}  // namespace

int mirb_writesymboltable(MIRBFile *file) {
  if (end_variable(file) < 0) {
    report("mirb_writesymboltable: error processing file %s\n", write_file_name(file).c_str());
    return -1;
  }
  // In an encrypted file the table begins with a salt, and its entries and its end record each
  // follow a salt of their own.
  const int64_t table = append_position(file), salt = salt_size(file);
  std::string last_cd, dir;
  bool written = table >= 0 && WriteSalt(file) && write_int64(file, 0) &&
                 write_byte(file, BEGINSYMBOLTABLE) && WriteSalt(file);
  if (written && mirb_writesymbol(last_cd, dir, file->root, file) < 0) written = false;
  written = written && WriteSalt(file) && write_int64(file, kPointerRecordLength) &&
            write_byte(file, ENDSYMBOLTABLE);
  const int64_t next_field = written ? append_position(file) : -1;
  written = written && next_field > 0 && write_int64(file, 0);
  // The patch puts the whole table into the file first; only then is it linked into the chain
  // (and never into a file where a write has failed before). Encrypted records are rewritten
  // whole from a fresh salt: the table's length and command, and the pointer record.
  const int64_t pointer = file->write_member->pointer_position;
  const int64_t pointer_record = pointer - salt - (kPointerRecordLength - 8);
  written = written && begin_patch(file, table) && WriteSalt(file) &&
            write_int64(file, next_field + 8 - table - salt) &&
            (!salt || write_byte(file, BEGINSYMBOLTABLE)) &&
            begin_patch(file, salt ? pointer_record : pointer) &&
            (!salt || (WriteSalt(file) && write_int64(file, kPointerRecordLength) &&
                       write_byte(file, ENDSYMBOLTABLE))) &&
            write_int64(file, table);
  if (!written) {
    set_error(kErrWrite);
    report("mirb_writesymboltable: write error on file %s\n", write_file_name(file).c_str());
    return -1;
  }
  file->write_member->pointer_position = next_field;
  file->pending_symbol_bytes = 0;
  if (file->mode == WRITEONLY) PruneSymbols(file, file->root);
  return 0;
}

void PruneSymbols(MIRBFile *file, MIRBTable *node) {
  if (!is_directory(node)) {
    if (!node->dirty) file->TableFree(file, node);
    return;
  }
  if (node->children) {
    const int count = BT_numentries(node->children);
    void **children = BT_list(node->children);
    for (int i = 0; children && i < count; ++i)
      PruneSymbols(file, static_cast<MIRBTable *>(children[i]));
    std::free(children);
  }
  if (child_count(node) == 0 && node->parent && node != file->cwd) file->TableFree(file, node);
}

}  // namespace mirb
