// write.cpp -- writing variables: mirb_write (named and appending writes), the CD records of the
// data stream, closing out a variable extended by appends, and finishing pending work before
// reads and at close.
//
// Owns the variable being written: a named write makes it, an empty-name write extends it for as
// long as nothing else has been written after its elements.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

// The DATA record's length field: in an encrypted file it counts the salt before the elements.
int64_t data_record_length(const Funnel &out, const MIRBTable *node, int64_t count) {
  return kDataFrame + static_cast<int64_t>(std::strlen(node->name())) + salt_size(out) +
         count * node->type->size;
}

// The DATA record's header fields, after the record's salt.
bool write_data_header(const Funnel &out, const MIRBTable *node) {
  const size_t name_length = std::strlen(node->name());
  return WriteSalt(out) && write_int64(out, data_record_length(out, node, node->length)) &&
         write_byte(out, DATA) && write_byte(out, node->type->id) &&
         write_byte(out, static_cast<int>(name_length)) &&
         write_text(out, node->name(), name_length);
}

// The node and every ancestor up to the root are marked as not yet in a symbol table. An ancestor
// of a marked node is always marked, so the climb stops at the first marked one.
void mark_dirty(MIRBTable *node) {
  for (; node && !node->dirty; node = node->parent) node->dirty = 1;
}

// True when the reader can reach a variable `name` of `directory` by its absolute path: at most
// 64 components, shorter than a path buffer.
bool within_reach(MIRBIndex *index, const MIRBTable *directory, const char *name) {
  const char *path = MIRBGetPath(index, const_cast<MIRBTable *>(directory));
  return path && depth_of(directory) < kComponentMax &&
         std::strlen(path) + 1 + std::min(std::strlen(name), static_cast<size_t>(kNameMax)) <
             static_cast<size_t>(kPathMax);
}

// Writes the data stream's CD record for the current directory when it changed since the last.
int write_cwd_record(MIRBFile *file) {
  const char *path = MIRBGetCWD(&file->index);
  if (!path) {
    set_error(kErrWrite);  // deeper than a path can be written
    return -1;
  }
  std::string cwd = path;
  if (mirb_writecd(file, findpath(file->writer.last_written_dir, cwd).c_str()) < 0) return -1;
  file->writer.last_written_dir = std::move(cwd);
  return 0;
}

// True when `count` elements of `type` can be written without the record length overflowing.
bool count_fits(const MIRBType *type, int64_t count) {
  int64_t bytes;
  return count >= 0 && !__builtin_mul_overflow(count, static_cast<int64_t>(type->size), &bytes) &&
         bytes <= INT64_MAX - 2 * (kDataFrame + kNameMax);
}

// A variable whose elements the file did not take all of: it keeps `count` elements, the file's
// end goes back to just after them, and its record's length is rewritten when it is closed out.
void keep_whole_elements(MIRBWriter &writer, bool encrypted, MIRBTable *node, int64_t count) {
  node->length = count;
  cut_back(writer.write_stream, element_start(node, encrypted) + count * node->type->size);
  writer.var_open = 1;
}

// An encrypted variable whose element stream the file did not take all of: the cipher went on past
// what was written, so the variable keeps the elements the file (or the buffer) holds whole and
// takes no more.
void seal_enciphered(MIRBFile *file) {
  MIRBTable *node = file->writer.var_written;
  const int64_t held = append_position(funnel_of(file)) - element_start(node, true);
  file->cipher->pending_count = 0;
  keep_whole_elements(file->writer, true, node, std::min(node->length, held / node->type->size));
  file->writer.var_sealed = 1;
}

int64_t write_failed(const MIRBFamily &family, int64_t result) {
  set_error(kErrWrite);
  report("mirb_write: write error on file %s\n", write_file_name(family).c_str());
  return result;
}

// What a variable's entry held before a named write took it over, so that a write that fails
// before its elements can give it back: no entry at all, or the version written before.
struct PreviousEntry {
  bool existed;
  int64_t offset, length;
  MIRBMember *member;
  int dirty;
};

