// format.h -- the on-disk layout: header, record commands, field decoding and family names.
#ifndef MIRB_FORMAT_H
#define MIRB_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mirb/cipher/cipher.h"
#include "mirb/format/convert.h"
#include "mirb/format/member.h"

namespace mirb {

enum Command : int {
  SKIPRECORD = 1,
  CD = 2,
  DATA = 3,
  VARIABLE = 4,
  BEGINSYMBOLTABLE = 5,
  ENDSYMBOLTABLE = 6,
  SYMBOLTABLEOFFSET = 7,
};

constexpr int kHeaderSize = 8;
constexpr size_t kSaltSize = 16;

// The 8 header bytes of a file. Valid when every width is 1..8 and the byte order 0 or 1.
struct Header {
  unsigned char bytes[kHeaderSize];
  bool valid() const;
};

// Stores the header's widths and byte order in the member and chooses its field conversions.
void apply_header(MIRBMember &member, const Header &header);

// Decodes one framing field (length, offset, command or type id) of `width` bytes in the member's
// byte order into a native signed integer: widened with sign extension, narrowed with saturation.
// Inline, since a table's every entry decodes four: a field of the native width and byte order
// (no conversion) is copied as it stands.
namespace format_detail {
template <typename T>
T decode(const unsigned char *field, ConvFn conv) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 8);
  T value;
  if (conv)
    conv(field, &value, 1);
  else
    std::memcpy(&value, field, sizeof value);
  return value;
}
}  // namespace format_detail
inline int64_t decode_length(const MIRBMember &member, const unsigned char *field) {
  return format_detail::decode<int64_t>(field, member.length_conv);
}
inline int64_t decode_offset(const MIRBMember &member, const unsigned char *field) {
  return format_detail::decode<int64_t>(field, member.offset_conv);
}
inline int decode_command(const MIRBMember &member, const unsigned char *field) {
  return format_detail::decode<int8_t>(field, member.command_conv);
}
inline int decode_type_id(const MIRBMember &member, const unsigned char *field) {
  return format_detail::decode<int8_t>(field, member.type_conv);
}

// A window on bytes read from a file, consumed field by field. With a cipher, every field taken
// is one segment, deciphered in place; salts are taken with salt().
class FieldCursor {
 public:
  FieldCursor(unsigned char *data, size_t size, Cipher *cipher = nullptr)
      : data_(data), size_(size), cipher_(cipher) {}
  // The next n bytes (deciphered), or null (and nothing consumed) when fewer remain.
  const unsigned char *take(size_t n) {
    if (n > size_ - position_) return nullptr;
    unsigned char *field = data_ + position_;
    position_ += n;
    if (cipher_) cipher_->decipher(field, n);
    return field;
  }
  // The next 16 bytes as the salt of the stream that follows; false when fewer remain.
  bool salt() {
    if (kSaltSize > size_ - position_) return false;
    if (cipher_) cipher_->load_salt(data_ + position_);
    position_ += kSaltSize;
    return true;
  }
  size_t position() const { return position_; }
  void seek(size_t position) { position_ = position <= size_ ? position : size_; }

 private:
  unsigned char *data_;
  size_t size_;
  Cipher *cipher_;
  size_t position_ = 0;
};

// Family membership: `entry` equals `name`, or `name` followed by '%' and only decimal digits.
bool is_family_member(const char *name, const char *entry);
// The entries of `directory` that belong to `file_name`'s family: the base first, then by family
// number. False when the directory cannot be listed.
bool list_family(const std::string &directory, const std::string &file_name,
                 std::vector<std::string> *entries);
// The number after the last '%' when only digits follow it, else 0 (the base file).
long family_number(const std::string &file_name);
// The name without its family number: cut before the last '%' when only digits follow it.
std::string family_base(const std::string &file_name);
// The name of member n + 1 after `file_name`: its number replaced, or "%001" appended.
std::string next_family_name(const std::string &file_name);

}  // namespace mirb

#endif
