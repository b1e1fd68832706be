// demo_steps.h -- the steps most demo writers share: the title variables of a metadata
// directory and entering a numbered state directory.
#ifndef M2T_TOOLS_DEMO_STEPS_H
#define M2T_TOOLS_DEMO_STEPS_H

#include <cstdio>

#include "tools/demo_writer.h"

// Writes the title, date and version of the current (metadata) directory.
inline void write_demo_titles(DemoWriter &db, const char *title) {
  db.text("title", title);
  db.text("date", "2024-01-15");
  db.text("version", "R12 demo");
}

// Enters (creating it) state `number` below kind_dir: kind_dir/d000001, ...
inline void enter_demo_state(DemoWriter &db, const char *kind_dir, int number) {
  char dir[128];
  std::snprintf(dir, sizeof dir, "%s/d%6.6d", kind_dir, number);
  db.cd(dir);
}

#endif  // M2T_TOOLS_DEMO_STEPS_H
