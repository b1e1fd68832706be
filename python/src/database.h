// database.h -- mirb.Database: a database opened read-only through libmirb (one file, or several
// files as one database). Every call names its variables by absolute path, so no call depends on
// the handle's current directory and calls may come in any order.
#ifndef M2T_PYTHON_DATABASE_H
#define M2T_PYTHON_DATABASE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "python/src/open_handle.h"

// One directory entry: its name, type id (0 for a directory) and element or entry count.
struct Listed {
  std::string name;
  int type_id;
  int64_t length;
};

class Database {
 public:
  Database(const pybind11::handle &files, const pybind11::handle &passphrase);

  void close() { handle_.close(); }
  bool closed() const { return handle_.closed(); }
  std::string repr() const { return handle_.repr(); }

  pybind11::list listdir(const pybind11::handle &path);
  // Entries of an absolute directory in the library's order (KeyError when it is missing).
  std::vector<Listed> entries(const std::string &directory);
  pybind11::tuple info(const pybind11::handle &path);
  bool contains(const pybind11::handle &path);
  pybind11::object read(const pybind11::handle &path, int64_t start, std::optional<int64_t> count,
                        const pybind11::handle &dtype, const pybind11::handle &out);
  pybind11::list states(const pybind11::handle &kind);
  pybind11::array history(const pybind11::handle &kind, const pybind11::handle &name, int64_t start,
                          std::optional<int64_t> count, const pybind11::handle &dtype,
                          const pybind11::handle &out);

 private:
  Database(std::vector<std::string> names, std::string phrase);
  int handle() const { return handle_.get(); }
  std::vector<std::string> state_paths(const std::string &kind);
  void read_rows(int type_id, const std::vector<std::string> &paths, int64_t start, int64_t count,
                 char *buffer, int64_t row_bytes);

  OpenHandle handle_;
};

#endif  // M2T_PYTHON_DATABASE_H
