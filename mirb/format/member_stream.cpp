// member_stream.cpp -- a member file by descriptor: opened without blocking, regular files only,
// positioned reads bounded by the file's size.
#include "mirb/format/member_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mirb {

// Wraps one descriptor whose file size is taken at open and then bounds every read. The
// constructor leaves the stream either open on a regular file or without a descriptor, with the
// status telling which. Reads and writes pass explicit positions, so they share no file offset,
// and both loop over partial transfers. Only a completed write can raise the known size.
MemberStream::MemberStream(const std::string &path, bool writable) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the flag is dropped again for the
  // regular file that passes the check.
  fd_ = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    open_error_ = errno;
    return;
  }
  struct stat info;
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    open_error_ = errno;
    status_ = Status::kNotRegular;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  size_ = info.st_size;
  status_ = Status::kOpen;
}

MemberStream::~MemberStream() {
  if (fd_ >= 0) ::close(fd_);
}

bool MemberStream::close() {
  const int fd = fd_;
  // Forgotten before closing, so the destructor cannot close the descriptor again and later reads
  // or writes fail.
  fd_ = -1;
  status_ = Status::kCannotOpen;
  return fd >= 0 && ::close(fd) == 0;
}

size_t MemberStream::read_some(int64_t position, void *buffer, size_t n) const {
  if (fd_ < 0 || position < 0 || position >= size_) return 0;
  // With size 100, position 90 and n 20, only 10 bytes are asked for.
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - position));
  size_t done = 0;
  while (done < n) {
    const ssize_t got = pread(fd_, static_cast<char *>(buffer) + done, n - done,
                              static_cast<off_t>(position + static_cast<int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    // An error or an early end of file yields the count read so far.
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

bool MemberStream::read_at(int64_t position, void *buffer, size_t n) const {
  // Subtracting avoids overflow in position + n; zero bytes exactly at the end succeed.
  if (position < 0 || position > size_ || static_cast<int64_t>(n) > size_ - position) return false;
  return read_some(position, buffer, n) == n;
}

bool MemberStream::write_at(int64_t position, const void *buffer, size_t n) {
  if (fd_ < 0 || position < 0) return false;
  size_t done = 0;
  while (done < n) {
    const ssize_t put = pwrite(fd_, static_cast<const char *>(buffer) + done, n - done,
                               static_cast<off_t>(position + static_cast<int64_t>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  // Overwriting inside the file keeps the size; 10 bytes at 95 of 100 make it 105.
  size_ = std::max(size_, position + static_cast<int64_t>(n));
  return true;
}

}  // namespace mirb
