// escape_text.cpp -- octal escapes for control bytes and backslashes.
#include "tools/escape_text.h"

namespace tools {

std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the 0x20 test; as
    // unsigned they pass through unchanged.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F && byte != '\\') {
      out += c;
      continue;
    }
    out += '\\';
    // Top two bits, then three and three: a backslash, 0x5C, becomes \134.
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
  }
  return out;
}

}  // namespace tools
