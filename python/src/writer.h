// writer.h -- mirb.Writer: a new database (or family of files) written through libmirb.
#ifndef M2T_PYTHON_WRITER_H
#define M2T_PYTHON_WRITER_H

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "python/src/open_handle.h"

class Writer {
 public:
  Writer(const pybind11::handle &file, std::optional<int64_t> max_size,
         const pybind11::handle &passphrase);

  void write(const pybind11::handle &path, const pybind11::handle &data);
  void flush();
  // Finishes the file and closes; when that fails (mirb.Error) the writer stays open and keeps
  // what it has not written, so close() can be called again once there is room.
  void close() { handle_.close(); }
  bool closed() const { return handle_.closed(); }
  std::string repr() const { return handle_.repr(); }

 private:
  OpenHandle handle_;
  std::string directory_ = "/";  // the handle's current directory, changed only when it must be
};

#endif  // M2T_PYTHON_WRITER_H
