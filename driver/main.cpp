// main.cpp -- m2t: converts MIRB result databases into the solver's fixed-format ASCII files.
//
// Reads the command line, sorts and groups the database files, and converts each group in turn
// with its output prefix set.
#include <cstdio>
#include <vector>

#include "driver/command_line.h"
#include "driver/group_run.h"
#include "driver/grouping.h"
#include "translate/output_path.h"
#include "translate/translation.h"

int main(int argc, char **argv) {
  m2t::CommandLine line;
  const int status = m2t::read_command_line(argc, argv, line);
  if (status != m2t::kGoOn) return status;
  if (line.files.empty()) return 0;

  m2t::sort_files(line.files);
  std::vector<m2t::Group> groups;
  if (!m2t::form_groups(line.files, line.job_ids, groups)) return 1;
  for (const m2t::Group &group : groups) {
    m2t::m2t_set_output_path(group.prefix.c_str());  // at most 127 characters: always fits
    if (!m2t::run_group(&line.files[group.start], static_cast<int>(group.count))) {
      std::puts("One of the arguments does not appear to be a valid MIRB file");
      return 1;
    }
  }
  // A result file that could not be written completely has been reported on standard error.
  return m2t::output_failures() == 0 ? 0 : 1;
}
