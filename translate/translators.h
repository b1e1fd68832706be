// translators.h -- one translator per result kind (the list is translate/kinds/kinds.def). Each
// takes an open database handle, writes its kind's output file(s) from the kind's top-level
// directory, and returns 0 when the kind was skipped (the driver does not look at the result).
#ifndef M2T_TRANSLATE_TRANSLATORS_H
#define M2T_TRANSLATE_TRANSLATORS_H

namespace m2t {

#define M2T_KIND(row, translator) int translator(int handle);
#include "translate/kinds/kinds.def"
#undef M2T_KIND

}  // namespace m2t

#endif  // M2T_TRANSLATE_TRANSLATORS_H
