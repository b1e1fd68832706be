// read_values.cpp -- the text read and the length query behind read_values.h.
#include "translate/read_values.h"

#include <cstring>
#include <vector>

namespace m2t {

std::string read_text(int handle, const char *name, int64_t length) {
  if (length <= 0) return {};
  std::vector<char> chars(static_cast<size_t>(length));
  const int64_t got = mirb_read(handle, type_id_of<char>(), name, 0, length, chars.data());
  if (got <= 0) return {};
  const size_t n = static_cast<size_t>(got);
  const void *nul = std::memchr(chars.data(), '\0', n);
  return std::string(chars.data(), nul ? static_cast<const char *>(nul) - chars.data() : n);
}

int64_t variable_length(int handle, const char *name) {
  int type_id = -1;
  int64_t length = 0;
  int file_number = -1;
  mirb_queryvar(handle, name, &type_id, &length, &file_number);
  return type_id < 1 ? -1 : length;
}

}  // namespace m2t
