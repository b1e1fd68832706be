// placeholders.cpp -- a translator for every kind of the list that skips its kind (returns 0
// without output). Each is a weak definition: the kind's own source, linked beside it, replaces
// it with the real translator.
#include "translate/translators.h"

namespace m2t {

#define M2T_KIND(row, translator) \
  [[gnu::weak]] int translator(int) { return 0; }
#include "translate/kinds/kinds.def"
#undef M2T_KIND

}  // namespace m2t
