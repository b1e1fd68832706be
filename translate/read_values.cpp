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
  if (type_id < 1) return -1;
  // Translators size their buffers by this length, and a damaged index may count far more
  // elements than the file holds: a large length is believed only when its last element can be
  // read, otherwise the variable counts as missing (as its short read would make it).
  constexpr int64_t kBelievedLength = int64_t{1} << 16;
  unsigned char last[16];  // one element of the stored type
  if (length > kBelievedLength && mirb_read(handle, type_id, name, length - 1, 1, last) != 1)
    return -1;
  return length;
}

}  // namespace m2t
