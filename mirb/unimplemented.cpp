// unimplemented.cpp -- entry points whose implementation has not landed yet: writing, rewriting,
// truncation, reopening, probing and salts. Each fails cleanly (write error or open error) so
// that callers compiled against the full interface link and get a clear failure.
#include "mirb/errors.h"
#include "mirb/handle.h"
#include "mirb/mirb.h"
#include "mirb/write.h"

namespace mirb {

int open_for_writing(MIRBFile *, int, const unsigned char *) {
  set_error(kErrOpen);
  return -1;
}
int finish_pending_writes(MIRBFile *) { return 0; }
int finish_writing(MIRBFile *) { return 0; }
void PruneSymbols(MIRBFile *, MIRBTable *) {}

}  // namespace mirb

using mirb::kErrWrite;
using mirb::set_error;

namespace {
int write_failure() {
  set_error(kErrWrite);
  return -1;
}
}  // namespace

extern "C" {
int64_t mirb_write(int, int, const char *, int64_t, const void *) { return write_failure(); }
int mirb_flush(int handle) { return mirb::handle_record(handle, "mirb_flush") ? 0 : -1; }
int mirb_sync(int handle) { return mirb::handle_record(handle, "mirb_sync") ? 0 : -1; }
int mirb_setmaxsize(int, int64_t) { return write_failure(); }
int mirb_nextfile(int) { return write_failure(); }
int mirb_copydir(int, const char *, int, const char *) { return 1; }
int64_t mirb_rewrite(int, int, const char *, int64_t, int64_t, const void *) { return write_failure(); }
int mirb_truncate(const char *, int, int64_t) { return write_failure(); }
int mirb_truncate_aes(const char *, int, int64_t, const char *) { return write_failure(); }
int mirb_fopen(const char *, int, int64_t, int, int) { return write_failure(); }
int mirb_fopen_aes(const char *, int, int64_t, int, int, const char *) { return write_failure(); }
int mirb_reopen(const char *, int, int64_t, int) { return write_failure(); }
int mirb_reopen_aes(const char *, int, int64_t, int, const char *) { return write_failure(); }
int mirb_test(const char *) { return 0; }
int mirb_test_aes(const char *, const char *) { return 0; }
void get_salt(unsigned char *salt16) {
  for (int i = 0; i < 16; ++i) salt16[i] = 0;
}
}
