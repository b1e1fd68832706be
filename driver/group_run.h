// group_run.h -- converting one group of database files.
#ifndef M2T_DRIVER_GROUP_RUN_H
#define M2T_DRIVER_GROUP_RUN_H

#include <string>

#include "translate/run.h"

namespace m2t {

// Opens names[0 .. count-1] read-only as one database (as plain files, else, when pass_phrase is
// not empty, as encrypted ones), runs the translator of every selected
// kind of run found in its root directory, in the root's name order, and closes it. False when the
// group cannot be opened.
bool run_group(Run &run, char **names, int count, const std::string &pass_phrase);

}  // namespace m2t

#endif  // M2T_DRIVER_GROUP_RUN_H
