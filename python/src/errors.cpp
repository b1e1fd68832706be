// errors.cpp -- mirb.Error and the translation of library failures. The library gives the text of
// an error number only through mirb_perror on standard error; the text is taken from there by
// pointing the C stream stderr at a memory stream for that one call (under LibraryLock).
#include "python/src/errors.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "mirb/mirb.h"
#include "python/src/paths.h"

namespace py = pybind11;

namespace {

struct LibraryError : std::runtime_error {
  LibraryError(const std::string &message, int number, std::string text)
      : std::runtime_error(message), number(number), text(std::move(text)) {}
  int number;
  std::string text;
};

PyObject *g_error_type = nullptr;

// The library's text for an error number, as one line ("Read error").
std::string library_text(int number) {
  *_mirb_errno() = number;
  char *buffer = nullptr;
  size_t size = 0;
  FILE *capture = open_memstream(&buffer, &size);
  if (!capture) {
    *_mirb_errno() = 0;
    return "error " + std::to_string(number);
  }
  FILE *saved = stderr;
  stderr = capture;
  mirb_perror("");
  stderr = saved;
  std::fclose(capture);
  std::string printed(buffer, size);
  std::free(buffer);
  const std::string prefix = " : ";
  if (printed.compare(0, prefix.size(), prefix) == 0) printed.erase(0, prefix.size());
  std::string text;
  bool blank = false;  // lines are joined with one blank
  for (char c : printed) {
    if (c == '\n' || c == ' ') {
      blank = !text.empty();
      continue;
    }
    if (blank) text.push_back(' ');
    blank = false;
    text.push_back(c);
  }
  return text;
}

}  // namespace

void register_errors(py::module_ &module) {
  py::dict defaults;
  defaults["errno"] = 0;
  defaults["text"] = "";
  g_error_type = PyErr_NewExceptionWithDoc(
      "mirb.Error",
      "A failure reported by libmirb.\n\n"
      "Attributes:\n"
      "    errno: the library's error number (4: read error, 5: write error,\n"
      "           8: file cannot be opened or holds no database, ...).\n"
      "    text:  the library's text for that number.",
      nullptr, defaults.ptr());
  if (!g_error_type) throw py::error_already_set();
  module.add_object("Error", py::handle(g_error_type));
  py::register_exception_translator([](std::exception_ptr pointer) {
    try {
      if (pointer) std::rethrow_exception(pointer);
    } catch (const LibraryError &error) {
      py::object instance = py::reinterpret_borrow<py::object>(g_error_type)(error.what());
      instance.attr("errno") = error.number;
      instance.attr("text") = error.text;
      PyErr_SetObject(g_error_type, instance.ptr());
    }
  });
}

void raise_library_error(const std::string &what) { raise_library_error(what, *_mirb_errno()); }

void raise_library_error(const std::string &what, int number) {
  const std::string text = library_text(number);
  throw LibraryError(what + ": " + text, number, text);
}

void raise_missing(const std::string &path) {
  PyErr_SetObject(PyExc_KeyError, decode_text(path).ptr());
  throw py::error_already_set();
}

void clear_library_error() { *_mirb_errno() = 0; }