// Gives up a DATA record that could not be written as far as its elements: the file's end goes
// back to the record's start and the entry to what it was.
void give_up_record(MIRBFile *file, MIRBTable *node, const PreviousEntry &previous) {
  cut_back(file->writer.write_stream, node->offset);
  if (file->cipher) file->cipher->pending_count = 0;
  if (!previous.existed) {
    MIRBTableFree(&file->index, node);
    return;
  }
  node->offset = previous.offset;
  node->length = previous.length;
  node->member = previous.member;
  node->dirty = previous.dirty;
}

// The DATA record of a new variable `name` in the current directory. When the file does not take
// all of it, what it took is kept: a plain file keeps the elements written whole (the record's
// length is made to say so when the variable is closed out), an encrypted one, whose elements are
// one cipher stream, none of the record.
int64_t write_data_record(MIRBFile *file, MIRBType *type, const char *name, int64_t count,
                          const void *data) {
  if (file->writer.dir_changed && write_cwd_record(file) < 0) {
    report("mirb_write: updating CWD\n");
    return -1;
  }
  if (!within_reach(&file->index, file->index.cwd, name)) {
    set_error(kErrChangeDir);
    report("mirb_write: directory %s is too deep to be read back\n", MIRBGetCWD(&file->index));
    return -1;
  }
  MIRBTable *node = MIRBCreateVar(&file->index, type, name);
  if (!node) {
    set_error(kErrWriteType);
    report("mirb_write: %s exists as a directory or a variable of another type\n", name);
    return -1;
  }
  if (std::strlen(name) > static_cast<size_t>(kNameMax))
    report("mirb_write: variable name %s cut to %d characters\n", name, kNameMax);
  // A variable just created has no member yet; one written or loaded before always has one.
  const PreviousEntry previous{node->member != nullptr, node->offset, node->length, node->member,
                               node->dirty};
  const Funnel out = funnel_of(file);
  const int64_t offset = append_position(out);
  if (offset < 0) {
    if (!previous.existed) MIRBTableFree(&file->index, node);
    return write_failed(file->family, -1);
  }
  node->offset = offset;
  node->length = count;
  node->member = file->family.write_member;

  // The elements form one cipher stream after a salt of their own.
  if (!write_data_header(out, node) || !WriteSalt(out)) {
    give_up_record(file, node, previous);
    return write_failed(file->family, -1);
  }
  const size_t size = static_cast<size_t>(type->size);
  const int64_t written =
      static_cast<int64_t>(WriteData(data, size, static_cast<size_t>(count), out, 0));
  if (written < count && file->cipher) {
    give_up_record(file, node, previous);
    return write_failed(file->family, 0);
  }
  if (!node->dirty) note_new_entry(file->writer.new_entries, node);
  mark_dirty(node);
  file->writer.pending_symbol_bytes +=
      kVariableFrame + static_cast<int64_t>(std::strlen(node->name()));
  file->writer.var_written = node;
  if (written == count) return written;
  keep_whole_elements(file->writer, false, node, written);
  return write_failed(file->family, written);
}

// A named write: a new variable (or a new version of one), in the directory part of `name`.
int64_t write_variable(MIRBFile *file, MIRBType *type, const char *name, int64_t count,
                       const void *data) {
  if (end_variable(file) < 0) return -1;
  const int64_t position = append_position(funnel_of(file));
  if (position < 0) return write_failed(file->family, -1);
  if (file->writer.max_size < position + file->writer.pending_symbol_bytes && next_member(file) < 0)
    return -1;

  const char *slash = std::strrchr(name, '/');
  if (!slash || slash == name) return write_data_record(file, type, name, count, data);
  MIRBTable *home = file->index.cwd;
  const std::string directory(name, static_cast<size_t>(slash - name));
  if (!directory_within_reach(&file->index, file, directory.c_str()) ||
      !MIRBChangeDir(&file->index, directory.c_str(), 1, file)) {
    set_error(kErrChangeDir);
    report("mirb_write: Cannot cd to %s\n", directory.c_str());
    return -1;
  }
  file->writer.dir_changed = 1;
  const int64_t result = write_data_record(file, type, slash + 1, count, data);
  file->index.cwd = home;
  file->writer.dir_changed = 1;
  return result;
}

