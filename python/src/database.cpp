// database.cpp -- mirb.Database over libmirb's reading entry points.
#include "python/src/database.h"

#include <algorithm>
#include <cstring>

#include "mirb/mirb.h"
#include "python/src/errors.h"
#include "python/src/library_lock.h"
#include "python/src/paths.h"
#include "python/src/types.h"

namespace py = pybind11;

namespace {

// Opens a database through libmirb and turns what is stored in it into Python strings, tuples and
// NumPy arrays. A read converts its path, takes LibraryLock, asks query for the stored type and
// length, settles the type and shape of the result, and only then lets read_rows fill the buffer
// with the GIL released. read passes a single path, while history passes one per state directory,
// found through state_paths and entries. read_rows takes no lock, so its caller must hold it;
// entries takes the lock itself and is called without it.
struct Entry {
  int type_id = -1;  // -1 missing, 0 directory, else the stored base type
  int64_t length = 0;
  int file_number = -1;
};

// Whatever the call leaves untouched keeps Entry's defaults, so type -1 stands for a missing name.
// The call's own result is not looked at: callers test type_id.
Entry query(int handle, const std::string &path) {
  Entry entry;
  mirb_queryvar(handle, path.c_str(), &entry.type_id, &entry.length, &entry.file_number);
  return entry;
}

// The entry of a variable: KeyError when nothing has this name, ValueError for a directory.
Entry variable(int handle, const std::string &path) {
  const Entry entry = query(handle, path);
  if (entry.type_id < 0) raise_missing(path);
  if (entry.type_id == 0) throw py::value_error(path + " is a directory, not a variable");
  return entry;
}

// Number of elements from `start` (up to `count` of them) that a variable of `length` holds.
int64_t slice_length(int64_t length, int64_t start, std::optional<int64_t> count) {
  // Both checks come before the arithmetic: with length 10, start 8 and count 5 there are 2
  // elements available and the result is 2; with start 12 the difference is -2, raised to 0, an
  // empty slice and not an error.
  if (start < 0) throw py::value_error("start must not be negative");
  if (count && *count < 0) throw py::value_error("count must not be negative");
  const int64_t available = std::max<int64_t>(length - start, 0);
  return count ? std::min(*count, available) : available;
}

// The type a read delivers: that of `out` when given, else `dtype`, else the stored type.
int wanted_type(int stored, const py::handle &dtype, const py::handle &out) {
  // Without a dtype the stored type is asked for, but an out array still overrides it, so out
  // alone is enough to request a conversion. When both are given they must agree.
  const int asked = dtype.is_none() ? stored : type_id_of(dtype);
  if (out.is_none()) return asked;
  if (!py::isinstance<py::array>(out)) throw py::type_error("out must be a numpy.ndarray");
  const int given = type_id_of(out.attr("dtype"));
  if (!dtype.is_none() && given != asked) throw py::type_error("out's dtype is not dtype");
  return given;
}

// The array a read fills: `out` (C-contiguous, writeable, of this shape) or a new one.
py::array target_array(const py::handle &out, int type_id, const std::vector<py::ssize_t> &shape) {
  if (out.is_none()) return py::array(dtype_of(type_id), shape);
  py::array array = py::reinterpret_borrow<py::array>(out);
  // read_rows writes raw bytes row after row from the start of the buffer, so an array with gaps
  // between its elements or another memory order would be filled wrongly.
  if (!(array.flags() & py::array::c_style) || !array.writeable())
    throw py::value_error("out must be a writeable C-contiguous array");
  // The number of dimensions is compared first, because std::equal reads as many extents from the
  // array as the wanted shape has.
  const bool same = array.ndim() == static_cast<py::ssize_t>(shape.size()) &&
                    std::equal(shape.begin(), shape.end(), array.shape());
  if (!same) throw py::value_error("out does not have the shape of the data read");
  return array;
}

// State directories are named d followed by digits: compare them by number.
bool is_state_name(const std::string &name) {
  // At least one digit is required and nothing else may follow: d000001 passes, while d and d1a do
  // not.
  return name.size() > 1 && name[0] == 'd' &&
         name.find_first_not_of("0123456789", 1) == std::string::npos;
}

// Orders names by the value of their digits without converting them, so a number of any length
// works. It expects names that passed is_state_name.
bool state_before(const std::string &a, const std::string &b) {
  const auto digits = [](const std::string &name) {
    // Skips the d and the leading zeros. For d000 the search finds nothing and the minimum gives
    // the name's size, so the digits are empty and sort before those of d1.
    const size_t first = std::min(name.find_first_not_of('0', 1), name.size());
    return std::string_view(name).substr(first);
  };
  const std::string_view da = digits(a), db = digits(b);
  // Without leading zeros the longer number is the larger one: d9 comes before d10, though plain
  // text order would reverse them. Equal lengths compare digit by digit, and equal numbers such as
  // d01 and d1 fall back to the whole name, so the order stays strict and repeatable.
  if (da.size() != db.size()) return da.size() < db.size();
  return da != db ? da < db : a < b;
}

std::string describe_files(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

// The Python arguments become C++ strings here, so the other constructor can work on its own
// copies while the GIL is released.
Database::Database(const py::handle &files, const py::handle &passphrase)
    : Database(file_names(files), pass_phrase(passphrase)) {}

Database::Database(std::vector<std::string> names, std::string phrase)
    : handle_("mirb.Database", describe_files(names)) {
  std::vector<char *> arguments;
  // These pointers lead into the strings of names, which must be neither changed nor moved until
  // the open call has returned.
  for (std::string &name : names) arguments.push_back(name.data());
  LibraryLock lock;
  clear_library_error();
  int opened = -1;
  {
    py::gil_scoped_release unlocked;
    opened = mirb_open_many_aes(arguments.data(), static_cast<int>(arguments.size()),
                                phrase.empty() ? nullptr : phrase.c_str());
  }
  // Noted before the phrase is handed to wipe, because the wording of the failure below depends on
  // whether there was one.
  const bool encrypted = !phrase.empty();
  wipe(phrase);
  handle_.adopt(opened, encrypted ? "open (a wrong pass phrase shows as this too)" : "open");
}

std::vector<Listed> Database::entries(const std::string &directory) {
  LibraryLock lock;
  const int h = handle();
  clear_library_error();
  MIRBDir *listing = mirb_opendir(h, directory.c_str());
  if (!listing) {
    // Saved before the query, which enters the library again and could replace the number of the
    // failed listing. The query then tells a missing directory (KeyError) from another failure
    // (mirb.Error).
    const int number = *_mirb_errno();
    if (query(h, directory).type_id < 0) raise_missing(directory);
    raise_library_error("cannot list " + directory, number);
  }
  std::vector<Listed> result;
  char name[64];
  for (;;) {
    // Set anew on each pass: the loop ends on a negative type, so a value left from the previous
    // entry must not be taken for another one.
    int type_id = -1, file_number = -1;
    int64_t length = -1;
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (type_id < 0) break;
    result.push_back({name, type_id, length});
  }
  mirb_closedir(listing);
  return result;
}

py::list Database::listdir(const py::handle &path) {
  py::list names;
  for (const Listed &entry : entries(database_path(path))) names.append(decode_text(entry.name));
  return names;
}

py::tuple Database::info(const py::handle &path) {
  const std::string p = database_path(path);
  LibraryLock lock;
  const int h = handle();
  const Entry entry = query(h, p);
  if (entry.type_id < 0) raise_missing(p);
  // The listings give every variable file number 0: the member's own number comes from
  // mirb_varfile (the links followed, as by the query).
  const int file_number =
      entry.type_id == 0 ? entry.file_number : mirb_varfile(h, p.c_str(), nullptr, 0, nullptr);
  return py::make_tuple(type_name(entry.type_id), entry.length, file_number, entry.type_id);
}

bool Database::contains(const py::handle &path) {
  const std::string p = database_path(path);
  LibraryLock lock;
  // Type 0 counts as present, so a directory gives True as well as a variable.
  return query(handle(), p).type_id >= 0;
}

void Database::read_rows(int type_id, const std::vector<std::string> &paths, int64_t start,
                         int64_t count, char *buffer, int64_t row_bytes) {
  const int h = handle();
  clear_library_error();
  // The number of paths serves as the mark for no failure, since no row has that index. The loop
  // stops at the first row that falls short.
  size_t failed = paths.size();
  int64_t got = 0;
  {
    py::gil_scoped_release unlocked;
    for (size_t row = 0; row < paths.size() && failed == paths.size(); ++row) {
      // Row r starts at byte r * row_bytes: with 4 elements of 8 bytes a row takes 32 bytes, and
      // row 2 begins at byte 64.
      got = mirb_read(h, type_id, paths[row].c_str(), start, count, buffer + row * row_bytes);
      if (got != count) failed = row;
    }
  }
  // Reported after the block above, once the GIL is held again. A negative result is shown as 0
  // elements read.
  if (failed < paths.size())
    raise_library_error("read " + std::to_string(std::max<int64_t>(got, 0)) + " of " +
                        std::to_string(count) + " elements of " + paths[failed]);
}

py::object Database::read(const py::handle &path, int64_t start, std::optional<int64_t> count,
                          const py::handle &dtype, const py::handle &out) {
  const std::string p = database_path(path);
  LibraryLock lock;
  const Entry entry = variable(handle(), p);
  const int wanted = wanted_type(entry.type_id, dtype, out);
  require_convertible(entry.type_id, wanted, p);
  // The count is cut to what the variable holds, so read_rows can treat any shorter result as an
  // error and not as the end of the data.
  const int64_t n = slice_length(entry.length, start, count);
  const int64_t row_bytes = n * mirb_util_id2size(wanted);
  if (entry.type_id == 1 && dtype.is_none() && out.is_none()) {  // characters: a str
    std::string text(static_cast<size_t>(n), '\0');
    read_rows(wanted, {p}, start, n, text.data(), row_bytes);
    return decode_text(text);
  }
  py::array array = target_array(out, wanted, {n});
  read_rows(wanted, {p}, start, n, static_cast<char *>(array.mutable_data()), row_bytes);
  return array;
}

std::vector<std::string> Database::state_paths(const std::string &kind) {
  std::vector<std::string> names;
  for (const Listed &entry : entries(kind))
    if (entry.type_id == 0 && is_state_name(entry.name)) names.push_back(entry.name);
  // Sorted while the names are still bare, because state_before expects the d at the first
  // position; the directory is put in front afterwards.
  std::sort(names.begin(), names.end(), state_before);
  for (std::string &name : names) name = join_path(kind, name);
  return names;
}

py::list Database::states(const py::handle &kind) {
  py::list paths;
  for (const std::string &path : state_paths(path_below(kind, "kind")))
    paths.append(decode_text(path));
  return paths;
}

py::array Database::history(const py::handle &kind, const py::handle &name, int64_t start,
                            std::optional<int64_t> count, const py::handle &dtype,
                            const py::handle &out) {
  std::string relative = path_below(name, "name").substr(1);  // below each state directory
  // Collected before the lock is taken below, since entries takes the same lock for itself.
  std::vector<std::string> rows = state_paths(path_below(kind, "kind"));
  LibraryLock lock;
  const int h = handle();
  std::vector<Entry> found;
  for (std::string &row : rows) {
    row = join_path(row, relative);
    found.push_back(variable(h, row));
    // Every row is measured against the first, as a 2-D array needs rows of one length. This runs
    // before anything is allocated or read.
    if (found.back().length != found.front().length)
      throw py::value_error(row + " holds " + std::to_string(found.back().length) +
                            " elements, " + rows.front() + " " +
                            std::to_string(found.front().length));
  }
  const int64_t length = found.empty() ? 0 : found.front().length;
  // With no states there is no stored type to go by, so type 10 is used unless dtype or out names
  // another. The length is then 0 as well, and the result has shape (0, 0).
  const int wanted = wanted_type(found.empty() ? 10 : found.front().type_id, dtype, out);
  // States may store the variable in different types. The first one sets the default for the
  // result, and each row is checked against that type before reading starts.
  for (size_t row = 0; row < rows.size(); ++row)
    require_convertible(found[row].type_id, wanted, rows[row]);
  const int64_t n = slice_length(length, start, count);
  py::array array = target_array(out, wanted, {static_cast<py::ssize_t>(rows.size()), n});
  read_rows(wanted, rows, start, n, static_cast<char *>(array.mutable_data()),
            n * mirb_util_id2size(wanted));
  return array;
}
