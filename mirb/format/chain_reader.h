// chain_reader.h -- the one reader of a member file's layout: its header, single framing records,
// DATA record headers, and the chain of symbol tables with their entries.
//
// Everything that looks at a member's chain is a visitor of ChainReader::walk: the loader (which
// enters the entries into a handle's tree and stops at the first fault, dropping the member),
// mirbcheck's inspection (which reports every fault and goes on wherever the layout still shows
// where the next table lies) and salvage (which keeps the tables read whole before the first
// fault). So what breaks a chain is decided here once, for all of them.
//
// A symbol table is read in one piece after its length has been checked against the file's size,
// and every other read goes through MemberStream, which refuses reads beyond the file: no length,
// count or pointer from the file makes the reader read or allocate more than the file holds.
// The layout and the classes of faults are those of mirb/FORMAT.md.
#ifndef MIRB_CHAIN_READER_H
#define MIRB_CHAIN_READER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mirb/cipher/cipher.h"
#include "mirb/format/format.h"
#include "mirb/format/member.h"
#include "mirb/format/member_stream.h"

namespace mirb {

// The fields of one record as read: length and command, and for a pointer record its `next`;
// `plain` holds the fields' bytes (deciphered) as the file lays them out.
struct RecordFields {
  int64_t length = 0;
  int command = 0;
  int64_t next = 0;
  unsigned char plain[24] = {};  // Lw + Cw + Ow, each at most 8
};

// The header fields of a DATA record and as much of its name as the file holds.
struct DataHeader {
  int64_t length = 0;
  int command = 0;
  int type_id = 0;
  std::string name;
  bool name_whole = false;  // the file holds all of the name's bytes
};

// A fault in a member's layout, at a byte position of the file (of a record's salt in an
// encrypted file; of an entry's length field inside a symbol table; of a pointer's `next` field).
struct ChainFault {
  enum class Kind {
    kNoHeader,     // no valid header: the file is no database file
    kNoChainHead,  // no chain head where the header says: the file is no database file
    kBroken,       // the chain cannot be read on as written: readers drop the member
    kIrregular,    // not as the writer lays it out, but readers go on past it
  };
  Kind kind;
  int64_t position;
  int error;  // the library's error number for kBroken
  std::string text;
};

// A VARIABLE entry; `name` points into the table being read (valid during the call).
struct VariableEntry {
  std::string_view name;
  int type_id;
  int64_t offset;
  int64_t count;
};

// printf into a string, for the texts of faults and problems.
std::string fault_text(const char *format, ...) __attribute__((format(printf, 1, 2)));

class ChainReader;

class ChainVisitor {
 public:
  virtual ~ChainVisitor() = default;
  // The header is valid; `reader` holds its widths and byte order.
  virtual void begin(const ChainReader & /*reader*/) {}
  // A fault. True to go on past it where the layout allows (kIrregular faults are always gone
  // past); false to end the walk.
  virtual bool fault(const ChainFault &fault) = 0;
  // A symbol table whose header is sound, at `position`.
  virtual void table(int64_t /*position*/) {}
  // A CD entry. `path` holds no NUL, is not empty, and fits a path lookup (fewer than 2048 bytes,
  // at most 64 components). False ends the walk.
  virtual bool directory(int64_t position, std::string_view path) = 0;
  // A VARIABLE entry whose name is not empty and holds no '/' or NUL. False ends the walk.
  virtual bool variable(int64_t position, const VariableEntry &entry) = 0;
  // The end record of the table last begun has been read; its `next` field is at `next_field`.
  // False ends the walk there.
  virtual bool table_end(int64_t /*next_field*/) { return true; }
};

class ChainReader {
 public:
  enum class HeaderStatus { kValid, kShort, kInvalid };

  // Reads `stream`, deciphering with `cipher` (null for a plain file). The reader uses the
  // cipher's register while it reads; a caller that deciphers other records in between (a
  // visitor checking DATA records) uses a cipher of its own.
  ChainReader(const MemberStream &stream, Cipher *cipher) : stream_(stream), cipher_(cipher) {}

  // Reads the header (after its salt); when it passes (widths 1 to 8, byte order 0 or 1) the
  // reader takes the widths and byte order from it.
  HeaderStatus read_header();
  const Header &header() const { return header_; }
  // The widths, byte order and field conversions of the header read.
  const MIRBMember &layout() const { return layout_; }

  // Bytes of the salt before each record: 16 when encrypted, else 0.
  int64_t salt_size() const { return cipher_ ? static_cast<int64_t>(kSaltSize) : 0; }
  // Where the chain head begins (its salt): header byte 0, which does not count the first salt.
  int64_t first_record() const { return header_.bytes[0] + salt_size(); }
  // Lw + Cw + Ow: the bytes of a pointer record's fields.
  int64_t pointer_fields() const;

  // The length and command of the record at `position` (its salt), and with `with_next` the
  // `next` field after them. False when they are not all inside the file.
  bool read_record(int64_t position, bool with_next, RecordFields *fields);
  // The header of the DATA record at `offset` (its salt), deciphered with `cipher` (null for a
  // plain file). False when its fixed fields are not inside the file.
  bool read_data_header(int64_t offset, Cipher *cipher, DataHeader *data) const;

  // Reads the header and walks the chain from its head. The visitor sees every table and entry
  // and every fault. Returns the position of the `next` field that ended the chain (0 there), or
  // -1 when the walk did not reach the chain's end.
  int64_t walk(ChainVisitor &visitor);
  const MemberStream &stream() const { return stream_; }

 private:
  class Walk;

  const MemberStream &stream_;
  Cipher *cipher_;
  Header header_{};
  MIRBMember layout_;
};

}  // namespace mirb

#endif
