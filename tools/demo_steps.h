// demo_steps.h -- the steps most demo writers share: the title variables of a metadata
// directory and entering a numbered state directory.
#ifndef M2T_TOOLS_DEMO_STEPS_H
#define M2T_TOOLS_DEMO_STEPS_H

#include <cstdio>
#include <string>
#include <string_view>

#include "tools/demo_writer.h"

// Writes the title, date and version of the current (metadata) directory.
inline void write_demo_titles(DemoWriter &db, std::string_view title) {
  db.text("title", title);
  db.text("date", "2024-01-15");
  db.text("version", "R12 demo");
}

// Enters (creating it) state `number` below kind_dir: kind_dir/d000001, ...
inline void enter_demo_state(DemoWriter &db, const std::string &kind_dir, int number) {
  char dir[16];
  std::snprintf(dir, sizeof dir, "/d%6.6d", number);
  db.cd((kind_dir + dir).c_str());
}

#endif  // M2T_TOOLS_DEMO_STEPS_H
