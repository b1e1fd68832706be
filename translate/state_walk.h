// state_walk.h -- the two ways a translator reaches its states.
//
// By listing: the state directories found in the kind directory, in numeric order (next_dir).
// Each step enters the state's directory before the loop body runs:
//
//   for (const State &state : run.states("/glstat")) {
//     if (!write_state(run)) break;   // leaving early releases the walk
//     run.count_state();
//   }
//
// By number: states 1, 2, ... up to a count the metadata gives, whose directories are named
// "d%6.6d" (above 999999 "d%8.8d") below their kind directory:
//
//   StatePath path;
//   for (int64_t s = 1; s <= count; ++s) {
//     if (!enter_directory(handle, path.of("/nodout_psd", s))) break;
//     ...
//   }
#ifndef M2T_TRANSLATE_STATE_WALK_H
#define M2T_TRANSLATE_STATE_WALK_H

#include <cstdint>
#include <iterator>
#include <string>

#include "translate/state_dirs.h"

namespace m2t {

// The state directory a walk has entered: its name (d000001, ...) and its number.
struct State {
  const char *name = nullptr;
  long long number = 0;
};

class StateWalk {
 public:
  StateWalk(int handle, const char *kind_dir) : handle_(handle), kind_dir_(kind_dir) {}
  StateWalk(const StateWalk &) = delete;
  StateWalk &operator=(const StateWalk &) = delete;
  ~StateWalk() { release_state_dir_iter(iter_); }

  class iterator {
   public:
    const State &operator*() const { return walk_->state_; }
    const State *operator->() const { return &walk_->state_; }
    iterator &operator++() {
      walk_->advance();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return walk_->iter_ == nullptr; }

   private:
    friend class StateWalk;
    explicit iterator(StateWalk *walk) : walk_(walk) {}
    StateWalk *walk_;
  };

  // Enters the first state (a walk is begun once).
  iterator begin() {
    advance();
    return iterator(this);
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  void advance();

  int handle_;
  std::string kind_dir_;
  state_dir_iter *iter_ = nullptr;
  State state_;
};

// Builds the path of state number s below a kind directory; the text stays valid until the next
// call. Its storage is reused, so a walk allocates nothing after its first state.
class StatePath {
 public:
  const char *of(const char *kind_dir, int64_t s);

 private:
  std::string path_;
};

// True when path names a directory.
bool is_directory(int handle, const char *path);

// Changes the current directory to path; false, leaving it unchanged, when path is no directory.
bool enter_directory(int handle, const char *path);

}  // namespace m2t

#endif  // M2T_TRANSLATE_STATE_WALK_H
