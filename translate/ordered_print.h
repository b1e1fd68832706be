// ordered_print.h -- the lines of a file formatted on several threads and written in order.
//
// A job is whatever a caller's format routine prints (a state, a batch of consecutive states, or
// a part of a large state: ordered_states.h). The caller, on the thread that reads the database, takes a free slot
// (acquire), fills the slot's job and submits it; worker threads format submitted jobs, each
// into its slot's LineBlock; the blocks go to the file's writing thread (OutputFile::append_block)
// in the order their jobs were submitted, so the file holds exactly what formatting every job in
// turn into it would have given. The caller's thread does every hand-over: acquire() passes on
// the oldest formatted blocks until a slot is free, finish() passes on the rest.
//
// Bounded: at most threads + 2 slots, and fewer where the blocks are large, so that the blocks
// together stay near kBlockBudget; a slot's block is reused for job after job. Worker threads
// are started as jobs find none idle, at most `threads`, with the signals that interrupt a run
// blocked. With threads = 1, or when no thread can be started, every job is formatted on the
// caller's thread at submit(), straight into the file; so are the lines that go to a Lines other
// than a result file.
//
// Write errors are the file's: the first one stops its writing and close() reports it. acquire()
// ends the run when it has been interrupted (interrupt.h).
#ifndef M2T_TRANSLATE_ORDERED_PRINT_H
#define M2T_TRANSLATE_ORDERED_PRINT_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "translate/line_block.h"
#include "translate/outfile.h"

namespace m2t {

class OrderedPrint {
 public:
  // Prints the lines of the job in `slot` into lines; called on a worker thread, or on the
  // caller's when the jobs are formatted serially.
  using Format = void (*)(void *context, size_t slot, Lines &lines);

  // What the blocks of the jobs in flight are kept to (two jobs are always allowed).
  static constexpr size_t kBlockBudget = size_t{32} << 20;
  // What the lines of one job should come to, where the caller can batch or divide its items
  // (units_per_job): below the 1 MiB a block's buffer grows to, and many jobs in the budget.
  static constexpr size_t kJobBytes = size_t{768} << 10;

  // The number of slots a run with this many threads uses at most.
  static size_t max_slots(int threads) { return threads <= 1 ? 1 : static_cast<size_t>(threads) + 2; }

  OrderedPrint(Lines &out, int threads, Format format, void *context);
  OrderedPrint(const OrderedPrint &) = delete;
  OrderedPrint &operator=(const OrderedPrint &) = delete;
  // Writes what is still submitted (finish), then ends the worker threads.
  ~OrderedPrint();

  // True while jobs go to worker threads.
  bool threaded() const { return !serial_; }

  // A slot for the next job, below max_slots(threads), not used by any thread. Waits, where all
  // are in use, for the oldest job to be formatted and passes its block on.
  size_t acquire();
  // The job filled into slot (taken by acquire), holding `units` of the caller's items (states,
  // or parts of them), goes after every job submitted before it.
  void submit(size_t slot, size_t units);
  // How many units a job should hold for its lines to come to about kJobBytes, from the jobs
  // formatted so far (1 before the first one, and when serial).
  size_t units_per_job();
  // Every job submitted has been written to the file, or failed; the file takes lines again.
  void finish();

 private:
  struct Slot {
    LineBlock block;
    size_t units = 0;  // the caller's items in its job
    bool formatted = false;
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  bool may_add_slot() const;
  bool start_worker();
  void retire_oldest(std::unique_lock<std::mutex> &lock);
  void release_written();
  void work();

  Lines &out_;
  OutputFile *const file_;  // out_, when it is a result file: where blocks go
  const size_t threads_;
  const size_t max_slots_;
  const Format format_;
  void *const context_;
  bool serial_;

  std::mutex mutex_;
  std::condition_variable work_;       // a job was submitted, or the workers are to end
  std::condition_variable formatted_;  // a job was formatted
  std::unique_ptr<Slot[]> slots_;
  size_t slot_count_ = 0;       // slots in use so far: 0 .. slot_count_-1
  std::vector<size_t> free_;    // slots whose block has been written
  std::deque<size_t> order_;    // submitted slots not yet passed on, in order
  std::deque<size_t> queue_;    // submitted slots no worker has taken yet
  size_t written_ = kNone;      // the slot whose block was passed on last
  size_t idle_ = 0;             // workers waiting for a job
  bool stopping_ = false;
  size_t largest_block_ = 0;    // bytes, of the jobs formatted so far
  size_t bytes_formatted_ = 0;
  size_t units_formatted_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_ORDERED_PRINT_H
