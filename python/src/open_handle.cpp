// open_handle.cpp -- OpenHandle.
#include "python/src/open_handle.h"

#include <pybind11/pybind11.h>

#include "mirb/mirb.h"
#include "python/src/errors.h"
#include "python/src/library_lock.h"

OpenHandle::~OpenHandle() {
  if (handle_ < 0) return;
  LibraryLock lock;
  // A writer whose close fails keeps its handle open for another close; nobody is left to call it.
  if (mirb_close(handle_) != 1) mirb_abandon(handle_);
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
  if (handle_ < 0) return;
  clear_library_error();
  // A close whose writing fails leaves the handle open, so that close() can be called again.
  if (mirb_close(handle_) != 1) raise_library_error("cannot close " + files_);
  handle_ = -1;
}

std::string OpenHandle::repr() const {
  return "<" + std::string(owner_) + " " + files_ + (closed() ? " (closed)>" : ">");
}
