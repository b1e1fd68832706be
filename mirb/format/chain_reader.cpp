// chain_reader.cpp -- header, framing records, DATA headers and the walk over the chain of symbol
// tables, with every fault classified once: whether it leaves the file no database, breaks the
// chain (readers drop the member), or is only irregular (readers go on).
//
// A fault inside a table's entries ends only the entries: a visitor that goes on past it gets
// the table's end record where the table's length puts it, and the chain goes on from there.
// Only a pointer or a table header that leaves the next table unknown ends the chain.
#include "mirb/format/chain_reader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "mirb/common/errors.h"
#include "mirb/format/path_limits.h"

namespace mirb {
namespace {

constexpr size_t kNameField = 255;  // the most bytes a DATA record's name can have


long long ll(int64_t value) { return static_cast<long long>(value); }

// A cursor over a record read into `bytes`, past the record's salt (loaded into the register).
FieldCursor record_cursor(unsigned char *bytes, size_t size, Cipher *cipher) {
  FieldCursor cursor(bytes, size, cipher);
  if (cipher) cursor.salt();
  return cursor;
}

// Why a CD path cannot be looked up in a tree (as MIRBFind splits it), or empty when it can.
std::string unusable_path(std::string_view path) {
  if (path.empty()) return "CD record with an empty path";
  if (path.find('\0') != std::string_view::npos) return "CD record whose path holds a NUL";
  if (path.size() >= static_cast<size_t>(kPathMax))
    return fault_text("CD record whose path of %zu bytes is longer than a path can be (%d)",
                   path.size(), kPathMax - 1);
  int components = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] != '/' && (i == 0 || path[i - 1] == '/') && ++components > kComponentMax)
      return fault_text("CD record whose path has more than %d components", kComponentMax);
  return "";
}

// Whether a variable's name holds neither '/' nor NUL. This runs for every entry of every table
// a handle loads: the library's two vector scans cost a third of a loop over the bytes.
bool usable_name(std::string_view name) {
  return !std::memchr(name.data(), '/', name.size()) &&
         !std::memchr(name.data(), '\0', name.size());
}

}  // namespace

