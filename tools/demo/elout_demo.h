// elout_demo.h -- what the demo writers of the element-result kinds (elout, eloutdet) share: a
// kind's metadata directory and the start of its state directories.
#ifndef M2T_TOOLS_DEMO_ELOUT_DEMO_H
#define M2T_TOOLS_DEMO_ELOUT_DEMO_H

#include <string>

#include "tools/demo_steps.h"
#include "tools/demo_writer.h"

// Changes into kind_dir/metadata and writes the title variables, the state names, the system
// label and a legend of one part; the caller adds what else the kind reads there.
inline void element_metadata(DemoWriter &db, const char *kind_dir, const char *title,
                             const char *states, const char *system, int32_t part,
                             const char *part_title) {
  db.cd((std::string(kind_dir) + "/metadata").c_str());
  write_demo_titles(db, title);
  db.text("states", states);
  db.text("system", system);
  db.ints("legend_ids", {part});
  db.text("legend", part_title);
}

// Changes into state `number` of kind_dir and writes its time and cycle.
inline void element_state(DemoWriter &db, const char *kind_dir, int number, float time,
                          int32_t cycle) {
  enter_demo_state(db, kind_dir, number);
  db.real("time", time);
  db.integer("cycle", cycle);
}

#endif  // M2T_TOOLS_DEMO_ELOUT_DEMO_H
