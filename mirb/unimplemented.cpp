// unimplemented.cpp -- entry points whose implementation has not landed yet: rewriting,
// truncation, reopening, and probing. Each fails cleanly (write error or open error) so
// that callers compiled against the full interface link and get a clear failure.
#include "mirb/errors.h"
#include "mirb/mirb.h"

using mirb::kErrWrite;
using mirb::set_error;

namespace {
int write_failure() {
  set_error(kErrWrite);
  return -1;
}
}  // namespace

extern "C" {
int64_t mirb_rewrite(int, int, const char *, int64_t, int64_t, const void *) { return write_failure(); }
int mirb_truncate(const char *, int, int64_t) { return write_failure(); }
int mirb_truncate_aes(const char *, int, int64_t, const char *) { return write_failure(); }
int mirb_fopen(const char *, int, int64_t, int, int) { return write_failure(); }
int mirb_fopen_aes(const char *, int, int64_t, int, int, const char *) { return write_failure(); }
int mirb_reopen(const char *, int, int64_t, int) { return write_failure(); }
int mirb_reopen_aes(const char *, int, int64_t, int, const char *) { return write_failure(); }
int mirb_test(const char *) { return 0; }
int mirb_test_aes(const char *, const char *) { return 0; }
}
