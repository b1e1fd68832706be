// database_walk.h -- what the library's fuzz targets do with a database once it is open: list
// every directory, query every name, read every variable in several element types and at several
// offsets, with and without following links.
#ifndef M2T_FUZZ_DATABASE_WALK_H
#define M2T_FUZZ_DATABASE_WALK_H

namespace fuzz {

// Walks the whole tree of the database open under handle, then closes it and releases all of
// the library's memory.
void walk_and_close(int handle);

}  // namespace fuzz

#endif  // M2T_FUZZ_DATABASE_WALK_H
