// inspect_chain.cpp -- the walk over one member file: header, chain head, symbol tables, their
// entries, and the DATA record of every variable entry, with every fault reported at its byte
// position.
//
// Unlike the loader, the walk does not stop at the first fault. A damaged entry ends only the
// entries of its table: the table's end record is still found from the table's length, and the
// chain goes on from there. Only a pointer or a table header that leaves the next table unknown
// ends the chain. Every read is checked against the file's size first; a symbol table is read in
// one piece, as the loader reads it, and deciphered with the same segments.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "mirb/cipher.h"
#include "mirb/format.h"
#include "mirb/handle.h"
#include "mirb/inspect.h"
#include "mirb/mirb.h"

namespace mirb {
namespace {

constexpr size_t kNameField = 255;  // the most bytes a DATA record's name can have

std::string text_of(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string text_of(const char *format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

long long ll(int64_t value) { return static_cast<long long>(value); }

// The directory a CD record leads to from `cwd`: absolute, or relative to `cwd`; "." stays, ".."
// climbs (the root's parent is the root), empty components are skipped, and each component is
// cut to 63 characters, as the tree's path lookup does.
std::string change_directory(const std::string &cwd, const std::string &path) {
  std::vector<std::string> kept;
  auto add = [&kept](const std::string &text) {
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('/', start);
      if (end == std::string::npos) end = text.size();
      const std::string component = text.substr(start, std::min<size_t>(end - start, kNameMax));
      if (component == "..") {
        if (!kept.empty()) kept.pop_back();
      } else if (!component.empty() && component != ".") {
        kept.push_back(component);
      }
      start = end + 1;
    }
  };
  if (path[0] != '/') add(cwd);
  add(path);
  std::string result;
  for (const std::string &component : kept) result += '/' + component;
  return result.empty() ? "/" : result;
}

// A file read at given positions, never beyond its size.
class PositionedFile {
 public:
  explicit PositionedFile(const std::string &path) : fd_(open(path.c_str(), O_RDONLY)) {
    struct stat info;
    if (fd_ < 0 || fstat(fd_, &info) != 0) {
      error_ = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
      error_ = "not a regular file";
    } else {
      size_ = info.st_size;
    }
  }
  ~PositionedFile() {
    if (fd_ >= 0) close(fd_);
  }
  PositionedFile(const PositionedFile &) = delete;
  PositionedFile &operator=(const PositionedFile &) = delete;

  const std::string &error() const { return error_; }
  int64_t size() const { return size_; }
  // Reads n bytes at position; false when they are not all inside the file.
  bool read_at(int64_t position, void *buffer, size_t n) const {
    if (position < 0 || position > size_ || static_cast<int64_t>(n) > size_ - position)
      return false;
    for (size_t done = 0; done < n;) {
      const ssize_t got = pread(fd_, static_cast<char *>(buffer) + done, n - done,
                                static_cast<off_t>(position + static_cast<int64_t>(done)));
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  int64_t size_ = 0;
  std::string error_;
};

class ChainWalker {
 public:
  // `cipher` deciphers the header and the chain; `data_cipher`, made from the same pass phrase,
  // the DATA records read while a table's entries are still being deciphered (a cipher's
  // register belongs to one stream at a time). Both null for a plain file.
  ChainWalker(const PositionedFile &file, Cipher *cipher, Cipher *data_cipher,
              ChainVisitor &visitor)
      : file_(file), cipher_(cipher), data_cipher_(data_cipher), visitor_(visitor) {}

  bool walk() {
    int64_t head, next_field, next;
    if (!read_header(&head) || !read_head(head, &next_field, &next)) return false;
    std::unordered_set<int64_t> visited;
    while (next != 0) {
      if (!visited.insert(next).second) {
        visitor_.problem(
            next_field,
            text_of("pointer to byte %lld leads back to an earlier symbol table", ll(next)));
        break;
      }
      if (!walk_table(next_field, next, &next_field, &next)) break;
    }
    return true;
  }

 private:
  size_t salt() const { return cipher_ ? kSaltSize : 0; }
  size_t lw() const { return static_cast<size_t>(member_.length_width); }
  size_t cw() const { return static_cast<size_t>(member_.command_width); }
  size_t ow() const { return static_cast<size_t>(member_.offset_width); }
  size_t tw() const { return static_cast<size_t>(member_.type_width); }

  void problem(int64_t position, const std::string &text) { visitor_.problem(position, text); }

  // A cursor over a record read into `bytes`, past the record's salt.
  FieldCursor record(unsigned char *bytes, size_t size, Cipher *cipher) {
    FieldCursor cursor(bytes, size, cipher);
    if (cipher) cursor.salt();
    return cursor;
  }

  bool read_header(int64_t *head) {
    Header header;
    unsigned char bytes[kSaltSize + kHeaderSize];
    const size_t size = salt() + kHeaderSize;
    if (!file_.read_at(0, bytes, size)) {
      problem(0, text_of("not a MIRB database file: %lld bytes are too few for a header",
                         ll(file_.size())));
      return false;
    }
    FieldCursor cursor = record(bytes, size, cipher_);
    std::memcpy(header.bytes, cursor.take(kHeaderSize), kHeaderSize);
    if (!header.valid()) {
      problem(0,
              text_of("not a MIRB database file: header field widths %d %d %d %d, byte order %d%s",
                      header.bytes[1], header.bytes[2], header.bytes[3], header.bytes[4],
                      header.bytes[5], cipher_ ? " (or a wrong pass phrase)" : ""));
      return false;
    }
    apply_header(member_, header);
    *head = header.bytes[0] + static_cast<int64_t>(salt());
    return true;
  }

  // A pointer record's length must be its three fields.
  void check_pointer_length(int64_t position, int64_t length) {
    const int64_t expected = static_cast<int64_t>(lw() + cw() + ow());
    if (length != expected)
      problem(position,
              text_of("pointer record has length %lld, not %lld", ll(length), ll(expected)));
  }

  bool read_head(int64_t head, int64_t *next_field, int64_t *next) {
    unsigned char bytes[kSaltSize + 24];
    const size_t size = salt() + lw() + cw() + ow();
    if (!file_.read_at(head, bytes, size)) {
      problem(head, text_of("not a MIRB database file: the chain head record does not fit in the "
                            "file (%lld bytes)",
                            ll(file_.size())));
      return false;
    }
    FieldCursor cursor = record(bytes, size, cipher_);
    const int64_t length = decode_length(member_, cursor.take(lw()));
    const int command = decode_command(member_, cursor.take(cw()));
    if (command != ENDSYMBOLTABLE && command != SYMBOLTABLEOFFSET) {
      problem(head, text_of("not a MIRB database file: the chain head has command %d, not 6 or 7",
                            command));
      return false;
    }
    check_pointer_length(head, length);
    *next_field = head + static_cast<int64_t>(cursor.position());
    *next = decode_offset(member_, cursor.take(ow()));
    return true;
  }

  // The table at `table`, reached from the pointer field at `pointer_field`. False when the chain
  // cannot go on past it.
  bool walk_table(int64_t pointer_field, int64_t table, int64_t *next_field, int64_t *next) {
    const int64_t frame = static_cast<int64_t>(lw() + cw()), s = static_cast<int64_t>(salt());
    unsigned char fields[kSaltSize + 16];
    if (!file_.read_at(table, fields, static_cast<size_t>(s + frame))) {
      problem(pointer_field, text_of("pointer to byte %lld leads outside the file (%lld bytes)",
                                     ll(table), ll(file_.size())));
      return false;
    }
    FieldCursor head = record(fields, static_cast<size_t>(s + frame), cipher_);
    const int64_t length = decode_length(member_, head.take(lw()));
    const int command = decode_command(member_, head.take(cw()));
    if (command != BEGINSYMBOLTABLE) {
      problem(table, text_of("record at a symbol-table pointer has command %d, not 5", command));
      return false;
    }
    const int64_t least = 2 * frame + static_cast<int64_t>(ow()) + 2 * s;
    if (length < least) {
      problem(table, text_of("symbol table length %lld is below the least possible %lld",
                             ll(length), ll(least)));
      return false;
    }
    if (length > file_.size() - table - s) {
      problem(table, text_of("symbol table length %lld reaches beyond the end of the file "
                             "(%lld bytes)",
                             ll(length), ll(file_.size())));
      return false;
    }
    visitor_.table(table);
    const int64_t start = table + s + frame;  // where buffer_ begins in the file
    buffer_.resize(static_cast<size_t>(length - frame));
    if (!file_.read_at(start, buffer_.data(), buffer_.size())) {
      problem(table, "symbol table cannot be read");
      return false;
    }
    FieldCursor cursor(buffer_.data(), buffer_.size(), cipher_);
    if (cipher_) cursor.salt();
    const size_t entries_end = buffer_.size() - static_cast<size_t>(frame) - ow() - salt();
    const size_t end_record = walk_entries(cursor, entries_end, start);
    return read_end(cursor, end_record, start, next_field, next);
  }

  // The entries up to `entries_end` (cursor positions; `start` is the file position of the
  // cursor's byte 0). Returns where the table's end record is to be read.
  size_t walk_entries(FieldCursor &cursor, size_t entries_end, int64_t start) {
    while (cursor.position() < entries_end) {
      const size_t at = cursor.position();
      const int64_t position = start + static_cast<int64_t>(at);
      const unsigned char *length_field = cursor.take(lw());
      const unsigned char *command_field = cursor.take(cw());
      if (cursor.position() > entries_end) {
        problem(position, text_of("record header runs past the end of the table's entries at "
                                  "byte %lld",
                                  ll(start + static_cast<int64_t>(entries_end))));
        return entries_end;
      }
      const int64_t length = decode_length(member_, length_field);
      const int command = decode_command(member_, command_field);
      if (command != SKIPRECORD && command != CD && command != VARIABLE) {
        problem(position, text_of("record with command %d among the symbol table's entries, which "
                                  "end at byte %lld",
                                  command, ll(start + static_cast<int64_t>(entries_end))));
        // A plain table whose entries end early at an end record is read on from there (as the
        // loader does); otherwise the end record is looked for where the table's length puts it.
        return !cipher_ && command == ENDSYMBOLTABLE ? at : entries_end;
      }
      const int64_t frame = static_cast<int64_t>(lw() + cw());
      if (length < frame) {
        problem(position, text_of("record length %lld is shorter than the record's own length and "
                                  "command fields",
                                  ll(length)));
        return entries_end;
      }
      if (length > static_cast<int64_t>(entries_end - at)) {
        problem(position, text_of("record of %lld bytes runs past the end of the table's entries "
                                  "at byte %lld",
                                  ll(length), ll(start + static_cast<int64_t>(entries_end))));
        return entries_end;
      }
      const size_t payload = static_cast<size_t>(length - frame);
      bool in_step = true;
      if (command == SKIPRECORD) cursor.take(payload);
      if (command == CD) directory_entry(cursor, payload, position);
      if (command == VARIABLE) in_step = variable_entry(cursor, length, position);
      if (!in_step) {
        // The fields do not fill the record: a plain table goes on after it; an enciphered one
        // cannot be deciphered further.
        if (cipher_) return entries_end;
        cursor.seek(at + static_cast<size_t>(length));
      }
    }
    return entries_end;
  }

  void directory_entry(FieldCursor &cursor, size_t path_length, int64_t position) {
    const unsigned char *bytes = cursor.take(path_length);
    const std::string path(reinterpret_cast<const char *>(bytes), path_length);
    if (path.empty() || path.find('\0') != std::string::npos) {
      problem(position,
              path.empty() ? "CD record with an empty path" : "CD record whose path holds a NUL");
      return;
    }
    cwd_ = change_directory(cwd_, path);
    visitor_.directory(position, cwd_);
  }

  // False when the record is too short for a VARIABLE's fields.
  bool variable_entry(FieldCursor &cursor, int64_t length, int64_t position) {
    const int64_t name_length = length - static_cast<int64_t>(2 * lw() + cw() + tw() + ow());
    if (name_length < 0) {
      problem(position,
              text_of("VARIABLE record of %lld bytes is too short for its fields", ll(length)));
      return false;
    }
    const unsigned char *name_field = cursor.take(static_cast<size_t>(name_length));
    const std::string name(reinterpret_cast<const char *>(name_field),
                           static_cast<size_t>(name_length));
    const int id = decode_type_id(member_, cursor.take(tw()));
    const int64_t offset = decode_offset(member_, cursor.take(ow()));
    const int64_t count = decode_length(member_, cursor.take(lw()));
    const std::string path = (cwd_ == "/" ? "" : cwd_) + "/" + name;
    if (name.empty() || name.size() > static_cast<size_t>(kNameMax) ||
        name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
      problem(position, text_of("VARIABLE record with the unusable name \"%s\"", name.c_str()));
      return true;
    }
    if (id < 1 || id > kLinkTypeId) {
      problem(position, text_of("variable %s has the unknown type id %d", path.c_str(), id));
      return true;
    }
    int64_t bytes;
    if (count < 0 ||
        __builtin_mul_overflow(count, static_cast<int64_t>(mirb_util_id2size(id)), &bytes)) {
      problem(position, text_of("variable %s has the impossible element count %lld", path.c_str(),
                                ll(count)));
      return true;
    }
    check_data(position, path, name, id, offset, bytes);
    visitor_.variable(position, path, id, bytes);
    return true;
  }

  // The DATA record at `offset` that the entry at `entry` describes, and its element range.
  void check_data(int64_t entry, const std::string &path, const std::string &name, int id,
                  int64_t offset, int64_t bytes) {
    const size_t fixed = salt() + lw() + cw() + tw() + 1;
    unsigned char record_bytes[kSaltSize + 8 + 8 + 8 + 1 + kNameField];
    // The fixed fields and as much of a name as the file holds, in one read.
    const int64_t in_file = offset < 0 || offset > file_.size() ? 0 : file_.size() - offset;
    const size_t available = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(fixed + kNameField), in_file));
    if (available < fixed || !file_.read_at(offset, record_bytes, available)) {
      problem(entry, text_of("variable %s: its DATA record at byte %lld lies outside the file "
                             "(%lld bytes)",
                             path.c_str(), ll(offset), ll(file_.size())));
      return;
    }
    FieldCursor cursor = record(record_bytes, available, data_cipher_);
    const int64_t length = decode_length(member_, cursor.take(lw()));
    const int command = decode_command(member_, cursor.take(cw()));
    const int stored_id = decode_type_id(member_, cursor.take(tw()));
    const size_t name_length = *cursor.take(1);
    if (command != DATA) {
      problem(offset,
              text_of("record of variable %s has command %d, not 3", path.c_str(), command));
      return;
    }
    if (stored_id != id)
      problem(offset, text_of("DATA record of %s has type id %d, its index entry %d", path.c_str(),
                              stored_id, id));
    const unsigned char *stored_name = cursor.take(name_length);
    if (!stored_name ||
        std::string(reinterpret_cast<const char *>(stored_name), name_length) != name)
      problem(offset,
              text_of("DATA record of %s does not hold the name %s", path.c_str(), name.c_str()));
    // Where a reader takes the elements from: after the header with the index entry's name.
    const int64_t head = static_cast<int64_t>(fixed + name.size() + salt());
    const int64_t expected = head - static_cast<int64_t>(salt()) + bytes;
    if (length != expected)
      problem(offset, text_of("DATA record of %s has length %lld, its index entry makes it %lld",
                              path.c_str(), ll(length), ll(expected)));
    if (bytes > file_.size() - offset - head)
      problem(offset, text_of("data of %s (%lld bytes from byte %lld) reach beyond the end of the "
                              "file (%lld bytes)",
                              path.c_str(), ll(bytes), ll(offset + head), ll(file_.size())));
  }

  // The end record at cursor position `at`. False when it is not there.
  bool read_end(FieldCursor &cursor, size_t at, int64_t start, int64_t *next_field, int64_t *next) {
    const int64_t position = start + static_cast<int64_t>(at);
    cursor.seek(at);
    if (cipher_) cursor.salt();
    const int64_t length = decode_length(member_, cursor.take(lw()));
    const int command = decode_command(member_, cursor.take(cw()));
    if (command != ENDSYMBOLTABLE) {
      problem(position, text_of("no ENDSYMBOLTABLE record at the end of the symbol table (command "
                                "%d)",
                                command));
      return false;
    }
    check_pointer_length(position, length);
    *next_field = start + static_cast<int64_t>(cursor.position());
    *next = decode_offset(member_, cursor.take(ow()));
    return true;
  }

  const PositionedFile &file_;
  Cipher *cipher_;       // null for a plain file
  Cipher *data_cipher_;  // null for a plain file
  ChainVisitor &visitor_;
  MIRBMember member_;      // the header's widths, byte order and field conversions
  std::string cwd_ = "/";  // the directory of the latest CD entry
  std::vector<unsigned char> buffer_;
};

}  // namespace

bool walk_member(const std::string &path, const char *pass_phrase, ChainVisitor &visitor) {
  PositionedFile file(path);
  if (!file.error().empty()) {
    visitor.problem(0, "cannot be read: " + file.error());
    return false;
  }
  std::unique_ptr<Cipher> cipher, data_cipher;
  if (pass_phrase && *pass_phrase) {
    cipher = std::make_unique<Cipher>(pass_phrase);
    data_cipher = std::make_unique<Cipher>(pass_phrase);
    if (!cipher->ok() || !data_cipher->ok()) {
      visitor.problem(0, "the cipher cannot be set up");
      return false;
    }
  }
  return ChainWalker(file, cipher.get(), data_cipher.get(), visitor).walk();
}

}  // namespace mirb
