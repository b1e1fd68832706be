// member_file.cpp -- one member file opened on its own: its header and single framing records
// (through the chain reader), a pointer record's `next` set to 0; member names.
#include "mirb/members/member_file.h"

#include <cstdio>
#include <cstring>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"

namespace mirb {
namespace {

std::unique_ptr<Cipher> cipher_of(const char *pass_phrase) {
  if (!pass_phrase || !*pass_phrase) return nullptr;
  return std::make_unique<Cipher>(pass_phrase);
}

}  // namespace

std::string member_file_name(const char *name, int number) {
  std::string file_name = name;
  if (number <= 0) return file_name;
  if (file_name.size() > 1 && file_name.back() == '/') file_name.pop_back();
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%%%3.3d", number);
  return file_name + suffix;
}

MemberFile::MemberFile(const std::string &path, const char *mode, const char *pass_phrase)
    : stream_(path, std::strchr(mode, '+') != nullptr), cipher_(cipher_of(pass_phrase)),
      cipher_ok_(!cipher_ || cipher_->ok()), reader_(stream_, cipher_.get()) {}

MemberFile::Header MemberFile::read_header() {
  switch (reader_.read_header()) {
    case ChainReader::HeaderStatus::kValid:
      return Header::kValid;
    case ChainReader::HeaderStatus::kShort:
      return Header::kShort;
    case ChainReader::HeaderStatus::kInvalid:
      break;
  }
  return Header::kInvalid;
}

int MemberFile::clear_next(int64_t position, const RecordFields &fields) {
  const MIRBMember &layout = reader_.layout();
  const size_t lw = static_cast<size_t>(layout.length_width),
               cw = static_cast<size_t>(layout.command_width),
               ow = static_cast<size_t>(layout.offset_width);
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
    position += static_cast<int64_t>(lw + cw);
    n = ow;
  }
  return stream_.write_at(position, bytes, n) ? 0 : kErrWrite;
}

}  // namespace mirb
