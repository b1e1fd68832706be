// library_lock.cpp -- the mutex behind LibraryLock.
#include "python/src/library_lock.h"

#include <mutex>

#include <pybind11/pybind11.h>

namespace {

std::mutex &library_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

LibraryLock::LibraryLock() {
  // An uncontended lock is taken without giving up the GIL.
  if (library_mutex().try_lock()) return;
  // The GIL comes back after the mutex is held; since no waiter keeps the GIL, that order cannot
  // deadlock.
  pybind11::gil_scoped_release unlocked;
  library_mutex().lock();
}

LibraryLock::~LibraryLock() { library_mutex().unlock(); }
