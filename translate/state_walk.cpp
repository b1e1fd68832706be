// state_walk.cpp -- the steps of a listing walk, state paths by number, directory checks.
#include "translate/state_walk.h"

#include <cstdlib>

#include "mirb/mirb.h"
#include "translate/outfmt.h"
#include "translate/progress_line.h"

namespace m2t {

// Moves listing walks forward and builds paths for walks by number, reporting each state to the
// progress line. next_dir frees the iterator at the end and returns null; storing that in iter_
// ends the loop and keeps the destructor from freeing it twice. state_.name points into the
// iterator's storage, so it must not outlive the walk.
void StateWalk::advance() {
  iter_ = next_dir(handle_, kind_dir_.c_str(), iter_);
  if (!iter_) return;
  state_.name = iter_->entries[static_cast<size_t>(iter_->position - 1)];
  state_.number = std::strtoll(state_.name + 1, nullptr, 10);
  progress_state(kind_dir_.c_str(), iter_->position, static_cast<int64_t>(iter_->entries.size()) - 1);
}

const char *StatePath::of(const char *kind_dir, int64_t s) {
  progress_state(kind_dir, s, -1);
  char name[32];
  // State 7 gives "/d000007", state 1000000 gives "/d01000000".
  const size_t n = s <= 999999 ? format_to(name, sizeof name, "/d%6.6ld", s)
                               : format_to(name, sizeof name, "/d%8.8ld", s);
  path_.assign(kind_dir).append(name, n < sizeof name ? n : sizeof name);
  return path_.c_str();
}

bool is_directory(int handle, const char *path) {
  // Starting at -1 makes a query that sets nothing count as no directory.
  int type_id = -1;
  int64_t length = 0;
  int file_number = -1;
  mirb_queryvar(handle, path, &type_id, &length, &file_number);
  return type_id == 0;
}

bool enter_directory(int handle, const char *path) {
  return is_directory(handle, path) && mirb_cd(handle, path) != -1;
}

}  // namespace m2t
