// member_file.h -- one member file opened on its own, outside any handle.
//
// Truncation and the database probe work on files rather than on open databases: they open one
// member, check its header (after its salt, under a pass phrase) and then read single framing
// records at known positions, through the chain reader. This class owns the file (regular files
// only), the reader with the member's widths and byte order, and the cipher of the pass phrase.
#ifndef MIRB_MEMBER_FILE_H
#define MIRB_MEMBER_FILE_H

#include <cstdint>
#include <memory>
#include <string>

#include "mirb/cipher/cipher.h"
#include "mirb/format/chain_reader.h"
#include "mirb/format/member_stream.h"

namespace mirb {

// The file name of family member `number`: `name`, followed by "%" and the number printed
// "%3.3d" when it is above 0 (a trailing '/' of `name` dropped first).
std::string member_file_name(const char *name, int number);

class MemberFile {
 public:
  enum class Header { kValid, kShort, kInvalid };

  // Opens `path` with the stdio `mode` ("rb", or "r+b" for reading and writing); a non-empty
  // pass phrase makes the file encrypted.
  MemberFile(const std::string &path, const char *mode, const char *pass_phrase);
  MemberFile(const MemberFile &) = delete;
  MemberFile &operator=(const MemberFile &) = delete;

  bool is_open() const { return stream_.is_open() && cipher_ok_; }
  // Reads the header (after its salt) and, when it passes the loader's checks, takes the widths
  // and byte order from it.
  Header read_header();
  ChainReader &reader() { return reader_; }
  int64_t first_record() const { return reader_.first_record(); }
  int64_t salt_size() const { return reader_.salt_size(); }
  int64_t pointer_fields() const { return reader_.pointer_fields(); }
  int64_t offset_width() const { return reader_.layout().offset_width; }

  // See ChainReader::read_record.
  bool read_record(int64_t position, bool with_next, RecordFields *fields) {
    return reader_.read_record(position, with_next, fields);
  }
  // Rewrites the pointer record at `position` (its salt) with the length and command bytes of
  // `fields` and `next` 0: plain, only the `next` field; encrypted, the whole record after a new
  // salt. 0, or the error number of the failure (5 write).
  int clear_next(int64_t position, const RecordFields &fields);
  // Closes the file; false when bytes written could not be put into it.
  bool close() { return stream_.close(); }

 private:
  MemberStream stream_;
  std::unique_ptr<Cipher> cipher_;
  bool cipher_ok_ = true;
  ChainReader reader_;
};

}  // namespace mirb

#endif
