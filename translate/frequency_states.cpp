// frequency_states.cpp -- the start and the opening of a frequency-domain translator's file.
#include "translate/frequency_states.h"

namespace m2t {

FrequencyRun::FrequencyRun(int handle, const char *kind_dir, const char *progress_line)
    : run_(handle), kind_dir_(kind_dir), found_(run_.enter(kind_dir)) {
  if (found_) run_.progress(progress_line);
}

OutputFile *FrequencyRun::open(const char *file_name, const char *title_dir,
                               FormatString<> heading) {
  OutputFile *out = run_.open(file_name);
  if (!out) return nullptr;
  run_.title(*out, title_dir);
  // The legend rows belong to the title directory; without it, none are taken from elsewhere.
  if (!run_.enter(title_dir)) run_.enter(kind_dir_.c_str());
  run_.legend(*out);
  out->print_cold(heading);
  return out;
}

}  // namespace m2t
