// group_run.cpp -- the group run: open a group as one database, dispatch its root entries to the
// translators, close it.
#include "driver/group_run.h"

#include <cstdint>

#include "driver/dispatch_table.h"
#include "mirb/mirb.h"
#include "tools/pass_phrase.h"

namespace m2t {

bool run_group(Run &run, char **names, int count, const std::string &pass_phrase) {
  const int handle = tools::open_database(names, count, pass_phrase);
  if (handle < 0) return false;
  run.guard.guard_inputs(handle);  // no output file may replace one of these
  // The listing enumerates the root whatever the translators do to the current directory.
  MIRBDir *root = mirb_opendir(handle, "/");
  char name[64];
  int type_id;
  int64_t length;
  int file_number;
  for (;;) {
    mirb_readdir(root, name, &type_id, &length, &file_number);
    if (name[0] == '\0') break;
    if (Translator translate = translator_for(run, name)) translate(run, handle);
  }
  mirb_closedir(root);
  mirb_close(handle);
  return true;
}

}  // namespace m2t
