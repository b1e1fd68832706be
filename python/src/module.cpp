// module.cpp -- the extension mirb._mirb: the classes and functions of the Python module mirb
// with their documentation (the package mirb re-exports them).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/src/database.h"
#include "python/src/errors.h"
#include "python/src/paths.h"
#include "python/src/walk.h"
#include "python/src/writer.h"

namespace py = pybind11;

namespace {

// Binds the C++ classes Database, Writer and Walk to Python and holds the longer docstrings they
// are given. The module function open returns a new Database and create a new Writer, each through
// the same constructor that Python reaches by calling the class. Initialization turns off
// generated signatures before the first function is defined, then sets up the error type, the Info
// tuple, the classes and last the two functions. The docstrings carry their signatures as text, so
// a changed argument or default has to be changed both there and in the py::arg list.
const char *const kOpenDoc = R"(open(paths, passphrase=None)
--

Open a database read-only.

paths is one file name (str, bytes or os.PathLike) or a list of them; several files are opened as
one database, and each file's family members (NAME%001, NAME%002, ...) found beside it are opened
with it. passphrase (str or bytes) reads an encrypted database; None or "" a plain one. A wrong
pass phrase cannot be told apart from a file that is not a database: both raise mirb.Error
(errno 8).

The result is a Database, best used as a context manager:

    with mirb.open("run1") as db:
        x = db.history("nodout", "x_displacement"))";

// CPython takes the first line, up to the line with two dashes and the blank line after it, as the
// function's text signature and the rest as its documentation. The text must therefore begin with
// the function's name right after the opening parenthesis of the raw string; a line break there
// would leave the signature inside the documentation.
const char *const kCreateDoc = R"(create(path, max_size=None, passphrase=None)
--

Create a new database for writing and return its Writer.

An existing database of that name is replaced, with every member of its family. max_size (bytes,
at most 3 GiB) splits the database into a family: a variable that would take a member beyond it
starts the next member (path%001, path%002, ...), so a member exceeds it by at most one variable.
passphrase (str or bytes) encrypts every byte of the database under it.)";

// $self marks the bound argument, which CPython leaves out when it shows the signature of db.read.
// The lone star matches py::kw_only in the binding: out can be passed by name only, while dtype
// may also be given by position.
const char *const kReadDoc = R"(read($self, path, start=0, count=None, dtype=None, *, out=None)
--

Read a variable, or the slice of it from element start (count elements, or to the end).

The result is a NumPy array of the stored type (I*1..I*8: int8..int64, U*1..U*8: uint8..uint64,
R*4: float32, R*8: float64), except that a character variable (I*1) gives a str. dtype converts
as the library does: integers widen with their sign, narrow with saturation to the type's
smallest or largest value, signed/unsigned mixes follow the unsigned rules; reals widen exactly
and narrow to the nearest value. Between real and integer types there is no conversion
(mirb.Error, errno 4). out, a C-contiguous array of the slice's length, is filled instead of a
new array (its dtype is the type read).

Elements past the end are not there: a slice beyond the end is short or empty. A variable whose
stored data is cut short (a damaged file) raises mirb.Error (errno 4). A path that names nothing
raises KeyError; a directory, ValueError.)";

// The result has one row per state and one column per element of the slice. With 3 states of 100
// elements, start=5 and count=1 give the shape (3, 1), not a flat array of 3, and an out array
// must have exactly that shape.
const char *const kHistoryDoc = R"(history($self, kind, name, start=0, count=None, dtype=None, *, out=None)
--

Read one variable of every state of a kind as a 2-D array.

Row i is the variable name (a path below the state directory) in the i-th state directory of
/kind in numeric order (see states); start, count, dtype and out are those of read, applied to
every row, so history("nodout", "x_displacement", start=5, count=1) is the history of the sixth
node. The rows are read in one pass into one array. KeyError names the first state without the
variable; states whose variables differ in length raise ValueError, and so does a kind or name
with a ".." component (a name stays below its state directory).)";

// The default path is written here and again in the binding of walk, where it is the value really
// used.
const char *const kWalkDoc = R"(walk($self, path="/")
--

Walk the tree from path down, as os.walk does from the top down.

Yields (dirpath, dirnames, filenames) for every directory: its absolute path, the names of its
subdirectories and of its variables (links included, not followed), each in the library's order.
Removing names from dirnames keeps the walk out of them.)";

