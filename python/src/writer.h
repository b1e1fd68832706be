// writer.h -- mirb.Writer: a new database (or family of files) written through libmirb.
#ifndef M2T_PYTHON_WRITER_H
#define M2T_PYTHON_WRITER_H

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

class Writer {
 public:
  Writer(const pybind11::handle &file, std::optional<int64_t> max_size,
         const pybind11::handle &passphrase);
  ~Writer();
  Writer(const Writer &) = delete;
  Writer &operator=(const Writer &) = delete;

  void write(const pybind11::handle &path, const pybind11::handle &data);
  void flush();
  void close();
  bool closed() const { return handle_ < 0; }
  std::string repr() const;

 private:
  int handle() const;  // the open handle; ValueError once closed

  int handle_ = -1;
  std::string file_;
  std::string directory_ = "/";  // the handle's current directory, changed only when it must be
};

#endif  // M2T_PYTHON_WRITER_H
