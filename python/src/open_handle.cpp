// open_handle.cpp -- OpenHandle.
#include "python/src/open_handle.h"

#include <pybind11/pybind11.h>

#include "mirb/mirb.h"
#include "python/src/errors.h"
#include "python/src/library_lock.h"

OpenHandle::~OpenHandle() {
  // Negative means never adopted or already closed.
  if (handle_ < 0) return;
  LibraryLock lock;
  mirb_close(handle_);
}

void OpenHandle::adopt(int handle, const std::string &verb) {
  if (handle < 0) raise_library_error("cannot " + verb + " " + files_);
  handle_ = handle;
}

int OpenHandle::get() const {
  if (handle_ < 0) throw pybind11::value_error(std::string("operation on a closed ") + owner_);
  return handle_;
}

void OpenHandle::close() {
  LibraryLock lock;
  // Tested under the lock, since waiting for it may let another thread close first.
  if (handle_ < 0) return;
  const int handle = handle_;
  // Cleared before the library call, so that a failing close is not tried again by the destructor.
  handle_ = -1;
  // Keeps an earlier failure's number out of this one's report.
  clear_library_error();
  if (mirb_close(handle) != 1) raise_library_error("cannot close " + files_);
}

std::string OpenHandle::repr() const {
  return "<" + std::string(owner_) + " " + files_ + (closed() ? " (closed)>" : ">");
}
