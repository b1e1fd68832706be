// input_guard.h -- keeps output files off m2t's inputs.
//
// The inputs are every database file named on the command line with the members of its family
// found beside it (whichever group it belongs to), the files of the database open now, and the
// pass file. Each run has its guard (Run::guard). The driver names the run's inputs once, before the first group is converted
// (guard_run_inputs), and the open database once per group (guard_inputs); before any output
// file is opened, the framework asks input_role, and an output that falls on an input is neither
// created nor truncated. Files are compared by device and inode after following symbolic links,
// so an input reached under another name or through a link is still recognised.
#ifndef M2T_TRANSLATE_INPUT_GUARD_H
#define M2T_TRANSLATE_INPUT_GUARD_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace m2t {

class InputGuard {
 public:
  // Remembers the database files named (each with its family; a single trailing '/' is dropped
  // as when the database is opened) and the pass file (null when there is none) for the whole
  // run.
  void guard_run_inputs(const std::vector<char *> &databases, const char *pass_file);

  // Remembers every member file of the database open under handle (replacing the database
  // remembered before).
  void guard_inputs(int handle);

  // What path is to the run, when it is one of the remembered inputs: "a file of the database
  // being converted", "a file of another database named on the command line" or "the pass
  // file"; null when it is none of them (or does not exist).
  const char *input_role(const char *path) const;

 private:
  struct Input {
    dev_t device;
    ino_t inode;
    const char *role;
  };
  static void remember(std::vector<Input> &inputs, const std::string &path, const char *role);

  std::vector<Input> open_database_;  // the group being converted: looked at first
  std::vector<Input> run_inputs_;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_INPUT_GUARD_H
