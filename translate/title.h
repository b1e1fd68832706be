// title.h -- the two title lines that open every output file.
#ifndef M2T_TRANSLATE_TITLE_H
#define M2T_TRANSLATE_TITLE_H

#include "translate/outfile.h"

namespace m2t {

// Writes the problem title and the version/date line from the variables title, date, version
// and (when present) revision of metadata_dir (of the current directory when metadata_dir is
// not there), read by their paths below it: the handle's current directory is not touched.
void output_title(int handle, const char *metadata_dir, Lines &file);

}  // namespace m2t

#endif  // M2T_TRANSLATE_TITLE_H
