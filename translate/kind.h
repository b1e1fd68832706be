// kind.h -- the contract every kind's translator keeps, and the walk the framework runs over it.
//
// How to add a kind
// -----------------
// 1. Its row in translate/kinds/kinds.def: the row name, the translator's name, its source, the
//    directory, the file name(s), the progress line, how its states are found and what a failed
//    mandatory read does.
// 2. Its source, translate/kinds/<source>.cpp, with a type that supplies the kind's part:
//
//      struct Glstat {
//        struct Setup { ... };  // what the metadata gives: constant while states are printed
//        struct State { ... };  // one state's values: default-constructible and reused, so its
//                               // buffers grow and never shrink
//
//        // Reads the metadata (the current directory is <dir>/metadata), opens the output file
//        // with run.open, writes its title, legend and headings; the file the states' lines go
//        // to, or null when there is nothing more to do.
//        static Lines *setup(Translation &run, Setup &setup);
//
//        // Reads one state (the current directory is its state directory) into state: every
//        // read of the state happens here. complete: print it and count it; partial: print
//        // what was read, then treat it as failed; uncounted: print what was read and go on;
//        // failed: the row's failed_read applies.
//        static Read read(const Reading &at, const Setup &setup, State &state);
//
//        // Writes the state's lines from state and setup alone: no reads, no framework calls,
//        // nothing shared that changes. A state that read only part of its lines prints what
//        // its read recorded, so the bytes are those of reading and printing in turn. Called on
//        // the run's worker threads, for several states at once, each with its own State and
//        // its own Lines (ordered_states.h); the file gets the lines in the order of the states.
//        static void print(Lines &out, const Setup &setup, const State &state);
//      };
//
//    A kind whose states are large may print them in parts, formatted on several threads at
//    once: it counts a state's units (rows, say) and prints a range of them, so that printing
//    0..a, a..b, ... in turn gives the state's lines:
//
//        static size_t units(const Setup &setup, const State &state);
//        static void print(Lines &out, const Setup &setup, const State &state, size_t begin,
//                          size_t end);
//
//      void translate_glstat(Run &run, int handle) {
//        translate_kind<Glstat, KindRow::glstat>(run, handle);
//      }
//
//    A kind whose states are found by number gives their count in Setup::states. A kind whose
//    reads carry something from one state to the next (a choice the first complete state makes)
//    keeps it in a type Walk, which only its read steps see:
//
//        struct Walk { ... };
//        static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state);
//
//    A kind that writes several files in every state returns them from setup in a struct of its
//    own, true when there is something to do (its main file is open), and print takes it:
//
//        struct Files {
//          Lines *main = nullptr, *side = nullptr;  // side: null when it is not written
//          explicit operator bool() const { return main != nullptr; }
//        };
//        static Files setup(Translation &run, Setup &setup);
//        static void print(const Files &out, const Setup &setup, const State &state);
//
//    Such a kind prints its states on the reading thread, in turn.
//
//    Two more steps a kind may give where its start or its states differ:
//
//        // Replaces the usual start: decides from the database whether the kind is there
//        // (nothing entered yet) and gives the progress line to print (usually its row's), or
//        // null when it is not there.
//        static const char *find(Translation &run, Setup &setup);
//        // State s of a kind found by number, where it is not <dir>/d000001 ...: enters it;
//        // false ends the walk.
//        static bool enter_state(int handle, const Setup &setup, int64_t s);
//
//    A kind of sections (states StatesBy::sections) has no state directory of its own: the walk
//    enters nothing, and the read step enters the directories of state at.state.number in each
//    section; its first read that fails ends the walk.
//
//    A kind that gives find and whose progress line a later message continues (defgeo: the
//    layout it writes) says so, and the line is printed without its newline:
//
//        static constexpr bool progress_continues = true;
//
//    The steps many kinds share (opening the file with its title and legend, a read step whose
//    reads are all mandatory) are in kind_steps.h.
// 3. Its demo writer, write_demo_<row>, and its tests in tests/kinds.
//
// The framework owns the rest: it enters the metadata and prints the progress line when the
// kind is found, walks the states as the row says, applies the failed-read policy, counts the
// states, closes the files and prints the open and count messages (translation.h).
#ifndef M2T_TRANSLATE_KIND_H
#define M2T_TRANSLATE_KIND_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "translate/kind_list.h"
#include "translate/lines.h"
#include "translate/ordered_states.h"
#include "translate/run.h"
#include "translate/state_walk.h"
#include "translate/translation.h"

