// reopen.cpp -- reopening a family for continued writing at a recorded point, or into a chosen
// handle slot (mirb_fopen, mirb_reopen).
//
// A writer that restarts cuts its family back to a point it recorded and goes on writing from
// there; the slot is claimed before anything on disk changes, so a slot in use changes nothing.
#include <string>

#include "mirb/common/errors.h"
#include "mirb/members/member_file.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"

using namespace mirb;

extern "C" int mirb_fopen_aes(const char *name, int number, int64_t length, int mode, int slot,
                              const char *pass_phrase) {
  set_error(kNoError);
  if (!name || mode < READONLY || mode > APPEND) {
    set_error(kErrOpen);
    return -1;
  }
  slot = choose_slot(slot);
  if (slot < 0) return -1;
  if (mode == WRITEONLY || mode == APPEND) {
    if (mirb_truncate_aes(name, number, length, pass_phrase) < 0) return -1;
    // A cut family is continued; without a point the family starts afresh.
    mode = number > 0 || length > 0 ? APPEND : WRITEONLY;
  } else if (mode == WRITEREAD) {
    mode = READWRITE;
  }
  return mirb_open2(member_file_name(name, number).c_str(), mode, slot, pass_phrase, nullptr);
}

extern "C" int mirb_fopen(const char *name, int number, int64_t length, int mode, int slot) {
  return mirb_fopen_aes(name, number, length, mode, slot, nullptr);
}

extern "C" int mirb_reopen_aes(const char *name, int number, int64_t length, int mode,
                               const char *pass_phrase) {
  return mirb_fopen_aes(name, number, length, mode, -1, pass_phrase);
}

extern "C" int mirb_reopen(const char *name, int number, int64_t length, int mode) {
  return mirb_fopen_aes(name, number, length, mode, -1, nullptr);
}
