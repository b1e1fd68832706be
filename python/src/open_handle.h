// open_handle.h -- a libmirb handle owned by a Python object: closed once, by close() or at
// destruction, and refused with a ValueError after that.
#ifndef M2T_PYTHON_OPEN_HANDLE_H
#define M2T_PYTHON_OPEN_HANDLE_H

#include <string>

class OpenHandle {
 public:
  // `owner` names the Python class in messages ("mirb.Database"); `files` the database's files.
  OpenHandle(const char *owner, std::string files) : owner_(owner), files_(std::move(files)) {}
  ~OpenHandle();  // closes quietly (abandoning a handle whose close fails): it cannot raise
  OpenHandle(const OpenHandle &) = delete;
  OpenHandle &operator=(const OpenHandle &) = delete;

  // Takes a handle just opened; a negative one raises mirb.Error with "cannot `verb` FILES".
  // Call under LibraryLock.
  void adopt(int handle, const std::string &verb);
  // The handle; ValueError once closed. Call under LibraryLock.
  int get() const;
  // Closes the handle (nothing when closed already); mirb.Error when the library fails, and then
  // the handle stays open, so that close() can be called again.
  void close();
  bool closed() const { return handle_ < 0; }
  const std::string &files() const { return files_; }
  std::string repr() const;

 private:
  int handle_ = -1;
  const char *owner_;
  std::string files_;
};

#endif  // M2T_PYTHON_OPEN_HANDLE_H
