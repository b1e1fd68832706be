// run_program.h -- runs a program in a given working directory and collects what it wrote to
// standard output and standard error, and its exit status.
#ifndef TESTS_SUPPORT_RUN_PROGRAM_H
#define TESTS_SUPPORT_RUN_PROGRAM_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testdb {

struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status; -1 when the program did not exit normally
};

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where a program run by run_program writes its standard output: a file read back afterwards,
// /dev/full (every write fails with ENOSPC), or a closed descriptor.
enum class StandardOutput { captured, full, closed };

// Runs program with argv (argv[0] first) in directory dir.
inline ProgramResult run_program(const std::string &program, const std::vector<std::string> &argv,
                                 const std::string &dir,
                                 StandardOutput output = StandardOutput::captured) {
  TempDir capture;
  const std::string out_path = capture / "stdout";
  const std::string err_path = capture / "stderr";
  std::vector<char *> args;
  for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || chdir(dir.c_str()) != 0 || dup2(err, 2) < 0) _exit(127);
    close(err);
    if (output == StandardOutput::closed) {
      close(1);
    } else {
      const int out = output == StandardOutput::full
                          ? open("/dev/full", O_WRONLY)
                          : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, 1) < 0) _exit(127);
      close(out);
    }
    execv(program.c_str(), args.data());
    _exit(127);
  }
  ProgramResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

}  // namespace testdb

#endif