// __enter__ of a Database or a Writer: the object itself, or ValueError once it is closed, as
// for every other use of a closed object.
template <class Owner>
py::object enter_open(py::object self, const char *owner) {
  // The cast gives a reference to the C++ object inside self, so the state tested is that of the
  // object itself and not of a copy.
  if (self.cast<const Owner &>().closed())
    throw py::value_error(std::string("operation on a closed ") + owner);
  // Handing back the same Python object makes the name after "as" in a with statement refer to the
  // object that __exit__ later closes.
  return self;
}

// Database::info returns a plain tuple, and the star spreads its four values over the fields of
// Info by position. The order in Database::info and the field list given to namedtuple must
// therefore change together.
py::object info_tuple(Database &db, const py::handle &path) {
  // The class is looked up at each call, so no Python object has to be kept in a C++ static. The
  // import normally finds the module already loaded, which works only while the extension is
  // installed under the name mirb._mirb.
  return py::module_::import("mirb._mirb").attr("Info")(*db.info(path));
}

}  // namespace

// The name given here becomes part of the init function that Python looks for, so it must match
// the last part of the extension's module name.
PYBIND11_MODULE(_mirb, m) {
  m.doc() = "The extension behind the package mirb; use mirb.";
  // The setting lasts as long as this object lives. It must exist before the first def and stay in
  // scope to the end of the function, or pybind11 would put its own signature line ahead of the
  // handwritten one and CPython would no longer recognize that.
  py::options options;  // the signatures are written in the docstrings, as Python's own are
  options.disable_function_signatures();
  // Installs the translator for LibraryError. That type derives from std::runtime_error, so
  // without the translator a library failure would reach Python as a plain RuntimeError with
  // neither errno nor text.
  register_errors(m);

  // The module argument sets the class's __module__ to mirb, so pickle looks for it as mirb.Info;
  // the package has to export it under that name.
  py::object info = py::module_::import("collections").attr("namedtuple")(
      "Info", py::make_tuple("type", "count", "file_number", "type_id"), py::arg("module") = "mirb");
  info.attr("__doc__") =
      "What a path names: type is the stored type name (\"I*1\" .. \"R*8\") or \"dir\"; count "
      "its elements (a directory: its entries); file_number the family number of the member "
      "file that holds a variable (0 the base file NAME, n the file NAME%00n; -1 for a "
      "directory); type_id the stored type id (1..10; 0 for a directory).";
  // info_tuple fetches the class through this attribute, so the two names must stay the same.
  m.attr("Info") = info;

  // No constructor is bound, so calling _Walk from Python raises TypeError; instances come from
  // Database.walk. __iter__ returns the object itself, which makes a walk a single pass that
  // continues where it stopped.
  py::class_<Walk>(m, "_Walk")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &Walk::next);

  // No holder type is named, so pybind11 keeps the object in a std::unique_ptr, the type that open
  // returns. The lambda for walk takes the Python object and not a Database reference, because
  // Walk is built from that object.
  py::class_<Database>(m, "Database",
                       "A MIRB database opened read-only (see mirb.open).\n\n"
                       "Paths inside it are absolute (\"/nodout/d000001/time\"); a relative path\n"
                       "is taken from the root. Closed by close(), at the end of a with block, or\n"
                       "when collected; a closed database raises ValueError.")
      .def(py::init<const py::handle &, const py::handle &>(), py::arg("paths"),
           py::arg("passphrase") = py::none(), "__init__(self, paths, passphrase=None)\n--\n\nSame as mirb.open(paths, passphrase).")
      .def("close", &Database::close, "close($self)\n--\n\nClose the database (again: nothing happens).")
      .def_property_readonly("closed", &Database::closed, "True once closed.")
      .def("__enter__", [](py::object self) { return enter_open<Database>(self, "mirb.Database"); },
           "__enter__($self)\n--\n\n")
      .def("__exit__", [](Database &db, const py::args &) { db.close(); },
           "__exit__($self, *exc_info)\n--\n\nClose the database.")
      .def("__repr__", &Database::repr)
      .def("listdir", &Database::listdir, py::arg("path") = "/",
           "listdir($self, path=\"/\")\n--\n\nNames in the directory path, in the library's order "
           "(ascending bytes).")
      .def(
          "walk",
          [](py::object self, const py::handle &path) { return Walk(self, database_path(path)); },
          py::arg("path") = "/", kWalkDoc)
      .def("info", &info_tuple, py::arg("path"),
           "info($self, path)\n--\n\nmirb.Info(type, count, file_number, type_id) of path (links "
           "followed); KeyError when it names nothing.")
      .def("__contains__", &Database::contains, py::arg("path"),
           "__contains__($self, path)\n--\n\nTrue when path names a variable or a directory.")
      .def(
          "__getitem__",
          [](Database &db, const py::handle &path) {
            // An empty count means up to the end, and with neither dtype nor out the stored type
            // decides: a character variable gives a str, anything else a new array.
            return db.read(path, 0, std::nullopt, py::none(), py::none());
          },
          py::arg("path"), "__getitem__($self, path)\n--\n\ndb[path] is db.read(path): the whole variable.")
      .def("read", &Database::read, py::arg("path"), py::arg("start") = 0,
           py::arg("count") = py::none(), py::arg("dtype") = py::none(), py::kw_only(),
           py::arg("out") = py::none(), kReadDoc)
      .def("states", &Database::states, py::arg("kind"),
           "states($self, kind)\n--\n\nAbsolute paths of the state directories (d followed by "
           "digits) of /kind, in numeric order; a kind with a \"..\" component raises ValueError.")
      .def("history", &Database::history, py::arg("kind"), py::arg("name"), py::arg("start") = 0,
           py::arg("count") = py::none(), py::arg("dtype") = py::none(), py::kw_only(),
           py::arg("out") = py::none(), kHistoryDoc);

  // __exit__ ignores the exception details and closes the writer even when the with block failed,
  // so what was written before the error is still finished. It returns None, so the exception goes
  // on to the caller. The optional max_size relies on the converters of pybind11/stl.h, which turn
  // None into an empty optional.
  py::class_<Writer>(m, "Writer",
                     "A database being written (see mirb.create).\n\n"
                     "Closed, with everything written, by close(), at the end of a with block,\n"
                     "or when collected; a closed writer raises ValueError.")
      .def(py::init<const py::handle &, std::optional<int64_t>, const py::handle &>(),
           py::arg("path"), py::arg("max_size") = py::none(), py::arg("passphrase") = py::none(),
           "__init__(self, path, max_size=None, passphrase=None)\n--\n\nSame as "
           "mirb.create(path, max_size, passphrase).")
      .def("write", &Writer::write, py::arg("path"), py::arg("data"),
           "write($self, path, data)\n--\n\nWrite data as a new variable at path (directories on the way are made). A str or "
           "bytes is written as characters (I*1, str as UTF-8); anything else as a NumPy array "
           "of its own type (int8..int64, uint8..uint64, float32, float64), flattened in C "
           "order. Writing a name again writes a new variable that replaces the old one.")
      .def("flush", &Writer::flush,
           "flush($self)\n--\n\nWrite the index of everything written so far, so that readers see it.")
      .def("close", &Writer::close,
           "close($self)\n--\n\nFinish the database (again: nothing happens). When the file "
           "cannot take the rest (a full disk), mirb.Error is raised and the writer stays open "
           "with what it has not written: close() again once there is room. A writer collected "
           "unclosed after such a failure is given up: its file reads as of its last flush.")
      .def_property_readonly("closed", &Writer::closed, "True once closed.")
      .def("__enter__", [](py::object self) { return enter_open<Writer>(self, "mirb.Writer"); },
           "__enter__($self)\n--\n\n")
      .def("__exit__", [](Writer &writer, const py::args &) { writer.close(); },
           "__exit__($self, *exc_info)\n--\n\nClose the writer, finishing the database.")
      .def("__repr__", &Writer::repr);

  m.def(
      "open",
      [](const py::handle &paths, const py::handle &passphrase) {
        // The unique_ptr passes ownership to the Python object without a copy. If the constructor
        // throws, no object exists and the caller sees only the exception.
        return std::make_unique<Database>(paths, passphrase);
      },
      py::arg("paths"), py::arg("passphrase") = py::none(), kOpenDoc);
  m.def(
      "create",
      [](const py::handle &path, std::optional<int64_t> max_size, const py::handle &passphrase) {
        // An empty max_size is passed on as it is, so the choice of a default is left to the
        // Writer and open-ended calls behave the same through create and through the class.
        return std::make_unique<Writer>(path, max_size, passphrase);
      },
      py::arg("path"), py::arg("max_size") = py::none(), py::arg("passphrase") = py::none(),
      kCreateDoc);
}
