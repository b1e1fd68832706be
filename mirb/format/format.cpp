// format.cpp -- header checks, framing-field decoding and family naming.
#include "mirb/format/format.h"

#include <dirent.h>

#include <algorithm>

#include <cstdio>
#include <cstring>

#include "mirb/format/member.h"

namespace mirb {
namespace {

// Prepares a member record for decoding its file's framing fields, and works out the names of a
// family such as "db", "db%001". Header bytes are checked first; apply_header then stores widths,
// byte order and one conversion routine per field kind, which the inline decoders call. Parsing a
// name looks for digits after its last '%', while listing matches directory entries against a
// given base name.
ConvFn field_conversion(int width, int byte_order, int native_size) {
  int error = 0;
  return GetConversionFunction(byte_order, 'I', width, 'I', native_size, &error);
}

// An empty text passes, so "db%" belongs to the family of "db".
bool all_digits(const char *text) {
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

}  // namespace

bool Header::valid() const {
  for (int i = 1; i <= 4; ++i)
    if (bytes[i] < 1 || bytes[i] > 8) return false;
  return bytes[5] <= 1;
}

void apply_header(MIRBMember &member, const Header &header) {
  member.length_width = header.bytes[1];
  member.offset_width = header.bytes[2];
  member.command_width = header.bytes[3];
  member.type_width = header.bytes[4];
  member.byte_order = header.bytes[5];
  member.byte6 = header.bytes[6];
  // The header must have passed valid(): a refused width also gives null, which the decoders take
  // as "copy the bytes".
  member.length_conv = field_conversion(member.length_width, member.byte_order, 8);
  member.offset_conv = field_conversion(member.offset_width, member.byte_order, 8);
  member.command_conv = field_conversion(member.command_width, member.byte_order, 1);
  member.type_conv = field_conversion(member.type_width, member.byte_order, 1);
}

bool is_family_member(const char *name, const char *entry) {
  size_t length = std::strlen(name);
  // An entry shorter than the name already differs at its NUL, so entry[length] below stays inside
  // the string.
  if (std::strncmp(name, entry, length) != 0) return false;
  if (entry[length] == '\0') return true;
  return entry[length] == '%' && all_digits(entry + length + 1);
}

bool list_family(const std::string &directory, const std::string &file_name,
                 std::vector<std::string> *entries) {
  DIR *dir = opendir(directory.c_str());
  if (!dir) return false;
  while (const dirent *entry = readdir(dir))
    if (is_family_member(file_name.c_str(), entry->d_name)) entries->push_back(entry->d_name);
  closedir(dir);
  // The base has no number; "base%" (no digits) counts as number 0, after it.
  auto number = [&file_name](const std::string &entry) {
    // Every entry starts with file_name, so equal length means the base itself; -1 sorts it before
    // number 0.
    return entry.size() == file_name.size() ? -1 : family_number(entry);
  };
  std::sort(entries->begin(), entries->end(), [&number](const std::string &a, const std::string &b) {
    // Equal numbers fall back to the name: "db%001" comes before "db%1".
    return number(a) != number(b) ? number(a) < number(b) : a < b;
  });
  return true;
}

long family_number(const std::string &file_name) {
  size_t percent = file_name.rfind('%');
  if (percent == std::string::npos || !all_digits(file_name.c_str() + percent + 1)) return 0;
  long number = 0;
  for (size_t i = percent + 1; i < file_name.size(); ++i) {
    // Stopping here keeps the next step at 1000000009 or less, which fits even a 32-bit long.
    if (number > 100000000) return number;  // far beyond any real family
    number = number * 10 + (file_name[i] - '0');
  }
  return number;
}

std::string family_base(const std::string &file_name) {
  const size_t percent = file_name.rfind('%');
  if (percent == std::string::npos || !all_digits(file_name.c_str() + percent + 1))
    return file_name;
  return file_name.substr(0, percent);
}

std::string next_family_name(const std::string &file_name) {
  size_t percent = file_name.rfind('%');
  if (percent == std::string::npos || percent + 1 == file_name.size() ||
      !all_digits(file_name.c_str() + percent + 1))
    return file_name + "%001";
  char number[32];
  // At least three digits are written, more when needed: "db%001" gives "db%002", "db%999" gives
  // "db%1000".
  std::snprintf(number, sizeof number, "%%%3.3ld", family_number(file_name) + 1);
  return file_name.substr(0, percent) + number;
}

}  // namespace mirb
