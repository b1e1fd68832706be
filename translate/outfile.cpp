// outfile.cpp -- OutputFile: the buffer, the writes to the file descriptor and the bookkeeping of
// write errors.
#include "translate/outfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace m2t {

OutputFile::OutputFile(OutputFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(std::exchange(other.error_, 0)),
      path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)),
      spare_(std::move(other.spare_)),
      incomplete_(std::move(other.incomplete_)),
      writer_(std::move(other.writer_)) {
  take_window_of(other);
}

OutputFile &OutputFile::operator=(OutputFile &&other) noexcept {
  if (this != &other) {
    close_or_report();
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::exchange(other.error_, 0);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
    spare_ = std::move(other.spare_);
    incomplete_ = std::move(other.incomplete_);
    writer_ = std::move(other.writer_);
    take_window_of(other);
  }
  return *this;
}

OutputFile::~OutputFile() { close_or_report(); }

// The window points into the buffer, which has moved along with it.
void OutputFile::take_window_of(OutputFile &other) {
  cur_ = std::exchange(other.cur_, nullptr);
  end_ = std::exchange(other.end_, nullptr);
}

bool OutputFile::open(const char *path) {
  stop_if_interrupted();
  close_or_report();
  error_ = 0;
  path_ = path;
  // Registered before it exists, so that an interruption right after the creation removes it.
  error_ = incomplete_.hold(path);
  if (error_ != 0) return false;
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error_ = errno;
    incomplete_.release();
    return false;
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  cur_ = buffer_.get();
  end_ = cur_ + kBufferSize;
  return true;
}

bool OutputFile::next_window() {
  if (!is_open()) {
    fail(EBADF);
    return false;
  }
  hand_over();
  return true;
}

void OutputFile::write_past_window(const char *data, size_t n) {
  if (!is_open()) {
    fail(EBADF);
    return;
  }
  flush();
  if (n < kBufferSize) {
    std::memcpy(buffer_.get(), data, n);
    cur_ += n;
  } else {
    write_through(data, n);
  }
}

void OutputFile::append_block(const char *data, size_t n) {
  if (!is_open()) {
    fail(EBADF);
    return;
  }
  if (used() > 0) hand_over();  // the lines printed before the block go first
  start_writing(data, n);
}

void OutputFile::settle() {
  if (writer_) fail(writer_->wait());
}

bool OutputFile::close() {
  if (is_open()) {
    flush();
    writer_.reset();  // its thread is idle now; a failure it saw is in error_
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    cur_ = end_ = nullptr;
    incomplete_.release();  // written to its end, or reported as not
  }
  return error_ == 0;
}

// The buffer goes to the writing thread, and formatting goes on in the spare one once the block
// before has been written from it.
void OutputFile::hand_over() {
  if (!spare_) spare_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  start_writing(buffer_.get(), used());
  std::swap(buffer_, spare_);
  cur_ = buffer_.get();
  end_ = cur_ + kBufferSize;
}

// Hands n bytes of data to the writing thread, once the block before is written. After a failure
// nothing more is written: a file with a hole in it would be worse than a short one.
void OutputFile::start_writing(const char *data, size_t n) {
  stop_if_interrupted();
  if (!writer_) writer_ = std::make_unique<BlockWriter>();
  if (error_ == 0) writer_->start(fd_, data, n);
}

// Writes out what is buffered, after the block in flight.
void OutputFile::flush() {
  write_through(buffer_.get(), used());
  cur_ = buffer_.get();
}

// Writes all n bytes after the block in flight, or records the failure.
void OutputFile::write_through(const char *data, size_t n) {
  stop_if_interrupted();
  settle();
  if (error_ == 0) fail(write_all(fd_, data, n));
}

void OutputFile::fail(int error) {
  if (error_ == 0) error_ = error;
}

void OutputFile::close_or_report() {
  if (is_open() && !close())
    std::fprintf(stderr, "m2t: error writing %s: %s\n", path_.c_str(), std::strerror(error_));
}

}  // namespace m2t
