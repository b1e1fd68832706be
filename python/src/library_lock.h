// library_lock.h -- the one lock around libmirb. The library keeps its handle table, error number
// and static name buffers in process globals, so Python threads enter it one at a time. Long reads
// and writes run with the GIL released while this lock is held; the lock is never waited for with
// the GIL held, so a thread inside the library never blocks the interpreter.
#ifndef M2T_PYTHON_LIBRARY_LOCK_H
#define M2T_PYTHON_LIBRARY_LOCK_H

class LibraryLock {
 public:
  LibraryLock();  // called with the GIL held
  ~LibraryLock();
  LibraryLock(const LibraryLock &) = delete;
  LibraryLock &operator=(const LibraryLock &) = delete;
};

#endif  // M2T_PYTHON_LIBRARY_LOCK_H
