// lost_output.h -- runs a program whose standard output is lost: /dev/full (every write fails
// with ENOSPC) or a closed descriptor. What reached standard error and the exit status come back.
#ifndef TESTS_SUPPORT_LOST_OUTPUT_H
#define TESTS_SUPPORT_LOST_OUTPUT_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace testdb {

enum class LostOutput { full, closed };

inline ProgramResult run_with_lost_output(LostOutput how, const std::string &program,
                                          const std::vector<std::string> &argv,
                                          const std::string &dir) {
  TempDir capture;
  const std::string err_path = capture / "stderr";
  std::vector<char *> args;
  for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || chdir(dir.c_str()) != 0 || dup2(err, 2) < 0) _exit(127);
    close(err);
    if (how == LostOutput::closed) {
      close(1);
    } else {
      const int full = open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, 1) < 0) _exit(127);
      close(full);
    }
    execv(program.c_str(), args.data());
    _exit(127);
  }
  ProgramResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  result.err = read_file(err_path);
  return result;
}

}  // namespace testdb

#endif
