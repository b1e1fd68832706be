// errors.h -- how failures of libmirb reach Python: mirb.Error carries the library's error number
// and its text; a missing variable or directory is a KeyError.
#ifndef M2T_PYTHON_ERRORS_H
#define M2T_PYTHON_ERRORS_H

#include <string>

#include <pybind11/pybind11.h>

// Creates mirb.Error in the module and translates LibraryError into it.
void register_errors(pybind11::module_ &module);

// Raises mirb.Error for the library's current error number, the message being `what` followed by
// the number's text. Call it under LibraryLock, right after the failing call.
[[noreturn]] void raise_library_error(const std::string &what);

// Raises mirb.Error with a given error number (a request the module refuses before the library
// would, the way the library does).
[[noreturn]] void raise_library_error(const std::string &what, int number);

// Raises KeyError for a path that names nothing in the database.
[[noreturn]] void raise_missing(const std::string &path);

// Clears the library's error number before a call whose failure is then reported.
void clear_library_error();

#endif  // M2T_PYTHON_ERRORS_H
