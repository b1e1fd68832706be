// load.cpp -- read_initialize: finding the members of each family and merging their symbol-table
// chains into the handle's tree.
//
// Every symbol table is read into memory in one piece (its length is checked against the file's
// size first) and decoded from there, so a damaged length, pointer or name can never make the
// loader read outside what the file holds or allocate more than the file's size.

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

 private:
  std::FILE *stream_;
};

// Walks one member's chain of symbol tables into the tree.
class ChainLoader {
  static constexpr int kStopEntries = -2;  // load_entry: the entries ended before their end
  // load_table: the table runs past the end of the file. The file was cut after the pointer to it
  // had been written (a copy or a crash taken later than the writing): the chain ends before it,
  // so the file reads as it was before that table, like one cut before the table was linked.
  static constexpr int kCutOff = -3;

 public:
  ChainLoader(MIRBFile *file, MIRBMember &member, File &stream, int64_t file_size)
      : file_(file), member_(member), stream_(stream), file_size_(file_size),
        cipher_(file->cipher.get()) {}

  // Loads the chain that starts with the record at `head` (its salt, in an encrypted file).
  // 0, an error number, or -1 when the head is not a pointer record.
  int load(int64_t head) {
    const size_t lw = member_.length_width, cw = member_.command_width, ow = member_.offset_width;
    unsigned char fields[kSaltSize + 24];
    if (!stream_.read_at(head, fields, salt_size() + lw + cw)) return -1;
    FieldCursor cursor = record(fields, salt_size() + lw + cw + ow);
    cursor.take(lw);
    const unsigned char *command = cursor.take(cw);
    if (decode_command(member_, command) != ENDSYMBOLTABLE &&
        decode_command(member_, command) != SYMBOLTABLEOFFSET)
      return -1;
    int64_t pointer_position = head + static_cast<int64_t>(cursor.position());
    if (!stream_.read_at(pointer_position, fields + cursor.position(), ow)) return kErrRead;
    int64_t next = decode_offset(member_, cursor.take(ow));
    std::unordered_set<int64_t> visited;
    while (next != 0) {
      if (!visited.insert(next).second) return kErrBeginTable;  // a chain that loops
      position_ = next;
      int error = load_table(next, &next, &pointer_position);
      if (error == kCutOff) break;
      if (error) return error;
    }
    member_.pointer_position = pointer_position;
    return 0;
  }

  bool entered_variables() const { return entered_; }
  int64_t error_position() const { return position_; }

 private:
  size_t salt_size() const { return cipher_ ? kSaltSize : 0; }

  // A cursor over a record read into `bytes`, past the record's salt (loaded into the register).
  FieldCursor record(unsigned char *bytes, size_t size) {
    FieldCursor cursor(bytes, size, cipher_);
    if (cipher_) cursor.salt();
    return cursor;
  }

  int load_table(int64_t table, int64_t *next, int64_t *pointer_position) {
    const int lw = member_.length_width, cw = member_.command_width, ow = member_.offset_width;
    const int64_t frame = lw + cw, salt = static_cast<int64_t>(salt_size());
    unsigned char fields[kSaltSize + 16];
    if (table < 0) return kErrRead;
    if (table > file_size_ - salt - frame) return kCutOff;
    if (!stream_.read_at(table, fields, static_cast<size_t>(salt + frame))) return kErrRead;
    FieldCursor head = record(fields, static_cast<size_t>(salt + frame));
    int64_t length = decode_length(member_, head.take(static_cast<size_t>(lw)));
    if (decode_command(member_, head.take(static_cast<size_t>(cw))) != BEGINSYMBOLTABLE)
      return kErrBeginTable;
    // The length counts from the length field to the end of the end record, inner salts included.
    if (length < 2 * frame + ow + 2 * salt) return kErrRead;
    if (length > file_size_ - table - salt) return kCutOff;
    const int64_t start = table + salt + frame;  // where buffer_ begins in the file
    buffer_.resize(static_cast<size_t>(length - frame));
    if (!stream_.read_at(start, buffer_.data(), buffer_.size())) return kErrRead;

    FieldCursor cursor(buffer_.data(), buffer_.size(), cipher_);
    if (cipher_ && !cursor.salt()) return kErrRead;  // the salt before the entries
    const size_t entries_end = static_cast<size_t>(length - frame - (frame + ow) - salt);
    int error = 0;
    while (cursor.position() < entries_end && !error) error = load_entry(cursor);
    position_ = start + static_cast<int64_t>(cursor.position());
    if (error && error != kStopEntries) return error;
    if (cipher_) {
      // The end record follows its own salt, right where the entries end.
      if (cursor.position() != entries_end || !cursor.salt()) return kErrTruncate;
    }

    const unsigned char *end_length = cursor.take(static_cast<size_t>(lw));
    const unsigned char *end_command = cursor.take(static_cast<size_t>(cw));
    if (!end_length || !end_command || decode_command(member_, end_command) != ENDSYMBOLTABLE)
      return kErrTruncate;
    *pointer_position = start + static_cast<int64_t>(cursor.position());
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
        // Not an entry: the entries end here, and the end record must follow. A cipher stream
        // cannot step back, so in an encrypted table this is a damaged table.
        if (cipher_) return kErrTruncate;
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
  Cipher *cipher_;  // null for a plain file
  int64_t position_ = 0;
  bool entered_ = false;
  std::vector<unsigned char> buffer_;
};

Outcome load_member(MIRBFile *file, MIRBMember &member) {
  std::string name = fullfilename(member);
  File stream(name);
  if (!stream) return Outcome::kDropped;
  // The header (after its salt in an encrypted file: a wrong pass phrase deciphers it to bytes
  // that fail the checks).
  Header header;
  const size_t salt = file->cipher ? kSaltSize : 0;
  unsigned char bytes[kSaltSize + sizeof header.bytes];
  if (!stream.read_at(0, bytes, salt + sizeof header.bytes)) return Outcome::kDropped;
  FieldCursor cursor(bytes, sizeof bytes, file->cipher.get());
  if (salt) cursor.salt();
  std::memcpy(header.bytes, cursor.take(sizeof header.bytes), sizeof header.bytes);
  if (!header.valid()) return Outcome::kDropped;
  apply_header(member, header);
  mirb_createbasictypes(file);
  int64_t file_size = stream.size();

  ChainLoader loader(file, member, stream, file_size);
  int error = loader.load(header.bytes[0] + static_cast<int64_t>(salt));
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

}  // namespace

int read_initialize(MIRBFile *file, int keep) {
  int result = -1;
  const size_t given = file->members.size();
  for (size_t i = 0; i < given; ++i) {
    std::vector<std::string> entries;
    if (!list_family(file->members[i]->directory, file->members[i]->file_name, &entries)) {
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
