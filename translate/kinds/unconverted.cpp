// unconverted.cpp -- the entries of the kinds of unconverted.def: each makes the run current and
// calls the kind's older translator.
#include "translate/translators.h"
#include "translate/unconverted.h"

namespace m2t {

#define M2T_UNCONVERTED(translator)            \
  int translator(int handle);                  \
  void translator(Run &run, int handle) {      \
    const CurrentRun current(run);             \
    translator(handle);                        \
  }
#include "translate/kinds/unconverted.def"
#undef M2T_UNCONVERTED

}  // namespace m2t
