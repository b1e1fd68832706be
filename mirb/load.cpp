// load.cpp -- read_initialize: finding the members of each family and merging their symbol-table
// chains into the handle's tree.
//
// Every symbol table is read into memory in one piece (its length is checked against the file's
// size first) and decoded from there, so a damaged length, pointer or name can never make the
// loader read outside what the file holds or allocate more than the file's size.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "mirb/errors.h"
#include "mirb/format.h"
#include "mirb/handle.h"
#include "mirb/write.h"

namespace mirb {
namespace {

enum class Outcome { kLoaded, kDropped, kDroppedAfterEntries };

class File {
 public:
  explicit File(const std::string &name) : stream_(std::fopen(name.c_str(), "rb")) {}
  ~File() {
    if (stream_) std::fclose(stream_);
  }
  File(const File &) = delete;
  File &operator=(const File &) = delete;
  explicit operator bool() const { return stream_ != nullptr; }
  int64_t size() {
    if (fseeko(stream_, 0, SEEK_END) != 0) return -1;
    return ftello(stream_);
  }
  // Reads n bytes at position; false when they are not all there.
  bool read_at(int64_t position, void *buffer, size_t n) {
    return position >= 0 && fseeko(stream_, position, SEEK_SET) == 0 &&
           std::fread(buffer, 1, n, stream_) == n;
  }
  int64_t position() { return ftello(stream_); }

 private:
  std::FILE *stream_;
};

// Walks one member's chain of symbol tables into the tree.
class ChainLoader {
  static constexpr int kStopEntries = -2;  // load_entry: the entries ended before their end

 public:
  ChainLoader(MIRBFile *file, MIRBMember &member, File &stream, int64_t file_size)
      : file_(file), member_(member), stream_(stream), file_size_(file_size) {}

  // Loads the chain that starts with the record at `head`. 0, or an error number.
  int load(int64_t head) {
    const int lw = member_.length_width, cw = member_.command_width, ow = member_.offset_width;
    unsigned char field[32];
    if (!stream_.read_at(head, field, static_cast<size_t>(lw + cw))) return -1;
    int command = decode_command(member_, field + lw);
    if (command != ENDSYMBOLTABLE && command != SYMBOLTABLEOFFSET) return -1;
    int64_t pointer_position = head + lw + cw;
    if (!stream_.read_at(pointer_position, field, static_cast<size_t>(ow))) return kErrRead;
    int64_t next = decode_offset(member_, field);
    std::unordered_set<int64_t> visited;
    while (next != 0) {
      if (!visited.insert(next).second) return kErrBeginTable;  // a chain that loops
      position_ = next;
      int error = load_table(next, &next, &pointer_position);
      if (error) return error;
    }
    member_.pointer_position = pointer_position;
    return 0;
  }

  bool entered_variables() const { return entered_; }
  int64_t error_position() const { return position_; }

 private:
  int load_table(int64_t table, int64_t *next, int64_t *pointer_position) {
    const int lw = member_.length_width, cw = member_.command_width, ow = member_.offset_width;
    const int64_t frame = lw + cw;
    unsigned char field[32];
    if (table < 0 || table > file_size_ - frame ||
        !stream_.read_at(table, field, static_cast<size_t>(frame)))
      return kErrRead;
    if (decode_command(member_, field + lw) != BEGINSYMBOLTABLE) return kErrBeginTable;
    int64_t length = decode_length(member_, field);
    if (length < 2 * frame + ow || length > file_size_ - table) return kErrRead;
    buffer_.resize(static_cast<size_t>(length - frame));
    if (!stream_.read_at(table + frame, buffer_.data(), buffer_.size())) return kErrRead;

    FieldCursor cursor(buffer_.data(), buffer_.size());
    const size_t entries_end = static_cast<size_t>(length - frame - (frame + ow));
    int error = 0;
    while (cursor.position() < entries_end && !error) error = load_entry(cursor);
    position_ = table + frame + static_cast<int64_t>(cursor.position());
    if (error && error != kStopEntries) return error;

    const unsigned char *end_length = cursor.take(static_cast<size_t>(lw));
    const unsigned char *end_command = cursor.take(static_cast<size_t>(cw));
    if (!end_length || !end_command || decode_command(member_, end_command) != ENDSYMBOLTABLE)
      return kErrTruncate;
    *pointer_position = table + frame + static_cast<int64_t>(cursor.position());
    const unsigned char *next_field = cursor.take(static_cast<size_t>(ow));
    if (!next_field) return kErrRead;
    *next = decode_offset(member_, next_field);
    return 0;
  }

