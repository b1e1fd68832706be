// writer.cpp -- mirb.Writer over libmirb's writing entry points. Each variable is written with its
// bare name in its directory, so the handle changes directory (and the file gets a CD record) only
// when a variable goes to another directory than the one before.
#include "python/src/writer.h"

#include <pybind11/numpy.h>

#include "mirb/mirb.h"
#include "python/src/errors.h"
#include "python/src/library_lock.h"
#include "python/src/paths.h"
#include "python/src/types.h"

namespace py = pybind11;

namespace {

// What a value is written as: its type id, element count and elements, kept alive by `owner`.
struct Payload {
  int type_id;
  int64_t count;
  const void *data;
  py::object owner;
};

// str and bytes become characters (I*1); anything else a flat C-ordered NumPy array of its type.
Payload payload_of(const py::handle &value) {
  if (PyUnicode_Check(value.ptr())) {
    py::object bytes = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(value.ptr(), "utf-8", "surrogateescape"));
    if (!bytes) throw py::error_already_set();
    return {1, PyBytes_GET_SIZE(bytes.ptr()), PyBytes_AS_STRING(bytes.ptr()), bytes};
  }
  if (PyBytes_Check(value.ptr()) || PyByteArray_Check(value.ptr())) {
    py::object bytes = py::reinterpret_steal<py::object>(PyBytes_FromObject(value.ptr()));
    if (!bytes) throw py::error_already_set();
    return {1, PyBytes_GET_SIZE(bytes.ptr()), PyBytes_AS_STRING(bytes.ptr()), bytes};
  }
  py::module_ numpy = py::module_::import("numpy");
  py::array array = numpy.attr("asarray")(value);
  if (array.dtype().kind() == 'b') throw py::type_error("booleans have no MIRB type");
  const int type_id = type_id_of(array.dtype().attr("newbyteorder")("="));
  array = numpy.attr("ascontiguousarray")(array, dtype_of(type_id));
  return {type_id, static_cast<int64_t>(array.size()), array.data(), array};
}

}  // namespace

Writer::Writer(const py::handle &file, std::optional<int64_t> max_size,
               const py::handle &passphrase)
    : handle_("mirb.Writer", file_name(file)) {
  if (max_size && *max_size <= 0) throw py::value_error("max_size must be positive");
  std::string phrase = pass_phrase(passphrase);
  LibraryLock lock;
  clear_library_error();
  const int opened = mirb_open_aes(handle_.files().c_str(), WRITEONLY,
                                   phrase.empty() ? nullptr : phrase.c_str());
  wipe(phrase);
  handle_.adopt(opened, "create");
  if (max_size && mirb_setmaxsize(opened, *max_size) != 1)
    raise_library_error("cannot set the maximum size of " + handle_.files());
}

void Writer::write(const py::handle &path, const py::handle &data) {
  const std::string p = database_path(path);
  const size_t slash = p.rfind('/');
  const std::string directory = slash == 0 ? "/" : p.substr(0, slash);
  const std::string name = p.substr(slash + 1);
  if (name.empty() || name == "." || name == "..")
    throw py::value_error("'" + p + "' does not end in a variable name");
  const Payload payload = payload_of(data);
  LibraryLock lock;
  const int h = handle_.get();
  clear_library_error();
  if (directory != directory_) {
    if (mirb_cd(h, directory.c_str()) != 1) raise_library_error("cannot make directory " + directory);
    directory_ = directory;
  }
  int64_t written = 0;
  {
    py::gil_scoped_release unlocked;
    written = mirb_write(h, payload.type_id, name.c_str(), payload.count, payload.data);
  }
  if (written != payload.count) raise_library_error("cannot write " + p);
}

void Writer::flush() {
  LibraryLock lock;
  const int h = handle_.get();
  clear_library_error();
  if (mirb_flush(h) != 0) raise_library_error("cannot flush " + handle_.files());
}
