// demo_kinds.h -- one function per result kind of the demo database (write_demo_<row> for every
// row of translate/kinds/kinds.def); each writes its kind's top-level directory (metadata and
// states) through the writer given. A kind's writer lives in tools/demo/, in the source of its
// family; a kind without one writes nothing.
#ifndef M2T_TOOLS_DEMO_KINDS_H
#define M2T_TOOLS_DEMO_KINDS_H

#include "tools/demo_writer.h"

#define M2T_KIND(row, ...) void write_demo_##row(DemoWriter &db);
#include "translate/kinds/kinds.def"
#undef M2T_KIND

#endif  // M2T_TOOLS_DEMO_KINDS_H