// An empty-name write: more elements for the variable being written.
int64_t append_elements(MIRBFile *file, MIRBType *type, int64_t count, const void *data) {
  MIRBTable *node = file->writer.var_written;
  if (!node || file->writer.var_sealed) {
    set_error(kErrNoVariable);
    report("Empty variable name used while not currently writing a variable\n");
    return -1;
  }
  if (type != node->type) {
    set_error(kErrWriteType);
    report("mirb_write: type %s does not match the type %s of variable %s\n", type->name,
           node->type->name, node->name());
    return -1;
  }
  const Funnel out = funnel_of(file);
  if (append_position(out) < 0) return write_failed(file->family, -1);
  file->writer.var_open = 1;
  const int64_t written = static_cast<int64_t>(
      WriteData(data, static_cast<size_t>(type->size), static_cast<size_t>(count), out, 0));
  if (written == count) {
    node->length += written;
    return written;
  }
  if (!file->cipher) {
    keep_whole_elements(file->writer, false, node, node->length + written);
    return write_failed(file->family, written);
  }
  seal_enciphered(file);
  return write_failed(file->family, 0);
}

}  // namespace

int depth_of(const MIRBTable *node) {
  int depth = 0;
  for (; node->parent; node = node->parent) ++depth;
  return depth;
}

bool directory_within_reach(MIRBIndex *index, LinkResolver *links, const char *path) {
  if (!path || !*path) return true;  // the change of directory fails on its own
  if (MIRBFindVar(index, path, 0, links)) return true;  // nothing to create
  // Walk the components: `node` is the deepest existing directory reached, `added` the lengths of
  // the components that the change creates below it; each one created must be within reach.
  const MIRBTable *node = path[0] == '/' ? index->root : index->cwd;
  std::vector<size_t> added;
  const std::string text = path;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view component(text.data() + start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!added.empty())
        added.pop_back();
      else if (node->parent)
        node = node->parent;
      continue;
    }
    const MIRBTable *found =
        added.empty() ? MIRBFindVar(index, text.substr(0, end).c_str(), 0, links) : nullptr;
    if (found && !is_directory(found)) return true;  // the change of directory fails on its own
    if (found) {
      node = found;
      continue;
    }
    added.push_back(std::min(component.size(), static_cast<size_t>(kNameMax)));
    const char *base = MIRBGetPath(index, const_cast<MIRBTable *>(node));
    size_t length = base ? std::strlen(base) : kPathMax;
    for (size_t n : added) length += 1 + n;
    // Room for a variable in it: one more component, a name of up to 63 characters.
    if (depth_of(node) + added.size() >= static_cast<size_t>(kComponentMax) ||
        length + 1 + kNameMax >= static_cast<size_t>(kPathMax))
      return false;
  }
  return true;
}

int closeout_var(MIRBFile *file) {
  MIRBTable *node = file->writer.var_written;
  // Plain: the length field alone. Encrypted: the whole header again from a fresh salt.
  const Funnel out = funnel_of(file);
  const bool written =
      begin_patch(out, node->offset) &&
      (out.cipher ? write_data_header(out, node)
                  : write_int64(out, data_record_length(out, node, node->length)));
  if (!written) {
    set_error(kErrWrite);
    report("closeout_var: write error on file %s\n", write_file_name(file->family).c_str());
    return -1;
  }
  file->writer.var_open = 0;
  return 0;
}

int end_variable(MIRBFile *file) {
  if (finish_pending_writes(file) < 0) return -1;
  file->writer.var_written = nullptr;
  file->writer.var_sealed = 0;
  return 0;
}

