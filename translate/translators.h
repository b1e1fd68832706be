// translators.h -- one translator per result kind (the list is translate/kinds/kinds.def). Each
// takes the run and an open database handle and writes its kind's output file(s) from the kind's
// top-level directory; a kind missing from the database writes nothing.
#ifndef M2T_TRANSLATE_TRANSLATORS_H
#define M2T_TRANSLATE_TRANSLATORS_H

#include "translate/run.h"

namespace m2t {

#define M2T_KIND(row, translator, source, dir, files, progress, states, failed_read) \
  void translator(Run &run, int handle);
#include "translate/kinds/kinds.def"
#undef M2T_KIND

}  // namespace m2t

#endif  // M2T_TRANSLATE_TRANSLATORS_H
