// state_dirs.h -- the walk over a result kind's numbered state directories (d000001, d000002, ...).
//
// next_dir visits the state directories of a kind in ascending numeric order, changing the
// handle's current directory into each one. Its iterator is created by the first call and
// released by the call that finds no further state; a caller that stops early releases it with
// release_state_dir_iter.
#ifndef M2T_TRANSLATE_STATE_DIRS_H
#define M2T_TRANSLATE_STATE_DIRS_H

#include <cstdint>
#include <string>
#include <vector>

namespace m2t {

struct state_dir_iter {
  std::vector<char> names;      // every state directory's name, NUL-terminated, back to back
  std::vector<char *> entries;  // pointers into names in visiting order, then a null pointer
  int32_t position = 0;         // the entry to visit next
  std::string path;             // the state directory entered last
};

// With a null iterator: lists kind_dir and builds the iterator over every directory whose name is
// the letter d followed by a digit (a variable so named is not a state); null when there is none
// or kind_dir cannot be listed. Then: enters kind_dir/<next entry> and returns the iterator, or
// releases it and returns null when every entry has been visited. An entry that cannot be
// entered is passed over.
state_dir_iter *next_dir(int handle, const char *kind_dir, state_dir_iter *iter);

// qsort-style order of two entries (each a char * holding a state name): by the number after
// the leading d, so that d1000000 follows d999999.
int sorted_dir_comp(const void *a, const void *b);

// Releases an iterator that was not walked to its end (null allowed).
void release_state_dir_iter(state_dir_iter *iter);

// The number of state directories next_dir would visit in kind_dir; the current directory is
// left as it is.
int64_t count_state_dirs(int handle, const char *kind_dir);

}  // namespace m2t

#endif  // M2T_TRANSLATE_STATE_DIRS_H
