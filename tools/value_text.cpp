// value_text.cpp -- decimal integers and shortest round-trip reals.
#include "tools/value_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace tools {

// Picks a C++ type from the base id, copies that many bytes out of the element and formats them.
std::string value_text(int base, const unsigned char *element) {
  char text[32];
  // The argument only supplies the type and size; memcpy overwrites its zero and works at any
  // alignment of the element.
  auto load = [element](auto value) {
    std::memcpy(&value, element, sizeof value);
    return value;
  };
  switch (base) {
    case 1:
      return std::to_string(load(int8_t{}));
    case 2:
      return std::to_string(load(int16_t{}));
    case 3:
      return std::to_string(load(int32_t{}));
    case 4:
      return std::to_string(load(int64_t{}));
    case 5:
      return std::to_string(load(uint8_t{}));
    case 6:
      return std::to_string(load(uint16_t{}));
    case 7:
      return std::to_string(load(uint32_t{}));
    case 8:
      return std::to_string(load(uint64_t{}));
    case 9:
      // to_chars writes no terminating null, so the returned end pointer bounds the string.
      return std::string(text, std::to_chars(text, text + sizeof text, load(float{})).ptr);
    default:
      // Base 10 lands here and reads eight bytes; the longest result, such as
      // -2.2250738585072014e-308, takes 24 of the 32 characters.
      return std::string(text, std::to_chars(text, text + sizeof text, load(double{})).ptr);
  }
}

}  // namespace tools
