// read_values.cpp -- the one read of the framework, the text read and the length query behind
// read_values.h.
#include "translate/read_values.h"

#include <cstring>
#include <optional>
#include <vector>

#include "mirb/read/read_fault.h"
#include "translate/interrupt.h"
#include "translate/read_errors.h"

namespace m2t {

int64_t read_elements(int handle, int type_id, const char *name, int64_t offset, int64_t count,
                      void *buffer) {
  stop_if_interrupted();
  // The library keeps an error number from any earlier failure: cleared, it tells whether this
  // read met the file's end or a failing system call (MIRB_ERR_READ) or could not open the
  // member file (MIRB_ERR_OPEN), rather than a variable that is absent or short.
  int *error = _mirb_errno();
  *error = MIRB_NO_ERROR;
  const int64_t got = mirb_read(handle, type_id, name, offset, count, buffer);
  if (got < count && (*error == MIRB_ERR_READ || *error == MIRB_ERR_OPEN)) {
    // MIRB_ERR_READ also stands for a conversion the library refused, whose bytes are all there.
    if (const std::optional<mirb::ReadFault> fault = mirb::read_fault(handle, name, offset, count))
      report_read_fault(*fault);
  }
  return got;
}

std::string read_text(int handle, const char *name, int64_t length) {
  if (length <= 0) return {};
  std::vector<char> chars(static_cast<size_t>(length));
  const int64_t got = read_elements(handle, type_id_of<char>(), name, 0, length, chars.data());
  if (got <= 0) return {};
  const size_t n = static_cast<size_t>(got);
  const void *nul = std::memchr(chars.data(), '\0', n);
  return std::string(chars.data(), nul ? static_cast<const char *>(nul) - chars.data() : n);
}

namespace {

// The variable's type id and element count from its index entry; a type id below 1 (and a count
// of -1) when it is absent or a directory.
int64_t queried_length(int handle, const char *name, int &type_id) {
  type_id = -1;
  int64_t length = 0;
  int file_number = -1;
  mirb_queryvar(handle, name, &type_id, &length, &file_number);
  return type_id < 1 ? -1 : length;
}

}  // namespace

int64_t indexed_length(int handle, const char *name) {
  int type_id;
  return queried_length(handle, name, type_id);
}

int64_t variable_length(int handle, const char *name) {
  int type_id;
  const int64_t length = queried_length(handle, name, type_id);
  if (length < 0) return -1;
  // Translators size their buffers by this length, and a damaged index may count far more
  // elements than the file holds: a large length is believed only when its last element can be
  // read, otherwise the variable counts as missing (as its short read would make it).
  constexpr int64_t kBelievedLength = int64_t{1} << 16;
  unsigned char last[16];  // one element of the stored type
  if (length > kBelievedLength && read_elements(handle, type_id, name, length - 1, 1, last) != 1)
    return -1;
  return length;
}

}  // namespace m2t
