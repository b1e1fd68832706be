// titled_file.h -- the start most result files have: the file opened, then the kind's title
// lines and its legend.
#ifndef M2T_TRANSLATE_TITLED_FILE_H
#define M2T_TRANSLATE_TITLED_FILE_H

#include "translate/lines.h"
#include "translate/translation.h"

namespace m2t {

// Opens file_name (see Translation::open) and writes the title lines from the kind's metadata
// and the legend of the current directory; the file, or null when it cannot be opened.
inline Lines *open_titled(Translation &run, const char *file_name,
                          Announce announce = Announce::message) {
  Lines *out = run.open(file_name, announce);
  if (!out) return nullptr;
  run.title(*out);
  run.legend(*out);
  return out;
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_TITLED_FILE_H
