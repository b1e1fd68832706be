// ordered_states.h -- a file's states read on the converting thread and formatted on worker
// threads, written in order (ordered_print.h).
//
//   auto states = ordered_states<NodalState>(*out, format_threads(),
//                                            [&](const NodalState &s, Lines &lines) { ... });
//   for (...each state...) {
//     NodalState &s = states.next();   // a state object no thread is using
//     if (!read_state(handle, s)) break;
//     states.submit();                 // its lines go after those submitted before
//   }
//   states.finish();                   // all of them in the file; it takes lines again
//
// State objects are default-constructible and reused: next() gives one that may hold what an
// earlier state left in it (a state object's buffers grow and are kept). The print routine is
// called on worker threads, several at once for different states: it reads its state object and
// what does not change while states are submitted, and prints into the Lines it is given, nothing
// else. Serially (one thread) each state is printed straight into the file when it is submitted.
//
// Jobs hold about OrderedPrint::kJobBytes of lines: consecutive small states go to the workers
// together, so that they cost no hand-over each, and a large state can go in parts. For the
// latter the print routine takes a range of the state's units (its rows, say), and a second
// routine tells how many units a state has:
//
//   auto states = ordered_states<Rows>(*out, threads,
//       [&](const Rows &s, Lines &lines, size_t begin, size_t end) { ...units begin..end-1... },
//       [](const Rows &s) { return s.count; });
//
// Printing the ranges 0..a, a..b, ..., ..units in turn gives the lines of the whole state. Such a
// state object stays in use until every part of it has been written, and parts of one state are
// formatted on several threads at once.
#ifndef M2T_TRANSLATE_ORDERED_STATES_H
#define M2T_TRANSLATE_ORDERED_STATES_H

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "translate/ordered_print.h"

namespace m2t {

// What a state without units of its own counts as: one unit, printed whole.
struct WholeStates {
  template <class State>
  size_t operator()(const State &) const {
    return 1;
  }
};

template <class State, class Print, class Units = WholeStates>
class OrderedStates {
 public:
  OrderedStates(Lines &out, int threads, Print print, Units units = {})
      : print_(std::move(print)),
        units_(std::move(units)),
        jobs_(std::make_unique<Job[]>(OrderedPrint::max_slots(threads))),
        engine_(out, threads, &OrderedStates::format, this) {}
  OrderedStates(const OrderedStates &) = delete;
  OrderedStates &operator=(const OrderedStates &) = delete;
  // What was submitted is written (finish).
  ~OrderedStates() { finish(); }

  State &next() {
    reclaim();
    if (free_.empty()) free_.push_back(&pool_.emplace_back());
    return free_.back()->state;
  }

  // The state next() gave is divided among jobs from the one being filled on.
  void submit() {
    Held *held = free_.back();
    free_.pop_back();
    const size_t units = std::max<size_t>(units_(std::as_const(held->state)), 1);
    for (size_t begin = 0; begin < units;) {
      if (slot_ == kNone) open_job();
      Job &job = jobs_[slot_];
      const size_t end = begin + std::min(units - begin, job_units_ - filled_);
      job.pieces.push_back({&held->state, begin, end});
      filled_ += end - begin;
      begin = end;
      if (filled_ == job_units_ || job.pieces.size() == kMaxPieces) submit_job();
    }
    held->last_job = jobs_opened_;
    busy_.push_back(held);
    // Serially a job is printed when it is submitted: one per state, each straight into the file.
    if (!engine_.threaded() && slot_ != kNone) submit_job();
  }

  void finish() {
    if (slot_ != kNone) submit_job();
    engine_.finish();
    done_ = jobs_opened_;
    reclaim();
  }

 private:
  // A state object and the number of the job that holds its last part.
  struct Held {
    State state{};
    size_t last_job = 0;
  };
  struct Piece {
    const State *state;
    size_t begin, end;  // units
  };
  // The parts of states one slot's job prints, and the number of the job.
  struct Job {
    std::vector<Piece> pieces;
    size_t number = 0;
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // A job's pieces are kept to this many, so that a batch of tiny states stays small.
  static constexpr size_t kMaxPieces = 1024;

  // Takes a slot for the next job. A slot the engine gives again has had its job written, and
  // with it every job before (they are written in order).
  void open_job() {
    slot_ = engine_.acquire();
    Job &job = jobs_[slot_];
    if (job.number != 0) done_ = std::max(done_, job.number);
    job.pieces.clear();
    job.number = ++jobs_opened_;
    job_units_ = engine_.threaded() ? engine_.units_per_job() : kNone;
    filled_ = 0;
  }

  void submit_job() {
    engine_.submit(slot_, filled_);
    if (!engine_.threaded()) done_ = jobs_opened_;
    slot_ = kNone;
  }

  // The state objects whose parts have all been written are free again.
  void reclaim() {
    while (!busy_.empty() && busy_.front()->last_job <= done_) {
      free_.push_back(busy_.front());
      busy_.pop_front();
    }
  }

  static void format(void *context, size_t slot, Lines &lines) {
    auto &self = *static_cast<OrderedStates *>(context);
    for (const Piece &p : self.jobs_[slot].pieces) self.print_(*p.state, lines, p.begin, p.end);
  }

  Print print_;
  Units units_;
  std::deque<Held> pool_;     // every state object made: a deque, so that none moves
  std::vector<Held *> free_;  // state objects no job holds; next() gives the last
  std::deque<Held *> busy_;   // state objects submitted and not yet written, in order
  std::unique_ptr<Job[]> jobs_;  // one per slot of the engine
  size_t slot_ = kNone;          // the slot whose job is being filled
  size_t job_units_ = 1;         // the units that job is to hold
  size_t filled_ = 0;            // the units it holds
  size_t jobs_opened_ = 0;       // jobs numbered from 1
  size_t done_ = 0;              // jobs 1..done_ have been written
  OrderedPrint engine_;  // declared last: its threads end before the states go
};

// OrderedStates of State objects printed whole by print(state, lines).
template <class State, class Print>
auto ordered_states(Lines &out, int threads, Print print) {
  auto whole = [print = std::move(print)](const State &state, Lines &lines, size_t, size_t) {
    print(state, lines);
  };
  return OrderedStates<State, decltype(whole)>(out, threads, std::move(whole));
}

// OrderedStates of State objects printed in ranges of units(state) units by
// print(state, lines, begin, end).
template <class State, class Print, class Units>
OrderedStates<State, Print, Units> ordered_states(Lines &out, int threads, Print print,
                                                  Units units) {
  return {out, threads, std::move(print), std::move(units)};
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_ORDERED_STATES_H
