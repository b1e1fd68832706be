// placeholders.cpp -- a demo writer for every kind of the list that writes nothing. Each is a
// weak definition, replaced by the kind's own writer in its family's source beside it.
#include "tools/demo_kinds.h"

#define M2T_KIND(row, ...) \
  [[gnu::weak]] void write_demo_##row(DemoWriter &) {}
#include "translate/kinds/kinds.def"
#undef M2T_KIND
