// frequency_file.cpp -- the opening of a frequency-domain file.
#include "translate/families/frequency_file.h"

namespace m2t {

Lines *open_spectrum_file(Translation &run, const char *file_name, const char *title_dir,
                          FormatString<> heading) {
  Lines *out = run.open(file_name);
  if (!out) return nullptr;
  run.title(*out, title_dir);
  // The legend rows belong to the title directory; without it, none are taken from elsewhere.
  if (!run.enter(title_dir)) run.enter(run.kind().dir);
  run.legend(*out);
  out->print_cold(heading);
  return out;
}

}  // namespace m2t
