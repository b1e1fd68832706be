// paths.h -- texts between Python and libmirb: paths inside a database, file names, pass phrases
// and the names the library returns. Texts go to the library as bytes (UTF-8, with undecodable
// bytes kept through surrogateescape, as os.fsencode does) and never hold a NUL byte, which would
// silently cut them short.
#ifndef M2T_PYTHON_PATHS_H
#define M2T_PYTHON_PATHS_H

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

// A path inside a database (str or bytes), made absolute: a relative path is taken from the root.
std::string database_path(const pybind11::handle &path);

// A path inside a database that stays below where it starts: database_path, refused with
// ValueError when a component is "..". `what` names it in the message ("kind").
std::string path_below(const pybind11::handle &path, const char *what);

// `name` below the absolute directory `directory`.
std::string join_path(const std::string &directory, const std::string &name);

// One file name (str, bytes or os.PathLike), as the file system wants it.
std::string file_name(const pybind11::handle &name);

// A file name or a sequence of them.
std::vector<std::string> file_names(const pybind11::handle &names);

// A pass phrase (str, bytes or None; None and "" mean a plain database).
std::string pass_phrase(const pybind11::handle &phrase);

// Overwrites a pass phrase's bytes once the library has made its key.
void wipe(std::string &secret);

// A name or path from the library, as str.
pybind11::str decode_text(const std::string &text);

#endif  // M2T_PYTHON_PATHS_H
