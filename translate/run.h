// run.h -- the state of one m2t run, in one place: where the output files go, the file opened
// last, the files that failed, the kinds the command line selected and the inputs no output may
// replace.
//
// The driver makes one Run per run and hands it to each translator through the framework
// (translation.h); nothing of it is process-wide. Read faults are counted by read_errors.h and
// added in output_failures.
#ifndef M2T_TRANSLATE_RUN_H
#define M2T_TRANSLATE_RUN_H

#include <array>

#include "translate/input_guard.h"
#include "translate/kind_list.h"
#include "translate/output_path.h"

namespace m2t {

struct Run {
  // The prefix of every output file name ("./" or a job's "./run7."); set once per group of
  // databases (m2t_set_output_path), only read by the translators.
  char output_path[kOutputPathSize] = "";
  // The full name of the output file opened last: output_path and the kind's file name.
  char output_file[kOutputPathSize] = "";
  // Output files that could not be written completely, whose name did not fit, or that would
  // have replaced an input.
  int failures = 0;
  // Per row of the kind list: 1 once the command line named it; any_selected is 1 when at least
  // one word named a row.
  std::array<int, kKindCount> selected{};
  int any_selected = 0;
  // The run's inputs and the open database's files.
  InputGuard guard;
  // The threads that format the lines of a file (thread_count.h); 1: on the converting thread.
  int threads = 1;

  // Copies prefix into output_path unchanged. A prefix of more than 255 characters is refused:
  // output_path is left as it was and the result is false.
  bool m2t_set_output_path(const char *prefix);

  // failures and the reads that the database's files could not deliver (read_errors.h); the
  // driver turns a non-zero count into exit status 1.
  int output_failures() const;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_RUN_H
