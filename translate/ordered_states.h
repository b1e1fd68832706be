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
// else. Consecutive states go to the workers in batches as large as keeps a job's lines near
// OrderedPrint::kJobBytes, so that small states cost no hand-over each. Serially (one thread)
// each state is printed straight into the file when it is submitted.
#ifndef M2T_TRANSLATE_ORDERED_STATES_H
#define M2T_TRANSLATE_ORDERED_STATES_H

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

#include "translate/ordered_print.h"

namespace m2t {

template <class State, class Print>
class OrderedStates {
 public:
  OrderedStates(Lines &out, int threads, Print print)
      : print_(std::move(print)),
        batches_(std::make_unique<Batch[]>(OrderedPrint::max_slots(threads))),
        engine_(out, threads, &OrderedStates::format, this) {}
  OrderedStates(const OrderedStates &) = delete;
  OrderedStates &operator=(const OrderedStates &) = delete;
  // What was submitted is written (finish).
  ~OrderedStates() { finish(); }

  State &next() {
    if (slot_ == kNone) {
      slot_ = engine_.acquire();
      batches_[slot_].count = 0;
      batch_size_ = engine_.units_per_job();
    }
    Batch &batch = batches_[slot_];
    if (batch.count == batch.states.size()) batch.states.emplace_back();
    return batch.states[batch.count];
  }

  void submit() {
    Batch &batch = batches_[slot_];
    if (++batch.count < batch_size_) return;
    engine_.submit(slot_, batch.count);
    slot_ = kNone;
  }

  void finish() {
    if (slot_ != kNone && batches_[slot_].count > 0) {
      engine_.submit(slot_, batches_[slot_].count);
      slot_ = kNone;
    }
    engine_.finish();
  }

 private:
  // The states of one job: the first `count` of `states`.
  struct Batch {
    std::deque<State> states;  // a deque: a state object never moves
    size_t count = 0;
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  static void format(void *context, size_t slot, Lines &lines) {
    auto &self = *static_cast<OrderedStates *>(context);
    const Batch &batch = self.batches_[slot];
    for (size_t i = 0; i < batch.count; ++i) self.print_(std::as_const(batch.states[i]), lines);
  }

  Print print_;
  std::unique_ptr<Batch[]> batches_;  // one per slot of the engine
  size_t slot_ = kNone;               // the slot whose batch next() fills
  size_t batch_size_ = 1;
  OrderedPrint engine_;  // declared last: its threads end before the states go
};

// OrderedStates of State objects printed by print.
template <class State, class Print>
OrderedStates<State, Print> ordered_states(Lines &out, int threads, Print print) {
  return {out, threads, std::move(print)};
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_ORDERED_STATES_H
