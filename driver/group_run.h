// group_run.h -- converting one group of database files.
#ifndef M2T_DRIVER_GROUP_RUN_H
#define M2T_DRIVER_GROUP_RUN_H

namespace m2t {

// Opens names[0 .. count-1] read-only as one database, runs the translator of every selected
// kind found in its root directory, in the root's name order, and closes it. False when the
// group cannot be opened.
bool run_group(char **names, int count);

}  // namespace m2t

#endif  // M2T_DRIVER_GROUP_RUN_H
