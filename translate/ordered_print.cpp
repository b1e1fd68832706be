// ordered_print.cpp -- OrderedPrint: the slots, the worker threads and the hand-over of blocks in
// order.
#include "translate/ordered_print.h"

#include <algorithm>
#include <system_error>

#include "translate/interrupt.h"

namespace m2t {

OrderedPrint::OrderedPrint(Lines &out, int threads, Format format, void *context)
    : out_(out),
      file_(dynamic_cast<OutputFile *>(&out)),
      threads_(threads <= 1 ? 0 : static_cast<size_t>(threads)),
      max_slots_(max_slots(threads)),
      format_(format),
      context_(context),
      serial_(threads <= 1 || !file_),
      slots_(std::make_unique<Slot[]>(max_slots_)) {}

OrderedPrint::~OrderedPrint() {
  finish();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread &worker : workers_) worker.join();
}

size_t OrderedPrint::acquire() {
  stop_if_interrupted();
  if (serial_) return 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!free_.empty()) {
      const size_t slot = free_.back();
      free_.pop_back();
      return slot;
    }
    if (may_add_slot()) return slot_count_++;
    retire_oldest(lock);
  }
}

void OrderedPrint::submit(size_t slot, size_t units) {
  if (!serial_) {
    std::unique_lock lock(mutex_);
    if (idle_ == 0 && workers_.size() < threads_ && !start_worker() && workers_.empty()) {
      // No thread at all: from here on every job is formatted here, after those before it.
      lock.unlock();
      finish();
      serial_ = true;
    } else {
      slots_[slot].units = units;
      slots_[slot].formatted = false;
      order_.push_back(slot);
      queue_.push_back(slot);
      lock.unlock();
      work_.notify_one();
      return;
    }
  }
  format_(context_, slot, out_);
}

size_t OrderedPrint::units_per_job() {
  if (serial_) return 1;
  std::lock_guard lock(mutex_);
  if (units_formatted_ == 0) return 1;
  const size_t per_unit = std::max<size_t>(bytes_formatted_ / units_formatted_, 1);
  return std::max<size_t>(kJobBytes / per_unit, 1);
}

void OrderedPrint::finish() {
  if (serial_) return;
  std::unique_lock lock(mutex_);
  while (!order_.empty()) retire_oldest(lock);
  lock.unlock();
  file_->settle();
  lock.lock();
  release_written();
}

// A new slot costs a block as large as the largest seen: taken while the blocks stay within the
// budget, which is known once a job has been formatted.
bool OrderedPrint::may_add_slot() const {
  if (slot_count_ == max_slots_) return false;
  if (slot_count_ < 2) return true;
  return largest_block_ > 0 && (slot_count_ + 1) * largest_block_ <= kBlockBudget;
}

bool OrderedPrint::start_worker() {
  try {
    workers_.push_back(start_engine_thread([this] { work(); }));
    return true;
  } catch (const std::system_error &) {
    return false;
  }
}

// Waits for the oldest job submitted to be formatted and passes its block on to the file; the
// block passed on before it has then been written, and its slot is free.
void OrderedPrint::retire_oldest(std::unique_lock<std::mutex> &lock) {
  if (order_.empty()) {  // nothing in flight but the last block passed on
    lock.unlock();
    file_->settle();
    lock.lock();
    release_written();
    return;
  }
  const size_t slot = order_.front();
  formatted_.wait(lock, [&] { return slots_[slot].formatted; });
  order_.pop_front();
  lock.unlock();
  file_->append_block(slots_[slot].block.data(), slots_[slot].block.size());
  lock.lock();
  release_written();
  written_ = slot;
}

void OrderedPrint::release_written() {
  if (written_ == kNone) return;
  free_.push_back(written_);
  written_ = kNone;
}

void OrderedPrint::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;
    const size_t slot = queue_.front();
    queue_.pop_front();
    lock.unlock();
    Slot &job = slots_[slot];
    job.block.clear();
    format_(context_, slot, job.block);
    lock.lock();
    job.formatted = true;
    largest_block_ = std::max(largest_block_, job.block.size());
    bytes_formatted_ += job.block.size();
    units_formatted_ += job.units;
    formatted_.notify_all();
  }
}

}  // namespace m2t
