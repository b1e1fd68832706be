// frequency_states.h -- the start and the state loop of the frequency-domain translators.
//
// Their results (one state per output frequency, or one single block) are found by number rather
// than by listing: the kind directory is entered first and the progress line printed at once,
// the metadata says how many frequency states there are, and state s of a kind (or of each of
// its element kinds) is the directory "d%6.6d" below it ("d%8.8d" above 999999).
//
//   FrequencyRun run(handle, "/nodout_psd", "Extracting NODOUT_PSD data");
//   if (!run.found()) return 0;                    // no /nodout_psd: skipped silently
//   ... read the metadata ...
//   OutputFile *out = run.open("nodout_psd", "/nodout_psd/metadata", " R a n d o m ...\n\n");
//   if (!out) return 0;
//   run.states(frequencies, [&](int64_t s) {       // s = 1 .. frequencies, while true
//     return run.enter_state("/nodout_psd", s) && write_state(*out);
//   });
//   return 0;                                      // file closed, "      N states extracted"
//
// A state directory that is missing ends the states: its reads would otherwise take another
// directory's data for this state.
#ifndef M2T_TRANSLATE_FREQUENCY_STATES_H
#define M2T_TRANSLATE_FREQUENCY_STATES_H

#include <cstdint>
#include <string>

#include "translate/outfile.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"
#include "translate/translation.h"

namespace m2t {

class FrequencyRun {
 public:
  // Enters kind_dir and, when it exists, prints the progress line.
  FrequencyRun(int handle, const char *kind_dir, const char *progress_line);

  // True when the kind directory was found.
  bool found() const { return found_; }
  int handle() const { return run_.handle(); }

  // Opens output_path + file_name with its open message and writes the title lines from
  // title_dir, the legend of title_dir (of the kind directory when title_dir is missing) and
  // the heading. The current directory is then title_dir (or the kind directory). Null when the
  // file cannot be opened.
  OutputFile *open(const char *file_name, const char *title_dir, FormatString<> heading);

  // Enters state s of dir; false, leaving the current directory, when it is no directory.
  bool enter_state(const char *dir, int64_t s) {
    return enter_directory(run_.handle(), path_.of(dir, s));
  }

  // Calls write_state(s) for s = 1 .. count (none when count is below 1) until it returns
  // false; each call that returns true counts one state.
  template <class WriteState>
  void states(int64_t count, WriteState &&write_state) {
    for (int64_t s = 1; s <= count; ++s) {
      if (!write_state(s)) return;
      run_.count_state();
    }
  }

  // For a kind whose one block stands for a single state: reports it as written.
  void single_state_written() { run_.set_state_count(1); }

 private:
  Translation run_;
  std::string kind_dir_;
  StatePath path_;
  bool found_;
};

// n elements of `per` values each; -1 (a count no read accepts) when negative or too large.
inline int64_t element_values(int64_t n, int64_t per) {
  if (n < 0 || per < 0) return -1;
  if (per != 0 && n > INT64_MAX / per) return -1;
  return n * per;
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_FREQUENCY_STATES_H
