// main.cpp -- m2t: converts MIRB result databases into the solver's fixed-format ASCII files.
//
// Reads the command line, sorts and groups the database files, and converts each group in turn
// with its output prefix set. An encrypted database is read with the pass phrase of the pass
// file named with -p, else of MIRB_PASSPHRASE; a plain one is read as plain either way. No output
// file replaces an input: a database file named, a member of its family, or the pass file.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/group_run.h"
#include "driver/grouping.h"
#include "tools/pass_phrase.h"
#include "tools/standard_output.h"
#include "translate/console.h"
#include "translate/interrupt.h"
#include "translate/run.h"

namespace {

int convert(int argc, char **argv) {
  m2t::Run run;
  m2t::CommandLine line;
  const int status = m2t::read_command_line(run, argc, argv, line);
  if (status != m2t::kGoOn) return status;
  if (line.files.empty()) return 0;
  std::string error;
  const std::optional<std::string> pass_phrase = tools::pass_phrase(line.pass_file, &error);
  if (!pass_phrase) {
    std::fprintf(stderr, "m2t: %s\n", error.c_str());
    return 1;
  }

  run.guard.guard_run_inputs(line.files, line.pass_file);
  m2t::sort_files(line.files);
  std::vector<m2t::Group> groups;
  if (!m2t::form_groups(line.files, line.job_ids, groups)) return 1;
  // From here on an interruption removes the result file being written (until here, none is).
  m2t::handle_interruptions();
  for (const m2t::Group &group : groups) {
    run.m2t_set_output_path(group.prefix.c_str());  // at most 127 characters: always fits
    if (!m2t::run_group(run, &line.files[group.start], static_cast<int>(group.count),
                         *pass_phrase)) {
      std::puts("One of the arguments does not appear to be a valid MIRB file");
      return 1;
    }
  }
  m2t::stop_if_interrupted();  // a signal after the last result file still ends the run as one
  // A result file that could not be written completely has been reported on standard error.
  return run.output_failures() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  tools::hold_standard_streams();
  m2t::console_line_buffered();
  // Standard output carries the progress and open messages, in order with the library's own
  // messages there: losing it is a failure, as losing a result file is.
  return tools::exit_status_after_output("m2t", convert(argc, argv), 1);
}
