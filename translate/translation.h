// translation.h -- the fixed sequence that every translator follows, and its console messages.
//
// A Translation is one translator's run over one result kind:
//
//   Translation run(handle, "glstat", "Extracting GLSTAT data");
//   if (!run.entered()) return 0;          // no /glstat/metadata: skipped silently
//   ... read the metadata ...
//   if (!run.open("glstat")) return 0;     // "Writing : ..." or "Unable to open : ..."
//   run.title();
//   while (run.next_state() && write_state(run)) run.count_state();
//   return 0;                              // file closed, "      N states extracted"
//
// It owns the output file and the state-directory iterator. Once the file is open, leaving the
// translator by any path closes the file and prints the states message with the number of
// states counted; an iterator that was not walked to its end is released.
#ifndef M2T_TRANSLATE_TRANSLATION_H
#define M2T_TRANSLATE_TRANSLATION_H

#include <string>

#include "translate/outfile.h"
#include "translate/output_path.h"
#include "translate/state_dirs.h"

namespace m2t {

// The full name of the output file being written: output_path and the kind's file name.
extern char output_file[kOutputPathSize];

// Prints the open message for name: "Writing : name" when file is open, "Unable to open : name"
// when it is null.
void write_message(const OutputFile *file, const char *name);

// Number of output files that could not be written completely (or whose name did not fit)
// since the program started; the driver turns a non-zero count into exit status 1.
int output_failures();

class Translation {
 public:
  // Changes into /<kind>/metadata; when that works, prints the progress line.
  Translation(int handle, const char *kind, const char *progress_line);
  Translation(const Translation &) = delete;
  Translation &operator=(const Translation &) = delete;
  ~Translation();

  // True when the kind's metadata directory exists and the translator goes on.
  bool entered() const { return entered_; }

  // Names the output file output_path + file_name, opens it and prints the open message.
  // False when it cannot be opened (or the name does not fit): the translator stops there.
  bool open(const char *file_name);

  // The title lines from the kind's metadata directory.
  void title();
  // A legend block from the current directory (see output_legend).
  void legend(int first, int last);

  // Enters the next state directory in numeric order; false after the last one.
  bool next_state();
  // The state just written is complete.
  void count_state() { ++states_; }

  int handle() const { return handle_; }
  OutputFile &out() { return file_; }

 private:
  int handle_;
  std::string kind_dir_;
  std::string metadata_dir_;
  bool entered_ = false;
  OutputFile file_;
  state_dir_iter *states_iter_ = nullptr;
  int states_ = 0;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_TRANSLATION_H