  // One record of a table's entries. 0, or an error number.
  int load_entry(FieldCursor &cursor) {
    const int lw = member_.length_width, cw = member_.command_width, ow = member_.offset_width,
              tw = member_.type_width;
    const size_t start = cursor.position();
    const unsigned char *length_field = cursor.take(static_cast<size_t>(lw));
    const unsigned char *command_field = cursor.take(static_cast<size_t>(cw));
    if (!length_field || !command_field) return kErrRead;
    int64_t length = decode_length(member_, length_field);
    int command = decode_command(member_, command_field);
    switch (command) {
      case SKIPRECORD:
        return skip(cursor, length - lw - cw) ? 0 : kErrRead;
      case CD:
        return change_directory(cursor, length - lw - cw);
      case VARIABLE:
        return enter_variable(cursor, length - (2 * lw + cw + tw + ow));
      default:
        // Not an entry: the entries end here, and the end record must follow.
        cursor.seek(start);
        return kStopEntries;
    }
  }

  bool skip(FieldCursor &cursor, int64_t payload) {
    return payload >= 0 && cursor.take(static_cast<size_t>(payload)) != nullptr;
  }

  int change_directory(FieldCursor &cursor, int64_t path_length) {
    const unsigned char *path = path_length >= 0 ? cursor.take(static_cast<size_t>(path_length))
                                                 : nullptr;
    if (!path) return kErrRead;
    std::string text(reinterpret_cast<const char *>(path), static_cast<size_t>(path_length));
    if (text.find('\0') != std::string::npos || !file_->ChangeDir(file_, text.c_str(), 1)) {
      std::string name = fullfilename(member_);
      report("mirb_readsymbol: Cannot cd to %s in file %s\n", text.c_str(), name.c_str());
      report("Most likely a component of\nthe path is not a directory\n");
      return kErrTruncate;  // the table's end is not where this record left the reader
    }
    return 0;
  }

  int enter_variable(FieldCursor &cursor, int64_t name_length) {
    const int lw = member_.length_width, ow = member_.offset_width, tw = member_.type_width;
    const unsigned char *name = name_length >= 0 ? cursor.take(static_cast<size_t>(name_length))
                                                 : nullptr;
    if (!name) {
      report("mirb_readsymbol: read error on file %s", fullfilename(member_).c_str());
      return kErrRead;
    }
    const unsigned char *type_field = cursor.take(static_cast<size_t>(tw));
    const unsigned char *offset_field = cursor.take(static_cast<size_t>(ow));
    const unsigned char *count_field = cursor.take(static_cast<size_t>(lw));
    if (!type_field || !offset_field || !count_field) return kErrRead;
    int id = decode_type_id(member_, type_field);
    MIRBType *type = file_->FindTypeByID(file_, id);
    if (!type) {
      report("mirb_readsymbol: No corresponding id for %d in file %s\n", id,
             fullfilename(member_).c_str());
      return kErrTruncate;
    }
    std::string text(reinterpret_cast<const char *>(name), static_cast<size_t>(name_length));
    // A name that cannot be a variable here (taken by a directory or a variable of another type,
    // or not a plain name) is skipped; the rest of the table is read as usual.
    if (text.empty() || text.find_first_of(std::string("/\0", 2)) != std::string::npos) return 0;
    MIRBTable *node = file_->CreateVar(file_, type, text.c_str());
    if (!node) return 0;
    node->offset = decode_offset(member_, offset_field);
    node->length = decode_length(member_, count_field);
    node->member = &member_;
    entered_ = true;
    return 0;
  }

