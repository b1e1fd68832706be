// member_file.h -- one member file opened on its own, outside any handle.
//
// Truncation and the database probe work on files rather than on open databases: they open one
// member, check its header (after its salt, under a pass phrase) and then read single framing
// records at known positions, each field deciphered as its own segment. This class owns that
// stream, the member's widths and byte order, and the cipher of the pass phrase.
#ifndef MIRB_MEMBER_FILE_H
#define MIRB_MEMBER_FILE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "mirb/cipher.h"
#include "mirb/format.h"
#include "mirb/handle.h"

namespace mirb {

// The fields of one record as read: length and command, and for a pointer record its `next`;
// `plain` holds the fields' bytes (deciphered) as the file lays them out.
struct RecordFields {
  int64_t length = 0;
  int command = 0;
  int64_t next = 0;
  unsigned char plain[24] = {};  // Lw + Cw + Ow, each at most 8
};

// The file name of family member `number`: `name`, followed by "%" and the number printed
// "%3.3d" when it is above 0 (a trailing '/' of `name` dropped first).
std::string member_file_name(const char *name, int number);

class MemberFile {
 public:
  enum class Header { kValid, kShort, kInvalid };

  // Opens `path` with the stdio `mode`; a non-empty pass phrase makes the file encrypted.
  MemberFile(const std::string &path, const char *mode, const char *pass_phrase);
  ~MemberFile();
  MemberFile(const MemberFile &) = delete;
  MemberFile &operator=(const MemberFile &) = delete;

  bool is_open() const { return stream_ != nullptr; }
  // Reads the header (after its salt) and, when it passes the loader's checks, takes the widths
  // and byte order from it.
  Header read_header();
  // Where the chain head begins (its salt, in an encrypted file): header byte 0, which does not
  // count the salt before the header.
  int64_t first_record() const { return header_length_ + salt_size(); }
  // Bytes of a salt before each record: 16 when encrypted, else 0.
  int64_t salt_size() const { return cipher_ ? static_cast<int64_t>(kSaltSize) : 0; }
  // Lw + Cw + Ow: the bytes of a pointer record's fields; Ow alone.
  int64_t pointer_fields() const;
  int64_t offset_width() const { return member_.offset_width; }

  // The length and command of the record at `position` (its salt, in an encrypted file), and
  // with `with_next` the `next` field after them. False when they cannot all be read.
  bool read_record(int64_t position, bool with_next, RecordFields *fields);
  // Rewrites the pointer record at `position` (its salt) with the length and command bytes of
  // `fields` and `next` 0: plain, only the `next` field; encrypted, the whole record after a new
  // salt. 0, or the error number of the failure (3 seek, 5 write).
  int clear_next(int64_t position, const RecordFields &fields);
  // Closes the stream; false when bytes written could not be put into the file.
  bool close();

 private:
  bool read_at(int64_t position, void *buffer, size_t n);

  std::FILE *stream_;
  std::unique_ptr<Cipher> cipher_;
  MIRBMember member_;
  int64_t header_length_ = 0;
};

}  // namespace mirb

#endif
