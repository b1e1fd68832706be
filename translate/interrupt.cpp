// interrupt.cpp -- the handler of the interrupting signals, the end of an interrupted run, and
// the slots of the result files being written.
#include "translate/interrupt.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace m2t {
namespace {

enum SlotState : int { kFree, kTaken, kWriting };

// A slot's path is written only while the slot is taken, and read (by the handler as well) only
// while it is writing.
struct Slot {
  std::atomic<int> state{kFree};
  char path[IncompleteFile::kMaxPath];
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states");

Slot slots[IncompleteFile::kSlots];

// Removes every file being written; async-signal-safe.
void remove_incomplete_files() {
  for (Slot &slot : slots)
    if (slot.state.load(std::memory_order_acquire) == kWriting) unlink(slot.path);
}

// The first signal is recorded for the conversion to act on; a second one, while the conversion
// has not yet ended the run, ends it here.
void on_signal(int signal) {
  int none = 0;
  if (interrupt_detail::pending_signal.compare_exchange_strong(none, signal)) return;
  remove_incomplete_files();
  _exit(128 + signal);
}

}  // namespace

namespace interrupt_detail {

std::atomic<int> pending_signal{0};

void stop(int signal) {
  remove_incomplete_files();
  std::fflush(stdout);
  std::fflush(stderr);
  // No destructors: the engine's writing threads may still be busy with the removed files.
  _exit(128 + signal);
}

}  // namespace interrupt_detail

sigset_t interruption_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void handle_interruptions() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_signal;
  // One handler at a time, so that the second signal always finds the first recorded; a write to
  // a blocked standard output goes on afterwards instead of failing with what it held.
  action.sa_mask = interruption_signals();
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int IncompleteFile::hold(const char *path) {
  release();
  const size_t length = std::strlen(path);
  if (length >= kMaxPath) return ENAMETOOLONG;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kTaken)) continue;
    std::memcpy(slots[i].path, path, length + 1);
    slots[i].state.store(kWriting, std::memory_order_release);
    slot_ = i;
    return 0;
  }
  return EMFILE;
}

void IncompleteFile::release() {
  if (slot_ < 0) return;
  slots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

}  // namespace m2t
