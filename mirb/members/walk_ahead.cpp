// walk_ahead.cpp -- walk_ahead: the chain reader on a thread of its own, recording the calls it
// makes to its visitor in batches, and the calling thread replaying them to the real visitor.
#include "mirb/members/walk_ahead.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace mirb {
namespace {

// One call of the walk to its visitor; its text (a CD path, a variable's name, a fault's text)
// is kept in its batch's arena.
struct Call {
  enum class Kind : uint8_t { kBegin, kFault, kTable, kDirectory, kVariable, kTableEnd };
  Kind kind = Kind::kBegin;
  ChainFault::Kind fault_kind = ChainFault::Kind::kIrregular;
  int number = 0;        // a fault's error number, a variable's type id
  int64_t position = 0;  // of the record; for kTableEnd, of the `next` field
  int64_t offset = 0;    // a variable's DATA record and element count
  int64_t count = 0;
  size_t text = 0;       // where the text begins in the arena, and its length
  size_t length = 0;
};

struct Batch {
  std::vector<Call> calls;
  std::string texts;

  std::string_view text_of(const Call &call) const {
    return std::string_view(texts).substr(call.text, call.length);
  }
};

// The batches on their way from the walking thread to the replaying one, and the ones that came
// back to be filled again: at most kBatches exist.
class Handoff {
 public:
  // The walking thread: an empty batch to fill, waiting while every batch is on its way; null
  // once the replaying thread has stopped.
  std::unique_ptr<Batch> empty_batch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (made_ < kBatches) {
      ++made_;
      return std::make_unique<Batch>();
    }
    returned_.wait(lock, [this] { return stopped_ || !empty_.empty(); });
    if (stopped_) return nullptr;
    std::unique_ptr<Batch> batch = std::move(empty_.back());
    empty_.pop_back();
    return batch;
  }
  void send(std::unique_ptr<Batch> batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(std::move(batch));
    sent_.notify_one();
  }
  // The walk is over: it returned `result`.
  void finish(int64_t result) {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = result;
    finished_ = true;
    sent_.notify_one();
  }
  bool stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
  }

  // The replaying thread: the next full batch, in the order sent; null once the walk is over and
  // every batch has been taken.
  std::unique_ptr<Batch> full_batch() {
    std::unique_lock<std::mutex> lock(mutex_);
    sent_.wait(lock, [this] { return finished_ || !full_.empty(); });
    if (full_.empty()) return nullptr;
    std::unique_ptr<Batch> batch = std::move(full_.front());
    full_.pop_front();
    return batch;
  }
  void give_back(std::unique_ptr<Batch> batch) {
    batch->calls.clear();
    batch->texts.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    empty_.push_back(std::move(batch));
    returned_.notify_one();
  }
  // No more batches are wanted: the visitor ended the walk.
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    returned_.notify_one();
  }
  int64_t result() {
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
  }

 private:
  static constexpr size_t kBatches = 4;

  std::mutex mutex_;
  std::condition_variable sent_, returned_;
  std::deque<std::unique_ptr<Batch>> full_;  // sent and not yet taken, in order
  std::vector<std::unique_ptr<Batch>> empty_;
  size_t made_ = 0;
  bool finished_ = false, stopped_ = false;
  int64_t result_ = -1;
};

// The walking thread's visitor: records every call and answers as the real visitor does while
// it goes on (true, and false for a fault that is not irregular), false once it has stopped.
class Recorder : public ChainVisitor {
 public:
  Recorder(Handoff &handoff, size_t batch) : handoff_(handoff), limit_(batch ? batch : 1) {}

  void begin(const ChainReader &) override { add({.kind = Call::Kind::kBegin}); }
  bool fault(const ChainFault &fault) override {
    add({.kind = Call::Kind::kFault, .fault_kind = fault.kind, .number = fault.error,
         .position = fault.position},
        fault.text);
    return fault.kind == ChainFault::Kind::kIrregular && going_;
  }
  void table(int64_t position) override {
    add({.kind = Call::Kind::kTable, .position = position});
  }
  bool directory(int64_t position, std::string_view path) override {
    add({.kind = Call::Kind::kDirectory, .position = position}, path);
    return going_;
  }
  bool variable(int64_t position, const VariableEntry &entry) override {
    add({.kind = Call::Kind::kVariable, .number = entry.type_id, .position = position,
         .offset = entry.offset, .count = entry.count},
        entry.name);
    return going_;
  }
  bool table_end(int64_t next_field) override {
    add({.kind = Call::Kind::kTableEnd, .position = next_field});
    return going_;
  }

  // Sends what is recorded.
  void flush() {
    if (batch_ && !batch_->calls.empty()) handoff_.send(std::move(batch_));
  }

 private:
  void add(Call call, std::string_view text = {}) {
    if (!going_) return;
    if (batch_ && batch_->calls.size() >= limit_) {
      handoff_.send(std::move(batch_));
      going_ = !handoff_.stopped();
    }
    if (!batch_ && going_) batch_ = handoff_.empty_batch();
    if (!batch_) {
      going_ = false;
      return;
    }
    call.text = batch_->texts.size();
    call.length = text.size();
    batch_->texts.append(text);
    batch_->calls.push_back(call);
  }

  Handoff &handoff_;
  const size_t limit_;
  std::unique_ptr<Batch> batch_;
  bool going_ = true;
};

// Makes the recorded call to the visitor; false when the walk would have ended there.
bool replay(const Call &call, const Batch &batch, const ChainReader &reader,
            ChainVisitor &visitor) {
  switch (call.kind) {
    case Call::Kind::kBegin:
      visitor.begin(reader);
      return true;
    case Call::Kind::kFault: {
      const ChainFault fault{call.fault_kind, call.position, call.number,
                             std::string(batch.text_of(call))};
      return visitor.fault(fault) || call.fault_kind == ChainFault::Kind::kIrregular;
    }
    case Call::Kind::kTable:
      visitor.table(call.position);
      return true;
    case Call::Kind::kDirectory:
      return visitor.directory(call.position, batch.text_of(call));
    case Call::Kind::kVariable:
      return visitor.variable(call.position, VariableEntry{batch.text_of(call), call.number,
                                                           call.offset, call.count});
    case Call::Kind::kTableEnd:
      return visitor.table_end(call.position);
  }
  return false;
}

}  // namespace

int64_t walk_ahead(ChainReader &reader, ChainVisitor &visitor, size_t batch) {
  Handoff handoff;
  std::thread walker;
  {
    // The walking thread takes no signals: the process's handlers run on the threads it knows.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      walker = std::thread([&reader, &handoff, batch] {
        Recorder recorder(handoff, batch);
        const int64_t result = reader.walk(recorder);
        recorder.flush();
        handoff.finish(result);
      });
    } catch (const std::system_error &) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  if (!walker.joinable()) return reader.walk(visitor);

  bool going = true;
  while (std::unique_ptr<Batch> full = handoff.full_batch()) {
    for (const Call &call : full->calls) {
      going = replay(call, *full, reader, visitor);
      if (!going) break;
    }
    handoff.give_back(std::move(full));
    if (!going) {
      handoff.stop();
      break;
    }
  }
  walker.join();
  return going ? handoff.result() : -1;
}

}  // namespace mirb
