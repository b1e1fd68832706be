// run.cpp -- the output prefix of a run and its count of failures.
#include "translate/run.h"

#include <cstring>

#include "translate/read_errors.h"

namespace m2t {

bool Run::m2t_set_output_path(const char *prefix) {
  const size_t n = std::strlen(prefix);
  if (n >= kOutputPathSize) return false;
  std::memcpy(output_path, prefix, n + 1);
  return true;
}

int Run::output_failures() const { return failures + read_fault_count(); }

}  // namespace m2t