namespace m2t {

// What the read step found.
enum class Read {
  complete,    // print the state and count it
  partial,     // print what was read; not counted, and then as failed
  uncounted,   // print what was read; not counted, and the walk goes on
  failed,      // nothing to print: the row's failed_read decides
};

// Where a read step reads: the database and the state directory entered (its number; its name
// is null for a kind that enters its states itself).
struct Reading {
  int handle;
  const State &state;
};

namespace kind_detail {
// The kind's Walk, or nothing to carry.
template <class Kind>
struct WalkOf {
  struct type {};
};
template <class Kind>
  requires requires { typename Kind::Walk; }
struct WalkOf<Kind> {
  using type = typename Kind::Walk;
};

// Prints each state of a kind that writes several files (setup gives them in a struct of its
// own) into them when it is submitted, on this thread: the face of OrderedStates.
template <class Kind, class Files>
class StatesInTurn {
 public:
  StatesInTurn(const Files &files, const typename Kind::Setup &setup)
      : files_(files), setup_(setup) {}
  typename Kind::State &next() { return state_; }
  void submit() { Kind::print(files_, setup_, state_); }

 private:
  const Files &files_;
  const typename Kind::Setup &setup_;
  typename Kind::State state_{};
};

// Where a kind's states are printed: a kind with one file through the engine, on the run's
// worker threads into blocks written in order, or (one thread) straight into the file; a kind
// with several files in turn, on this thread.
// A kind that gives units(setup, state) has its large states printed in parts on several
// threads (ordered_states.h).
template <class Kind, class Out>
auto printer(const Run &run, const Out &out, const typename Kind::Setup &setup) {
  using KindState = typename Kind::State;
  if constexpr (!std::is_pointer_v<Out>)
    return StatesInTurn<Kind, Out>(out, setup);
  else if constexpr (requires(const KindState &s) { Kind::units(setup, s); })
    return ordered_states<KindState>(
        *out, run.threads,
        [&setup](const KindState &state, Lines &lines, size_t begin, size_t end) {
          Kind::print(lines, setup, state, begin, end);
        },
        [&setup](const KindState &state) { return Kind::units(setup, state); });
  else
    return ordered_states<KindState>(
        *out, run.threads,
        [&setup](const KindState &state, Lines &lines) { Kind::print(lines, setup, state); });
}
}  // namespace kind_detail

template <class Kind, KindRow row>
void translate_kind(Run &run, int handle) {
  constexpr const KindInfo &info = kind_info(row);
  constexpr bool by_number = requires(const typename Kind::Setup &s) { s.states; };
  static_assert(by_number == (info.states == StatesBy::number),
                "a kind whose states are found by number gives their count in Setup::states");
  static_assert(info.states != StatesBy::sections || info.failed_read == FailedRead::ends_walk,
                "the states of a kind of sections end with the first that cannot be read");
  typename Kind::Setup setup{};
  constexpr bool finds = requires(Translation &t, typename Kind::Setup &s) { Kind::find(t, s); };
  Translation translation(run, handle, info, finds ? Start::own : Start::usual);
  if constexpr (finds) {
    const char *progress = Kind::find(translation, setup);
    if (!progress) return;
    if constexpr (requires { Kind::progress_continues; })
      translation.progress_text(progress);
    else
      translation.progress(progress);
  } else if (!translation.entered()) {
    return;
  }
  const auto out = Kind::setup(translation, setup);  // Lines *, or the kind's Files
  if (!out) return;

  // Every state is read here, on this thread; its lines are printed as kind_detail::printer
  // says.
  auto states = kind_detail::printer<Kind>(translation.run(), out, setup);
  constexpr bool carries = requires { typename Kind::Walk; };
  typename kind_detail::WalkOf<Kind>::type walk{};
  const auto read_state = [&](const State &dir, typename Kind::State &state) {
    if constexpr (carries)
      return Kind::read(Reading{handle, dir}, setup, walk, state);
    else
      return Kind::read(Reading{handle, dir}, setup, state);
  };
  // One state, entered: false when the walk ends with it. A listing counts the states written
  // complete; a walk by number reports the highest number written complete.
  const auto convert = [&](const State &dir) {
    typename Kind::State &state = states.next();
    const Read read = read_state(dir, state);
    if (read != Read::failed) states.submit();
    if (read == Read::complete) {
      if constexpr (by_number)
        translation.set_state_count(static_cast<int>(dir.number));
      else
        translation.count_state();
      return true;
    }
    return read == Read::uncounted || info.failed_read == FailedRead::skips_state;
  };

  if constexpr (info.states != StatesBy::listing) {
    // By number, a missing state directory ends the walk, so that no state reads another's data.
    // A kind of sections enters nothing here: its read step enters state s in each section, and
    // its first state that cannot be read ends the walk.
    constexpr bool sections = info.states == StatesBy::sections;
    StatePath path;
    State dir;
    const auto enter = [&](int64_t s) {
      if constexpr (requires { Kind::enter_state(handle, setup, s); }) {
        return Kind::enter_state(handle, setup, s);
      } else {
        const char *state_path = path.of(info.dir, s);
        dir.name = state_path + std::strlen(info.dir) + 1;
        return sections || enter_directory(handle, state_path);
      }
    };
    for (int64_t s = 1;; ++s) {
      if constexpr (!sections) {
        if (s > setup.states) break;
      }
      dir.number = s;
      if (!enter(s) || !convert(dir)) break;
    }
  } else {
    for (const State &dir : translation.states())
      if (!convert(dir)) break;
  }
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_KIND_H
