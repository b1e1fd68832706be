// elout_demo.h -- what the demo writers of the element-result kinds (elout, eloutdet) share: a
// kind's metadata directory and the start of its state directories.
#ifndef M2T_TOOLS_DEMO_ELOUT_DEMO_H
#define M2T_TOOLS_DEMO_ELOUT_DEMO_H

#include <cstdio>
#include <string>

#include "tools/demo_writer.h"

// Changes into kind_dir/metadata and writes the title variables, the state names, the system
// label and a legend of one part; the caller adds what else the kind reads there.
inline void element_metadata(DemoWriter &db, const char *kind_dir, const char *title,
                             const char *states, const char *system, int32_t part,
                             const char *part_title) {
  db.cd((std::string(kind_dir) + "/metadata").c_str());
  db.text("title", title);
  db.text("date", "2024-01-15");
  db.text("version", "R12 demo");
  db.text("states", states);
  db.text("system", system);
  db.ints("legend_ids", {part});
  db.text("legend", part_title);
}

// Changes into state `number` of kind_dir and writes its time and cycle.
inline void element_state(DemoWriter &db, const char *kind_dir, int number, float time,
                          int32_t cycle) {
  char dir[64];
  std::snprintf(dir, sizeof dir, "%s/d%6.6d", kind_dir, number);
  db.cd(dir);
  db.real("time", time);
  db.integer("cycle", cycle);
}

#endif  // M2T_TOOLS_DEMO_ELOUT_DEMO_H
