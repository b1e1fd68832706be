// member_file.cpp -- one member file opened on its own: its header, single framing records read
// (and deciphered) at known positions, and a pointer record's `next` set to 0; member names.
#include "mirb/member_file.h"

#include <cstring>

#include "mirb/errors.h"
#include "mirb/format.h"

namespace mirb {

// Works on one member's records through a single stdio stream, with salt and deciphering added
// when a pass phrase is given. A caller checks is_open(), then needs read_header() to return
// kValid, because the record methods split their bytes by the widths it stores in member_.
// read_record() fills a RecordFields, whose plain bytes clear_next() later writes back under a new
// salt when the file is encrypted.
std::string member_file_name(const char *name, int number) {
  std::string file_name = name;
  if (number <= 0) return file_name;
  if (file_name.size() > 1 && file_name.back() == '/') file_name.pop_back();
  char suffix[16];
  // Pads to at least three digits: 7 gives "%007", 1234 gives "%1234".
  std::snprintf(suffix, sizeof suffix, "%%%3.3d", number);
  return file_name + suffix;
}

MemberFile::MemberFile(const std::string &path, const char *mode, const char *pass_phrase)
    : stream_(std::fopen(path.c_str(), mode)) {
  if (!stream_ || !pass_phrase || !*pass_phrase) return;
  cipher_ = std::make_unique<Cipher>(pass_phrase);
  // A cipher that fails to set up closes the stream too, so is_open() covers both failures.
  if (!cipher_->ok()) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
}

MemberFile::~MemberFile() {
  if (stream_) std::fclose(stream_);
}

bool MemberFile::close() {
  std::FILE *stream = stream_;
  // Cleared before fclose so that the destructor cannot close the stream a second time.
  stream_ = nullptr;
  return stream && std::fclose(stream) == 0;
}

bool MemberFile::read_at(int64_t position, void *buffer, size_t n) {
  return position >= 0 && fseeko(stream_, position, SEEK_SET) == 0 &&
         std::fread(buffer, 1, n, stream_) == n;
}

MemberFile::Header MemberFile::read_header() {
  const size_t salt = static_cast<size_t>(salt_size());
  unsigned char bytes[kSaltSize + kHeaderSize];
  if (!read_at(0, bytes, salt + kHeaderSize)) return Header::kShort;
  FieldCursor cursor(bytes, salt + kHeaderSize, cipher_.get());
  if (salt) cursor.salt();
  mirb::Header header;
  std::memcpy(header.bytes, cursor.take(kHeaderSize), kHeaderSize);
  // Checked before anything is stored: a rejected header leaves the widths and header_length_ as
  // they were.
  if (!header.valid()) return Header::kInvalid;
  apply_header(member_, header);
  header_length_ = header.bytes[0];
  return Header::kValid;
}

int64_t MemberFile::pointer_fields() const {
  return member_.length_width + member_.command_width + member_.offset_width;
}

bool MemberFile::read_record(int64_t position, bool with_next, RecordFields *fields) {
  const size_t lw = static_cast<size_t>(member_.length_width),
               cw = static_cast<size_t>(member_.command_width),
               ow = static_cast<size_t>(member_.offset_width);
  const size_t salt = static_cast<size_t>(salt_size()), n = lw + cw + (with_next ? ow : 0);
  unsigned char bytes[kSaltSize + sizeof fields->plain];
  if (!read_at(position, bytes, salt + n)) return false;
  FieldCursor cursor(bytes, salt + n, cipher_.get());
  if (salt) cursor.salt();
  fields->length = decode_length(member_, cursor.take(lw));
  fields->command = decode_command(member_, cursor.take(cw));
  if (with_next) fields->next = decode_offset(member_, cursor.take(ow));
  // Copied only after the takes, which leave the deciphered fields in `bytes`; the salt is left
  // out.
  std::memcpy(fields->plain, bytes + salt, n);
  return true;
}

int MemberFile::clear_next(int64_t position, const RecordFields &fields) {
  const size_t lw = static_cast<size_t>(member_.length_width),
               cw = static_cast<size_t>(member_.command_width),
               ow = static_cast<size_t>(member_.offset_width);
  unsigned char bytes[kSaltSize + sizeof fields.plain] = {};  // `next` stays 0
  size_t n = 0;
  if (cipher_) {
    // The whole record again from a fresh salt, each field its own segment.
    cipher_->next_salt(bytes);
    n = kSaltSize;
    std::memcpy(bytes + n, fields.plain, lw + cw);
    for (size_t field : {lw, cw, ow}) {
      cipher_->encipher(bytes + n, field);
      n += field;
    }
  } else {
    // Only `next` is overwritten: with widths 8, 4 and 8, a record at 100 gets 8 zero bytes at
    // 112. Encrypted, the same record is 16 + 20 bytes written from 100.
    position += static_cast<int64_t>(lw + cw);
    n = ow;
  }
  if (fseeko(stream_, position, SEEK_SET) != 0) return kErrSeek;
  // Flushed here so that a failure to write out buffered bytes is returned by this call, not first
  // seen in close().
  if (std::fwrite(bytes, 1, n, stream_) != n || std::fflush(stream_) != 0) return kErrWrite;
  return 0;
}

}  // namespace mirb