int finish_pending_writes(MIRBFile *file) {
  if (!file->family.write_file) return 0;
  if (!flush_cipher_bytes(funnel_of(file)) && file->writer.var_written) seal_enciphered(file);
  if (file->writer.var_open && closeout_var(file) < 0) return -1;
  // Enciphered elements are one stream: once its held-back bytes went out as a final part, or a
  // read or a rewritten header took over the register, no element can follow, so the variable
  // ends here (a further empty-name write is refused instead of writing undecipherable bytes).
  if (file->cipher) {
    file->writer.var_written = nullptr;
    file->writer.var_sealed = 0;
  }
  return 0;
}

int finish_writing(MIRBFile *file) {
  if (!file->family.write_file) return 0;
  if (finish_pending_writes(file) < 0) return -1;
  if (file->writer.pending_symbol_bytes != 0 && mirb_writesymboltable(file) < 0) return -1;
  if (!drain_write_buffer(file->writer.write_stream, file->family.write_file)) {
    set_error(kErrWrite);
    return -1;
  }
  return 0;
}

int mirb_writecd(MIRBFile *file, const char *path) {
  if (end_variable(file) < 0) {
    report("mirb_writecd: error closing out variable\n");
    return -1;
  }
  const size_t length = std::strlen(path);
  const Funnel out = funnel_of(file);
  const int64_t position = append_position(out);
  if (position < 0 || !write_cd_record(out, path, length, true)) {
    if (position >= 0) cut_back(out.stream, position);
    set_error(kErrWrite);
    report("mirb_writecd: write error on file %s\n", write_file_name(file->family).c_str());
    return -1;
  }
  file->writer.dir_changed = 0;
  file->writer.pending_symbol_bytes += kCdFrame + static_cast<int64_t>(length);
  return 1;
}

std::string findpath(const std::string &from, const std::string &to) {
  if (from.size() <= 1) return to;
  if (to.size() > from.size() && to.compare(0, from.size(), from) == 0 && to[from.size()] == '/')
    return to.substr(from.size() + 1);
  // b: the last '/' the two have in common; g: the levels to climb from `from` to it.
  size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  const size_t b = common ? from.rfind('/', common - 1) : std::string::npos;
  if (b == std::string::npos) return to;
  size_t g = 0;
  for (size_t i = b; i < from.size(); ++i) g += from[i] == '/';
  // Relative only when clearly shorter, and within the components a path may have.
  const std::string rest = b + 1 < to.size() ? to.substr(b + 1) : std::string();
  const size_t rest_components =
      rest.empty() ? 0 : static_cast<size_t>(std::count(rest.begin(), rest.end(), '/')) + 1;
  if (3 * g >= b || g + rest_components > static_cast<size_t>(kComponentMax)) return to;
  std::string relative;
  for (size_t i = 0; i < g; ++i) relative += "../";
  if (!rest.empty())
    relative += rest;
  else
    relative.pop_back();
  return relative;
}

}  // namespace mirb

using namespace mirb;

extern "C" int64_t mirb_write(int handle, int type_id, const char *name, int64_t count,
                              const void *data) {
  MIRBFile *file = handle_record(handle, "mirb_write");
  if (!file) return -1;
  if (!file->family.write_file) {
    set_error(kErrWrite);
    report("mirb_write: handle %d has no file open for writing\n", handle);
    return -1;
  }
  MIRBType *type = MIRBFindTypeByID(&file->index, type_id);
  if (!type) {
    set_error(kErrWriteType);
    report("mirb_write: unrecognized data type %d\n", type_id);
    return -1;
  }
  if (!count_fits(type, count)) {
    set_error(kErrWrite);
    report("mirb_write: cannot write %lld elements\n", static_cast<long long>(count));
    return -1;
  }
  return name && *name ? write_variable(file, type, name, count, data)
                       : append_elements(file, type, count, data);
}
