// frequency_file.h -- what every frequency-domain file (nodout_psd, nodout_ssd, nodout_spcm and
// the element files of frequency_elements.h) shares: its states are found by number, d000001 ..
// up to a frequency count of its metadata (or one block), and its file opens with the title,
// the legend and a heading of its own. A nodal file of the family is a kind of the contract
// (kind.h) whose setup opens its file with open_spectrum_file; an element file is added as
// frequency_elements.h says.
#ifndef M2T_TRANSLATE_FAMILIES_FREQUENCY_FILE_H
#define M2T_TRANSLATE_FAMILIES_FREQUENCY_FILE_H

#include <cstdint>

#include "translate/lines.h"
#include "translate/translation.h"

namespace m2t {

// Opens file_name with its open message and writes the title lines from title_dir, the legend
// of title_dir (of the kind directory when title_dir is missing) and the heading. The current
// directory is then title_dir (or the kind directory). Null when the file cannot be opened.
Lines *open_spectrum_file(Translation &run, const char *file_name, const char *title_dir,
                          FormatString<> heading);

// n elements of `per` values each; -1 (a count no read accepts) when negative or too large.
inline int64_t element_values(int64_t n, int64_t per) {
  if (n < 0 || per < 0) return -1;
  if (per != 0 && n > INT64_MAX / per) return -1;
  return n * per;
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_FAMILIES_FREQUENCY_FILE_H
