// translation.h -- the steps every translator is made of, and its console messages.
//
// A Translation is one translator's run over one result kind, within the run (run.h) the driver
// made. translate_kind (kind.h) makes one per kind and walks its states; a kind's find and setup
// steps use the steps below:
//
//   run.enter(dir)         changes into a directory (false, leaving the current one, when it
//                          does not exist)
//   run.progress(line)     prints the progress line where the kind prints it
//   run.open(name)         opens a result file: "Writing : ./name" or "Unable to open : ..."
//   run.title(out)         the two title lines; run.legend(out) a legend block
//
// The usual start changes into the kind's metadata directory and, when that exists, prints the
// progress line; Start::own enters and prints nothing. States addressed by number use StatePath
// and enter_directory (state_walk.h); run.set_state_count(n) reports a count that is not one per
// state walked.
//
// Output files: run.open(name) opens the run's output_path + name, prints its open message (or
// none, with Announce::silent) and returns the file, or null when it cannot be opened, when the
// name does not fit, or when the name is one of m2t's inputs (input_guard.h: then nothing is
// written to it, the reason goes to standard error and m2t ends with status 1). A translator may
// open several; the Translation owns them. Leaving the translator by any path closes every file (a
// file that could not be written completely is reported on standard error under its own name, and
// counted in output_failures) and then, when a file was opened with its open message, prints the
// states message with the count.
//
// While states are walked, the progress line of progress_line.h shows on a terminal.
//
// Reads: read_value, read_values, read_array with ArrayBuffer (read_values.h), the value lines
// (value_lines.h). Lines: OutputFile::print for the lines of each state and entity, print_cold for
// the rest.
#ifndef M2T_TRANSLATE_TRANSLATION_H
#define M2T_TRANSLATE_TRANSLATION_H

#include <memory>
#include <string>
#include <vector>

#include "translate/kind_list.h"
#include "translate/outfile.h"
#include "translate/run.h"
#include "translate/state_walk.h"

namespace m2t {

// Prints the open message for name: "Writing : name" when file is open, "Unable to open : name"
// when it is null.
void write_message(const OutputFile *file, const char *name);

enum class Announce { message, silent };

// How a kind of the list starts: as usual (see above), or as the translator decides.
enum class Start { usual, own };

class Translation {
 public:
  // A kind of the list: the usual start with its directory and progress line from its row, or
  // (Start::own) nothing entered or printed yet.
  Translation(Run &run, int handle, const KindInfo &kind, Start start = Start::usual);
  Translation(const Translation &) = delete;
  Translation &operator=(const Translation &) = delete;
  ~Translation();

  // True when the last enter (or the usual start) found its directory.
  bool entered() const { return entered_; }
  // Changes into dir; false, leaving the current directory, when it does not exist.
  bool enter(const char *dir);

  // Prints the kind's progress line and a newline.
  void progress(const char *line);
  // Prints text without a newline: the next message continues the line.
  void progress_text(const char *text);

  // Opens the run's output_path + file_name for writing (see above); the file, or null.
  OutputFile *open(const char *file_name, Announce announce = Announce::message);

  // The title lines from metadata_dir; without one, from the usual start's metadata directory.
  // The current directory is left as it was.
  void title(Lines &file, const char *metadata_dir);
  void title(Lines &file) { title(file, metadata_dir_.c_str()); }
  // A legend block from the current directory (see output_legend).
  void legend(Lines &file, int first = 1, int last = 1);

  // The states of kind_dir in numeric order, each entered in turn; without one, those of the
  // usual start's kind.
  StateWalk states(const char *kind_dir) { return StateWalk(handle_, kind_dir); }
  StateWalk states() { return states(kind_dir_.c_str()); }

  // The state just written is complete.
  void count_state() { ++states_; }
  // The count the states message reports, where it is not one per state walked.
  void set_state_count(int n) { states_ = n; }
  int state_count() const { return states_; }

  int handle() const { return handle_; }
  Run &run() { return run_; }
  // The row of the kind list this translation converts (the usual start of a kind of the list).
  const KindInfo &kind() const { return *kind_; }

 private:
  Run &run_;
  int handle_;
  const KindInfo *kind_ = nullptr;
  std::string kind_dir_;
  std::string metadata_dir_;
  bool entered_ = false;
  bool announced_ = false;  // a file was opened with its open message
  std::vector<std::unique_ptr<OutputFile>> files_;
  int states_ = 0;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_TRANSLATION_H
