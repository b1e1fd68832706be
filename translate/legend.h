// legend.h -- the legend block: the entities of a kind with their titles.
#ifndef M2T_TRANSLATE_LEGEND_H
#define M2T_TRANSLATE_LEGEND_H

#include "translate/outfile.h"

namespace m2t {

// Writes one row per entry of legend_ids/legend in the current directory, preceded by the legend
// header when a block is not already open. With last set, the block is closed ("{END LEGEND}"
// when a header was written since the last close, a blank pair of lines otherwise) and the next
// call starts a new one. first is accepted for the translators' sake and not consulted.
void output_legend(int handle, Lines &file, int first, int last);

}  // namespace m2t

#endif  // M2T_TRANSLATE_LEGEND_H
