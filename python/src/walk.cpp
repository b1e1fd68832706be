// walk.cpp -- Database.walk.
#include "python/src/walk.h"

#include "python/src/database.h"
#include "python/src/paths.h"

namespace py = pybind11;

Walk::Walk(py::object database, std::string top) : database_(std::move(database)) {
  to_visit_.push_back(std::move(top));
}

py::tuple Walk::next() {
  if (started_) {  // descend into what the caller left in dirnames, in its order
    // Pushed last to first, because the next directory is taken from the back: ["a", "b"] leaves
    // "a" on top. database_path checks the caller's entry and adds a slash, which substr removes.
    for (size_t i = py::len(last_dirnames_); i-- > 0;)
      to_visit_.push_back(join_path(last_path_, database_path(last_dirnames_[i]).substr(1)));
  }
  started_ = true;
  if (to_visit_.empty()) throw py::stop_iteration();
  last_path_ = to_visit_.back();
  to_visit_.pop_back();
  py::list dirnames, filenames;
  for (const Listed &entry : database_.cast<Database &>().entries(last_path_))
    (entry.type_id == 0 ? dirnames : filenames).append(decode_text(entry.name));
  // Shares the list object with the returned tuple, so the caller's edits show here.
  last_dirnames_ = dirnames;
  return py::make_tuple(decode_text(last_path_), dirnames, filenames);
}
