// block_writer.cpp -- BlockWriter: the writing thread and its hand-over of one block at a time.
#include "translate/block_writer.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "translate/interrupt.h"

namespace m2t {

namespace {
// The most one write() call is given. Larger calls let the kernel back the file with larger
// page-cache folios, whose allocation on this kind of virtual machine costs from nothing to
// several times the copy, as the host happens to hold its memory: 968 MB written in calls of
// 1 MiB or more took 0.3 to 2.5 s of system time here, in calls of 512 KiB or less 0.25 s.
constexpr size_t kMaxWrite = size_t{256} << 10;
}  // namespace

int write_all(int fd, const char *data, size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, data, std::min(n, kMaxWrite));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return k < 0 ? errno : EIO;  // no progress without an errno would loop for ever
    data += k;
    n -= static_cast<size_t>(k);
  }
  return 0;
}

std::thread start_engine_thread(std::function<void()> body) {
  // The thread inherits the signal mask.
  const sigset_t interruptions = interruption_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &interruptions, &before);
  try {
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
  } catch (const std::system_error &) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

// A block still in flight is written before the join returns, so its data must outlive this call.
BlockWriter::~BlockWriter() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BlockWriter::start(int fd, const char *data, size_t n) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (error_ != 0 || n == 0) return;
  if (!thread_.joinable()) {
    try {
      thread_ = start_engine_thread([this] { run(); });
    } catch (const std::system_error &) {
      error_ = write_all(fd, data, n);
      return;
    }
  }
  fd_ = fd;
  data_ = data;
  size_ = n;
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
}

int BlockWriter::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return error_;
}

void BlockWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    // Testing busy_ rather than stopping_ lets a block already handed over be written before the
    // thread ends.
    if (!busy_) return;
    const int fd = fd_;
    const char *data = data_;
    const size_t n = size_;
    // busy_ stays true while the mutex is free, which keeps start() from replacing the block
    // during the write.
    lock.unlock();
    const int error = write_all(fd, data, n);
    lock.lock();
    if (error_ == 0) error_ = error;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace m2t
