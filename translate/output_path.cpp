// output_path.cpp -- owns the output prefix of the current database group.
#include "translate/output_path.h"

#include <cstring>

namespace m2t {

char output_path[kOutputPathSize] = "";

bool m2t_set_output_path(const char *prefix) {
  const size_t n = std::strlen(prefix);
  if (n >= kOutputPathSize) return false;
  std::memcpy(output_path, prefix, n + 1);
  return true;
}

}  // namespace m2t