  MIRBFile *file_;
  MIRBMember &member_;
  File &stream_;
  int64_t file_size_;
  int64_t position_ = 0;
  bool entered_ = false;
  std::vector<unsigned char> buffer_;
};

Outcome load_member(MIRBFile *file, MIRBMember &member) {
  std::string name = fullfilename(member);
  File stream(name);
  if (!stream) return Outcome::kDropped;
  Header header;
  if (!stream.read_at(0, header.bytes, sizeof header.bytes) || !header.valid())
    return Outcome::kDropped;
  apply_header(member, header);
  mirb_createbasictypes(file);
  int64_t file_size = stream.size();

  ChainLoader loader(file, member, stream, file_size);
  int error = loader.load(header.bytes[0]);
  if (error == -1) {
    set_error(kNoError);
    report("Error reading symbol table in file %s\n", name.c_str());
    report("  Skipping this file\n");
    return Outcome::kDropped;
  }
  if (error) {
    set_error(error);
    report("mirb_readsymboltable: error %d on file %s at byte %ld\n", error, name.c_str(),
           static_cast<long>(loader.error_position()));
    return loader.entered_variables() ? Outcome::kDroppedAfterEntries : Outcome::kDropped;
  }
  member.at_end = 0;
  return Outcome::kLoaded;
}

// The entries of `directory` that belong to `name`'s family, base first, then by number.
bool family_entries(const MIRBMember &given, std::vector<std::string> *entries) {
  DIR *dir = opendir(given.directory.c_str());
  if (!dir) return false;
  while (const dirent *entry = readdir(dir))
    if (is_family_member(given.file_name.c_str(), entry->d_name)) entries->push_back(entry->d_name);
  closedir(dir);
  std::sort(entries->begin(), entries->end(), [](const std::string &a, const std::string &b) {
    long na = a.find('%') == std::string::npos ? -1 : family_number(a);
    long nb = b.find('%') == std::string::npos ? -1 : family_number(b);
    return na != nb ? na < nb : a < b;
  });
  return true;
}

}  // namespace

int read_initialize(MIRBFile *file, int keep) {
  int result = -1;
  const size_t given = file->members.size();
  for (size_t i = 0; i < given; ++i) {
    std::vector<std::string> entries;
    if (!family_entries(*file->members[i], &entries)) {
      set_error(kErrDirectory);
      report("read_initialize: Cannot open directory %s\nCheck permissions\n",
             file->members[i]->directory.c_str());
      return -1;
    }
    for (const std::string &entry : entries) {
      MIRBMember *given_member = file->members[i].get();
      const bool is_given = entry.size() == given_member->file_name.size();
      std::unique_ptr<MIRBMember> found;
      if (!is_given) {
        found = std::make_unique<MIRBMember>();
        found->directory = given_member->directory;
        found->file_name = entry;
      }
      MIRBMember &member = is_given ? *given_member : *found;
      Outcome outcome = load_member(file, member);
      if (outcome == Outcome::kLoaded) {
        if (!is_given) file->members.push_back(std::move(found));
        result = 1;
        if (!keep) PruneSymbols(file, file->root);
        continue;
      }
      std::unique_ptr<MIRBMember> dropped = is_given ? std::move(file->members[i]) : std::move(found);
      if (outcome == Outcome::kDroppedAfterEntries) file->retired.push_back(std::move(dropped));
      if (is_given) break;
    }
  }
  file->read_file = nullptr;
  file->read_member = nullptr;
  file->write_member = nullptr;
  file->pending_symbol_bytes = 0;
  file->cwd = file->root;
  std::erase(file->members, nullptr);
  if (result < 0) set_error(kErrOpen);
  return result;
}

}  // namespace mirb
