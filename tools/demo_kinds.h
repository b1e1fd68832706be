// demo_kinds.h -- one function per result kind of the demo database; each writes its kind's
// top-level directory (metadata and states) through the writer given.
#ifndef M2T_TOOLS_DEMO_KINDS_H
#define M2T_TOOLS_DEMO_KINDS_H

#include "tools/demo_writer.h"

void write_demo_glstat(DemoWriter &db);

#endif  // M2T_TOOLS_DEMO_KINDS_H