std::string fault_text(const char *format, ...) {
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

ChainReader::HeaderStatus ChainReader::read_header() {
  const size_t salt = static_cast<size_t>(salt_size());
  unsigned char bytes[kSaltSize + kHeaderSize];
  if (!stream_.read_at(0, bytes, salt + kHeaderSize)) return HeaderStatus::kShort;
  FieldCursor cursor = record_cursor(bytes, salt + kHeaderSize, cipher_);
  std::memcpy(header_.bytes, cursor.take(kHeaderSize), kHeaderSize);
  if (!header_.valid()) return HeaderStatus::kInvalid;
  apply_header(layout_, header_);
  return HeaderStatus::kValid;
}

int64_t ChainReader::pointer_fields() const {
  return layout_.length_width + layout_.command_width + layout_.offset_width;
}

bool ChainReader::read_record(int64_t position, bool with_next, RecordFields *fields) {
  const size_t lw = static_cast<size_t>(layout_.length_width),
               cw = static_cast<size_t>(layout_.command_width),
               ow = static_cast<size_t>(layout_.offset_width);
  const size_t salt = static_cast<size_t>(salt_size()), n = lw + cw + (with_next ? ow : 0);
  unsigned char bytes[kSaltSize + sizeof fields->plain];
  if (!stream_.read_at(position, bytes, salt + n)) return false;
  FieldCursor cursor = record_cursor(bytes, salt + n, cipher_);
  fields->length = decode_length(layout_, cursor.take(lw));
  fields->command = decode_command(layout_, cursor.take(cw));
  if (with_next) fields->next = decode_offset(layout_, cursor.take(ow));
  std::memcpy(fields->plain, bytes + salt, n);
  return true;
}

bool ChainReader::read_data_header(int64_t offset, Cipher *cipher, DataHeader *data) const {
  const size_t lw = static_cast<size_t>(layout_.length_width),
               cw = static_cast<size_t>(layout_.command_width),
               tw = static_cast<size_t>(layout_.type_width);
  const size_t salt = cipher ? kSaltSize : 0, fixed = salt + lw + cw + tw + 1;
  unsigned char bytes[kSaltSize + 8 + 8 + 8 + 1 + kNameField];
  // The fixed fields and as much of a name as the file holds, in one read.
  const size_t available = stream_.read_some(offset, bytes, fixed + kNameField);
  if (available < fixed) return false;
  FieldCursor cursor = record_cursor(bytes, available, cipher);
  data->length = decode_length(layout_, cursor.take(lw));
  data->command = decode_command(layout_, cursor.take(cw));
  data->type_id = decode_type_id(layout_, cursor.take(tw));
  const size_t name_length = *cursor.take(1);
  const unsigned char *name = cursor.take(name_length);
  data->name_whole = name != nullptr;
  data->name = name ? std::string(reinterpret_cast<const char *>(name), name_length) : "";
  return true;
}

// One walk over the chain.
class ChainReader::Walk {
 public:
  Walk(ChainReader &reader, ChainVisitor &visitor)
      : reader_(reader), layout_(reader.layout_), cipher_(reader.cipher_), visitor_(visitor) {}

  int64_t run() {
    int64_t next_field, next;
    if (!read_header()) return -1;
    visitor_.begin(reader_);
    if (!read_head(&next_field, &next)) return -1;
    std::unordered_set<int64_t> visited;
    while (next != 0) {
      const bool first = visited.empty();
      if (!visited.insert(next).second) {
        broken(next_field, kErrBeginTable,
               fault_text("pointer to byte %lld leads back to an earlier symbol table", ll(next)));
        return -1;
      }
      if (next >= size()) {
        // No byte of the table is in the file: it was cut at the end of the table before. The
        // chain ends here, so the file reads as it was then (the loader keeps those tables), and
        // a writer continuing it links its next table at this pointer. A chain head pointing
        // there leaves no table at all: the file cannot be read as a database.
        const std::string text = fault_text("pointer to byte %lld lies beyond the end of the file "
                                            "(%lld bytes): the tables from there on are cut off",
                                            ll(next), ll(size()));
        if (!first)
          irregular(next_field, text);
        else if (!broken(next_field, kErrRead, text))
          return -1;
        break;
      }
      if (!walk_table(next_field, next, &next_field, &next)) return -1;
    }
    return next_field;
  }

 private:
  size_t salt() const { return cipher_ ? kSaltSize : 0; }
  size_t lw() const { return static_cast<size_t>(layout_.length_width); }
  size_t cw() const { return static_cast<size_t>(layout_.command_width); }
  size_t ow() const { return static_cast<size_t>(layout_.offset_width); }
  size_t tw() const { return static_cast<size_t>(layout_.type_width); }
  int64_t size() const { return reader_.stream_.size(); }

  // Reports a fault; true when the walk goes on past it.
  bool fault(ChainFault::Kind kind, int64_t position, int error, std::string text) {
    return visitor_.fault({kind, position, error, std::move(text)}) ||
           kind == ChainFault::Kind::kIrregular;
  }
  bool broken(int64_t position, int error, std::string text) {
    return fault(ChainFault::Kind::kBroken, position, error, std::move(text));
  }
  void irregular(int64_t position, std::string text) {
    fault(ChainFault::Kind::kIrregular, position, 0, std::move(text));
  }

  // A pointer record's length must be its three fields.
  void check_pointer_length(int64_t position, int64_t length) {
    const int64_t expected = static_cast<int64_t>(lw() + cw() + ow());
    if (length != expected)
      irregular(position,
                fault_text("pointer record has length %lld, not %lld", ll(length), ll(expected)));
  }

  bool read_header() {
    const ChainReader::HeaderStatus status = reader_.read_header();
    if (status == ChainReader::HeaderStatus::kShort) {
      fault(ChainFault::Kind::kNoHeader, 0, 0,
            fault_text("not a MIRB database file: %lld bytes are too few for a header", ll(size())));
      return false;
    }
    if (status == ChainReader::HeaderStatus::kInvalid) {
      const unsigned char *h = reader_.header_.bytes;
      fault(ChainFault::Kind::kNoHeader, 0, 0,
            fault_text("not a MIRB database file: header field widths %d %d %d %d, byte order %d%s",
                    h[1], h[2], h[3], h[4], h[5], cipher_ ? " (or a wrong pass phrase)" : ""));
      return false;
    }
    return true;
  }

  bool read_head(int64_t *next_field, int64_t *next) {
    const int64_t head = reader_.first_record();
    unsigned char bytes[kSaltSize + 24];
    const size_t frame = salt() + lw() + cw();
    const size_t got = reader_.stream_.read_some(head, bytes, frame + ow());
    if (got < frame) {
      fault(ChainFault::Kind::kNoChainHead, head, 0,
            fault_text("not a MIRB database file: the chain head record does not fit in the file "
                    "(%lld bytes)",
                    ll(size())));
      return false;
    }
    FieldCursor cursor = record_cursor(bytes, got, cipher_);
    const int64_t length = decode_length(layout_, cursor.take(lw()));
    const int command = decode_command(layout_, cursor.take(cw()));
    if (command != ENDSYMBOLTABLE && command != SYMBOLTABLEOFFSET) {
      fault(ChainFault::Kind::kNoChainHead, head, 0,
            fault_text("not a MIRB database file: the chain head has command %d, not 6 or 7",
                    command));
      return false;
    }
    *next_field = head + static_cast<int64_t>(cursor.position());
    const unsigned char *next_bytes = cursor.take(ow());
    if (!next_bytes) {
      broken(*next_field, kErrRead,
             fault_text("the chain head's pointer does not fit in the file (%lld bytes)", ll(size())));
      return false;
    }
    check_pointer_length(head, length);
    *next = decode_offset(layout_, next_bytes);
    return true;
  }

  // The table at `table`, reached from the pointer field at `pointer_field`. False when the walk
  // ends at it.
  bool walk_table(int64_t pointer_field, int64_t table, int64_t *next_field, int64_t *next) {
    const int64_t frame = static_cast<int64_t>(lw() + cw()), s = static_cast<int64_t>(salt());
    unsigned char fields[kSaltSize + 16];
    if (!reader_.stream_.read_at(table, fields, static_cast<size_t>(s + frame))) {
      broken(pointer_field, kErrRead,
             fault_text("pointer to byte %lld leads outside the file (%lld bytes)", ll(table),
                     ll(size())));
      return false;
    }
    FieldCursor head = record_cursor(fields, static_cast<size_t>(s + frame), cipher_);
    const int64_t length = decode_length(layout_, head.take(lw()));
    const int command = decode_command(layout_, head.take(cw()));
    if (command != BEGINSYMBOLTABLE) {
      broken(table, kErrBeginTable,
             fault_text("record at a symbol-table pointer has command %d, not 5", command));
      return false;
    }
    // The length counts from the length field to the end of the end record, inner salts included.
    const int64_t least = 2 * frame + static_cast<int64_t>(ow()) + 2 * s;
    if (length < least) {
      broken(table, kErrRead,
             fault_text("symbol table length %lld is below the least possible %lld", ll(length),
                     ll(least)));
      return false;
    }
    if (length > size() - table - s) {
      broken(table, kErrRead,
             fault_text("symbol table length %lld reaches beyond the end of the file (%lld bytes)",
                     ll(length), ll(size())));
      return false;
    }
    visitor_.table(table);
    const int64_t start = table + s + frame;  // where buffer_ begins in the file
    buffer_.resize(static_cast<size_t>(length - frame));
    if (!reader_.stream_.read_at(start, buffer_.data(), buffer_.size())) {
      broken(table, kErrRead, "symbol table cannot be read");
      return false;
    }
    FieldCursor cursor(buffer_.data(), buffer_.size(), cipher_);
    if (cipher_) cursor.salt();
    const size_t entries_end = buffer_.size() - static_cast<size_t>(frame) - ow() - salt();
    size_t end_record;
    if (!walk_entries(cursor, entries_end, start, &end_record)) return false;
    return read_end(cursor, end_record, start, next_field, next);
  }

  // What follows an entry: the next entry, the table's end record, or the end of the walk.
  enum class Step { kNext, kEndEntries, kStop };

  // A fault that breaks the chain inside the entries: the visitor that goes on gets the table's
  // end record next.
  Step broken_entry(int64_t position, int error, std::string text) {
    return broken(position, error, std::move(text)) ? Step::kEndEntries : Step::kStop;
  }

  // The entries up to `entries_end` (cursor positions; `start` is the file position of the
  // cursor's byte 0). Sets where the table's end record is to be read; false when the walk ends.
  bool walk_entries(FieldCursor &cursor, size_t entries_end, int64_t start, size_t *end_record) {
    *end_record = entries_end;
    Step step = Step::kNext;
    while (step == Step::kNext && cursor.position() < entries_end)
      step = entry(cursor, entries_end, start, end_record);
    return step != Step::kStop;
  }

  Step entry(FieldCursor &cursor, size_t entries_end, int64_t start, size_t *end_record) {
    const size_t at = cursor.position();
    const int64_t position = start + static_cast<int64_t>(at);
    const long long end_position = ll(start + static_cast<int64_t>(entries_end));
    const unsigned char *length_field = cursor.take(lw());
    const unsigned char *command_field = cursor.take(cw());
    if (cursor.position() > entries_end)
      return broken_entry(
          position, kErrRead,
          fault_text("record header runs past the end of the table's entries at byte %lld",
                  end_position));
    const int64_t length = decode_length(layout_, length_field);
    const int command = decode_command(layout_, command_field);
    if (command == ENDSYMBOLTABLE && !cipher_) {
      // A plain table whose entries end early at an end record is read on from there.
      irregular(position, fault_text("record with command %d among the symbol table's entries, "
                                  "which end at byte %lld",
                                  command, end_position));
      *end_record = at;
      return Step::kEndEntries;
    }
    if (command != SKIPRECORD && command != CD && command != VARIABLE)
      return broken_entry(position, kErrTruncate,
                          fault_text("record with command %d among the symbol table's entries, "
                                  "which end at byte %lld",
                                  command, end_position));
    const int64_t frame = static_cast<int64_t>(lw() + cw());
    if (length < frame)
      return broken_entry(position, kErrRead,
                          fault_text("record length %lld is shorter than the record's own length "
                                  "and command fields",
                                  ll(length)));
    if (length > static_cast<int64_t>(entries_end - at))
      return broken_entry(position, kErrRead,
                          fault_text("record of %lld bytes runs past the end of the table's "
                                  "entries at byte %lld",
                                  ll(length), end_position));
    const size_t payload = static_cast<size_t>(length - frame);
    if (command == CD) return directory_entry(cursor, payload, position);
    if (command == VARIABLE) return variable_entry(cursor, length, position);
    cursor.take(payload);  // SKIPRECORD
    return Step::kNext;
  }

  Step directory_entry(FieldCursor &cursor, size_t path_length, int64_t position) {
    const unsigned char *bytes = cursor.take(path_length);
    const std::string_view path(reinterpret_cast<const char *>(bytes), path_length);
    // A path no lookup takes leaves the directory of the entries that follow unknown.
    const std::string unusable = unusable_path(path);
    if (!unusable.empty()) return broken_entry(position, kErrTruncate, unusable);
    return visitor_.directory(position, path) ? Step::kNext : Step::kStop;
  }

  Step variable_entry(FieldCursor &cursor, int64_t length, int64_t position) {
    const int64_t name_length = length - static_cast<int64_t>(2 * lw() + cw() + tw() + ow());
    if (name_length < 0) {
      // The fields do not fill the record: a plain table goes on after it; an enciphered one
      // cannot be deciphered further.
      const Step step = broken_entry(
          position, kErrRead,
          fault_text("VARIABLE record of %lld bytes is too short for its fields", ll(length)));
      if (step == Step::kStop || cipher_) return step;
      cursor.take(static_cast<size_t>(length) - lw() - cw());
      return Step::kNext;
    }
    const unsigned char *name = cursor.take(static_cast<size_t>(name_length));
    VariableEntry entry;
    entry.name = std::string_view(reinterpret_cast<const char *>(name),
                                  static_cast<size_t>(name_length));
    entry.type_id = decode_type_id(layout_, cursor.take(tw()));
    entry.offset = decode_offset(layout_, cursor.take(ow()));
    entry.count = decode_length(layout_, cursor.take(lw()));
    if (entry.name.empty() || !usable_name(entry.name)) {
      // Readers skip an entry that cannot name a variable.
      irregular(position, fault_text("VARIABLE record with the unusable name \"%s\"",
                                  std::string(entry.name).c_str()));
      return Step::kNext;
    }
    return visitor_.variable(position, entry) ? Step::kNext : Step::kStop;
  }

  // The end record at cursor position `at`. False when it is not there.
  bool read_end(FieldCursor &cursor, size_t at, int64_t start, int64_t *next_field, int64_t *next) {
    const int64_t position = start + static_cast<int64_t>(at);
    cursor.seek(at);
    if (cipher_) cursor.salt();
    const int64_t length = decode_length(layout_, cursor.take(lw()));
    const int command = decode_command(layout_, cursor.take(cw()));
    if (command != ENDSYMBOLTABLE) {
      broken(position, kErrTruncate,
             fault_text("no ENDSYMBOLTABLE record at the end of the symbol table (command %d)",
                     command));
      return false;
    }
    check_pointer_length(position, length);
    *next_field = start + static_cast<int64_t>(cursor.position());
    *next = decode_offset(layout_, cursor.take(ow()));
    return visitor_.table_end(*next_field);
  }

  ChainReader &reader_;
  const MIRBMember &layout_;
  Cipher *cipher_;
  ChainVisitor &visitor_;
  std::vector<unsigned char> buffer_;
};

int64_t ChainReader::walk(ChainVisitor &visitor) { return Walk(*this, visitor).run(); }

}  // namespace mirb
