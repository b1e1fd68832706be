// block_writer.h -- writes the blocks of one file on a thread of its own, one block at a time,
// so that formatting the next block overlaps the system's copying of this one into the file.
//
// A block handed to start() must stay untouched until wait() has returned. Blocks reach the file
// in the order they were started. After a failed write nothing more is written (a file with a
// hole in it would be worse than a short one) and wait() returns the errno value. The thread
// starts with the first block, with the signals that interrupt a run blocked (interrupt.h);
// where no thread can be started, blocks are written on the caller's.
#ifndef M2T_TRANSLATE_BLOCK_WRITER_H
#define M2T_TRANSLATE_BLOCK_WRITER_H

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace m2t {

// Writes all n bytes of data to fd, going on after interrupted or partial writes. 0, or the
// errno value of the failure (EIO for a write that makes no progress without one).
int write_all(int fd, const char *data, size_t n);

// Starts a thread of the output engine running body, with the signals that interrupt a run
// blocked (interrupt.h): their handler runs on the thread that converts. Throws std::system_error
// when no thread can be started.
std::thread start_engine_thread(std::function<void()> body);

class BlockWriter {
 public:
  BlockWriter() = default;
  BlockWriter(const BlockWriter &) = delete;
  BlockWriter &operator=(const BlockWriter &) = delete;
  ~BlockWriter();

  // Waits for the block in flight, then starts writing n bytes of data to fd, unless a write
  // has failed.
  void start(int fd, const char *data, size_t n);
  // Waits until the block in flight is written. 0, or the errno value of the first failure.
  int wait();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  int fd_ = -1;
  const char *data_ = nullptr;
  size_t size_ = 0;
  bool busy_ = false;      // a block is handed over and not yet written
  bool stopping_ = false;  // the thread is to end
  int error_ = 0;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_BLOCK_WRITER_H
