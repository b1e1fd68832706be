// interrupt.h -- what an interrupted conversion leaves behind: no result file under its final
// name that is not complete.
//
// SIGINT, SIGTERM and SIGHUP end a run as compressors end theirs: the result files being written
// (created or truncated by this run and not yet closed) are removed, the standard output printed
// so far is flushed, and the process exits with status 128 + the signal number.
//
// The signal handler only records the signal. The conversion notices it at the points where it
// calls stop_if_interrupted (every read of the translation framework, every result file opened,
// every full output buffer), which is never long while it converts, and ends the run there. A
// conversion that cannot get there (standard output blocked by a reader that reads nothing more)
// is ended by a second of these signals: its handler removes the files being written itself and
// exits at once, without the flush.
//
// Result files are registered while they are written (IncompleteFile), in slots of fixed size
// that the handler can read; the engine's threads that write blocks keep these signals blocked,
// so that the handler runs on the thread that converts.
#ifndef M2T_TRANSLATE_INTERRUPT_H
#define M2T_TRANSLATE_INTERRUPT_H

#include <signal.h>

#include <atomic>
#include <cstddef>
#include <utility>

namespace m2t {

// Installs the handler of SIGINT, SIGTERM and SIGHUP (system calls they interrupt go on).
void handle_interruptions();

// The signals handle_interruptions takes over.
sigset_t interruption_signals();

namespace interrupt_detail {
extern std::atomic<int> pending_signal;
[[noreturn]] void stop(int signal);
}  // namespace interrupt_detail

// Ends the run when one of the signals has arrived: removes the files being written, flushes the
// standard output and exits with 128 + the signal number. Returns at once otherwise.
inline void stop_if_interrupted() {
  if (const int signal = interrupt_detail::pending_signal.load(std::memory_order_relaxed))
    interrupt_detail::stop(signal);
}

// A result file being written: registered under its path from before it is created until it is
// complete, so that an interruption removes it. A path that no slot can hold (longer than
// kMaxPath - 1 bytes, or more than kSlots files at once) is refused.
class IncompleteFile {
 public:
  static constexpr int kSlots = 16;
  static constexpr size_t kMaxPath = 4096;

  IncompleteFile() = default;
  IncompleteFile(IncompleteFile &&other) noexcept : slot_(std::exchange(other.slot_, -1)) {}
  IncompleteFile &operator=(IncompleteFile &&other) noexcept {
    if (this != &other) {
      release();
      slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
  }
  ~IncompleteFile() { release(); }

  // Registers path; 0, or the errno value of the refusal (ENAMETOOLONG, EMFILE). A path held
  // before is released first.
  int hold(const char *path);
  // The file is complete (or gone): an interruption leaves it.
  void release();

 private:
  int slot_ = -1;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_INTERRUPT_H
