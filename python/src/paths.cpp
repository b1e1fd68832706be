// paths.cpp -- encoding and checking of the texts handed to libmirb.
#include "python/src/paths.h"

#include <string.h>

#include <algorithm>

namespace py = pybind11;

namespace {

// The bytes of a str (UTF-8, surrogateescape) or of a bytes object; anything else is a TypeError.
std::string text_bytes(const py::handle &text, const char *what) {
  py::object bytes;
  if (PyUnicode_Check(text.ptr())) {
    // Encoding returns a new reference, so it is stolen; it is null with a Python error set when
    // the str holds a surrogate that stands for no escaped byte.
    bytes = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
    if (!bytes) throw py::error_already_set();
  } else if (PyBytes_Check(text.ptr())) {
    bytes = py::reinterpret_borrow<py::object>(text);
  } else {
    throw py::type_error(std::string(what) + " must be str or bytes, not " +
                         std::string(py::str(py::type::handle_of(text).attr("__name__"))));
  }
  // The explicit size carries any NUL into the string, where the check below can find it.
  std::string result(PyBytes_AS_STRING(bytes.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(bytes.ptr())));
  if (result.find('\0') != std::string::npos)
    throw py::value_error(std::string(what) + " holds an embedded null byte");
  return result;
}

}  // namespace

std::string database_path(const py::handle &path) {
  std::string text = text_bytes(path, "path");
  // An empty path becomes "/", and "a/b" becomes "/a/b".
  if (text.empty() || text[0] != '/') text.insert(text.begin(), '/');
  return text;
}

std::string path_below(const py::handle &path, const char *what) {
  std::string text = database_path(path);
  for (size_t start = 1; start <= text.size();) {
    // The min turns npos into the text's size, so the last component ends the loop; npos + 1 would
    // wrap to 0. For "/a/../b", start 1 gives "a" and start 3 gives "..", which is refused.
    const size_t end = std::min(text.find('/', start), text.size());
    if (text.compare(start, end - start, "..") == 0)
      throw py::value_error(std::string(what) + " must not hold \"..\": " + text);
    start = end + 1;
  }
  return text;
}

std::string join_path(const std::string &directory, const std::string &name) {
  // The root already ends in a slash: "/" and "x" give "/x", not "//x".
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string file_name(const py::handle &name) {
  py::object encoded = py::module_::import("os").attr("fsencode")(name);
  return text_bytes(encoded, "file name");
}

std::vector<std::string> file_names(const py::handle &names) {
  // A str or bytes is itself iterable, so it must be caught before the loop takes it apart.
  if (PyUnicode_Check(names.ptr()) || PyBytes_Check(names.ptr()) || py::hasattr(names, "__fspath__"))
    return {file_name(names)};
  std::vector<std::string> result;
  for (py::handle name : names) result.push_back(file_name(name));
  if (result.empty()) throw py::value_error("no database file given");
  return result;
}

std::string pass_phrase(const py::handle &phrase) {
  if (phrase.is_none()) return {};
  return text_bytes(phrase, "passphrase");
}

// explicit_bzero is not optimised away as a plain memset may be; the string keeps its length.
void wipe(std::string &secret) { explicit_bzero(secret.data(), secret.size()); }

py::str decode_text(const std::string &text) {
  // Byte 0xFF becomes U+DCFF, which text_bytes encodes back to 0xFF.
  PyObject *decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                                           "surrogateescape");
  if (!decoded) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}
