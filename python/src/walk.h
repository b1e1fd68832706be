// walk.h -- the iterator behind Database.walk: like os.walk from the top down, it yields
// (dirpath, dirnames, filenames) and descends into the names left in dirnames, so a caller prunes
// the walk by editing that list.
#ifndef M2T_PYTHON_WALK_H
#define M2T_PYTHON_WALK_H

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

class Walk {
 public:
  Walk(pybind11::object database, std::string top);
  pybind11::tuple next();

 private:
  pybind11::object database_;       // the mirb.Database, kept alive while walking
  std::vector<std::string> to_visit_;  // absolute directories, the next one last
  std::string last_path_;
  pybind11::list last_dirnames_;    // handed out with last_path_; read back before going on
  bool started_ = false;
};

#endif  // M2T_PYTHON_WALK_H
