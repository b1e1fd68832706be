// command_line.h -- m2t's options and words: the help text, the version banner, the selection of
// result kinds and the list of database files.
#ifndef M2T_DRIVER_COMMAND_LINE_H
#define M2T_DRIVER_COMMAND_LINE_H

#include <cstddef>
#include <vector>

#include "translate/run.h"

namespace m2t {

// At most this many database files per run.
inline constexpr size_t kMaxInputFiles = 1023;

struct CommandLine {
  bool job_ids = false;       // -j: group the files by job id
  const char *pass_file = nullptr;  // -p: the file whose first line is the pass phrase
  int threads = 0;            // -t N: the threads that format lines; 0 when not given
  std::vector<char *> files;  // the words that name no result kind, as given
};

// Prints the help text, naming the program as program_name.
void print_help(const char *program_name);

// read_command_line's result when the run goes on.
inline constexpr int kGoOn = -1;

// Reads the options (-h or --help, -v or --version, -j, -p PASSFILE, -t N, anywhere among the
// words) and the words: a result-kind name selects its row of the dispatch table in run, any
// other word is a database file. Sets run.threads (thread_count.h) from -t, else M2T_THREADS,
// else the CPUs the process may use. Returns kGoOn, or the exit status when the run ends here (help, unknown option,
// -p or -t without its value, a thread count that is none, too many files), having printed what
// that case prints.
int read_command_line(Run &run, int argc, char **argv, CommandLine &line);

}  // namespace m2t

#endif  // M2T_DRIVER_COMMAND_LINE_H
