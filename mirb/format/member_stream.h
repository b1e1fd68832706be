// member_stream.h -- one member file opened for looking at its layout: the loader, the database
// probe, truncation, mirbcheck and salvage all read member files through it.
//
// Only regular files are opened: a FIFO, a device or a directory that happens to carry a member's
// name is refused without blocking (the open does not wait for a FIFO's writer). Every read is
// checked against the file's size first, so a length or pointer read from the file can never make
// a caller read, or allocate for, more than the file holds.
#ifndef MIRB_MEMBER_STREAM_H
#define MIRB_MEMBER_STREAM_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace mirb {

class MemberStream {
 public:
  enum class Status { kOpen, kCannotOpen, kNotRegular };

  // Opens `path` read-only, or with `writable` for reading and writing.
  MemberStream(const std::string &path, bool writable);
  ~MemberStream();
  MemberStream(const MemberStream &) = delete;
  MemberStream &operator=(const MemberStream &) = delete;

  Status status() const { return status_; }
  bool is_open() const { return status_ == Status::kOpen; }
  // The errno of a failed open (kCannotOpen).
  int open_error() const { return open_error_; }
  int64_t size() const { return size_; }

  // Reads n bytes at `position`; false (nothing read) when they are not all inside the file.
  bool read_at(int64_t position, void *buffer, size_t n) const;
  // As many of n bytes at `position` as the file holds; the number read.
  size_t read_some(int64_t position, void *buffer, size_t n) const;
  // Writes n bytes at `position`. False on failure.
  bool write_at(int64_t position, const void *buffer, size_t n);
  // Closes the file; false when it was not open or the close failed.
  bool close();

 private:
  int fd_ = -1;
  Status status_ = Status::kCannotOpen;
  int open_error_ = 0;
  int64_t size_ = 0;
};

}  // namespace mirb

#endif
