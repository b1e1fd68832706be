// element_file.h -- the engine of the element-result files (elout, eloutdet): one file for
// several element kinds, each a subdirectory of the result directory with its own metadata and
// numbered states, written state by state with the kinds interleaved.
//
// The kinds come in groups (solid, thick shell, beam, shell, ...). A group has one place in each
// state pass and one legend call; where a group has several kinds (a plain one and one with
// history variables), the first that is still active takes the group's place. The engine:
//
//   1. finds the kinds present (a kind is present when its directory exists);
//   2. makes each present kind's part in its metadata directory, by rank within its group and
//      then group by group (all plain kinds before the history kinds); the last kind so visited
//      gives the title lines. A kind without metadata has its part made, its title read and
//      its legend called in its own directory, which holds no such texts: they come out empty;
//   3. without any kind present returns silently; otherwise prints the progress line and opens
//      the file (both from the file's row of kinds.def);
//   4. writes the title and one legend call per group that has a present kind (its first
//      present kind's legend), closing the legend block with the last of them;
//   5. runs state passes t = 1, 2, ...: in each group the first active kind reads and prints
//      state t; a kind whose state fails (a part of its lines may have been printed) becomes
//      inactive, and then (in a later pass) the group's next kind takes over. The passes end
//      when no kind is active;
//   6. reports the highest state number any kind wrote complete.
//
// How to add an element kind to a file: a record deriving from kind_buffers (the state's arrays
// and what its read found, reused from state to state), its two steps
//
//   Read read_x(int handle, int state, const ElementTexts &texts, XRecord &record);
//   void print_x(Lines &out, const ElementTexts &texts, const XRecord &record);
//
// (read enters state `state` and reads all of it, answering as a kind's read of kind.h does;
// print writes its lines from the record and the texts alone), and its entry
// {dir, make_element_part<XRecord, read_x, print_x>} in one of the file's groups. A kind whose
// states are large prints them in parts, formatted on several threads at once:
//
//   size_t units_x(const XRecord &record);  // rows, say
//   void print_x(Lines &out, const ElementTexts &texts, const XRecord &record, size_t begin,
//                size_t end);               // the lines of units begin..end-1
#ifndef M2T_TRANSLATE_FAMILIES_ELEMENT_FILE_H
#define M2T_TRANSLATE_FAMILIES_ELEMENT_FILE_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "translate/families/element_records.h"
#include "translate/kind.h"

namespace m2t {

// One element kind of a file, made from its metadata: its texts and its two steps.
class ElementPart {
 public:
  explicit ElementPart(const ElementTexts &texts) : texts_(texts) {}
  virtual ~ElementPart() = default;
  // A record for the kind's states, its arrays empty.
  virtual std::unique_ptr<kind_buffers> record() const = 0;
  virtual Read read(int handle, int state, kind_buffers &record) const = 0;
  // The units the record's lines come in (1 for a kind printed whole), and the lines of units
  // begin..end-1.
  virtual size_t units(const kind_buffers &record) const = 0;
  virtual void print(Lines &out, const kind_buffers &record, size_t begin, size_t end) const = 0;

 protected:
  ElementTexts texts_;
};

// The units of a kind printed whole.
template <class Record>
size_t one_unit(const Record &) {
  return 1;
}

// A kind printed whole has PrintState(out, texts, record); one printed in parts has
// UnitsState(record) and PrintState(out, texts, record, begin, end).
template <class Record, Read (*ReadState)(int, int, const ElementTexts &, Record &),
          auto PrintState, size_t (*UnitsState)(const Record &) = one_unit<Record>>
class ElementPartOf final : public ElementPart {
 public:
  using ElementPart::ElementPart;
  std::unique_ptr<kind_buffers> record() const override { return std::make_unique<Record>(); }
  Read read(int handle, int state, kind_buffers &record) const override {
    return ReadState(handle, state, texts_, static_cast<Record &>(record));
  }
  size_t units(const kind_buffers &record) const override {
    return UnitsState(static_cast<const Record &>(record));
  }
  void print(Lines &out, const kind_buffers &record, size_t begin, size_t end) const override {
    if constexpr (std::is_invocable_v<decltype(PrintState), Lines &, const ElementTexts &,
                                      const Record &, size_t, size_t>)
      PrintState(out, texts_, static_cast<const Record &>(record), begin, end);
    else
      PrintState(out, texts_, static_cast<const Record &>(record));
  }
};

// One element kind: its directory and how its part is made, with the kind's metadata directory
// (without one, the kind directory) as the current directory and the file's output flags,
// which every kind's metadata may update.
struct ElementKind {
  const char *dir;  // "/elout/solid"
  std::unique_ptr<ElementPart> (*make)(int handle, OutputFlags &flags);
};

// The usual part: the kind's texts (the state names, with_system the system label too; without
// with_names none) and its steps (UnitsState: see ElementPartOf).
template <class Record, auto ReadState, auto PrintState, bool with_names = true,
          bool with_system = false, size_t (*UnitsState)(const Record &) = one_unit<Record>>
std::unique_ptr<ElementPart> make_element_part(int handle, OutputFlags &) {
  ElementTexts texts;
  if (with_names) texts.read(handle, with_system);
  return std::make_unique<ElementPartOf<Record, ReadState, PrintState, UnitsState>>(texts);
}

// The kinds that share one place in every state and one legend call, in order of preference.
using KindGroup = std::span<const ElementKind>;

// An element-result file of the kind list: its groups in the order of writing within a state.
template <const std::span<const KindGroup> &groups>
struct ElementFile;

namespace element_detail {

// A kind of the file as the engine sees it: present or not, and its part.
struct KindSlot {
  // Where the kind's texts (state names, title, legend) are read: its metadata directory, or,
  // for a kind directory without one, the kind directory itself, which holds none of them.
  std::string texts;
  bool present = false;
  std::unique_ptr<ElementPart> part;  // made for a present kind
};

struct Setup {
  std::vector<std::vector<KindSlot>> slots;  // by group, by rank
  std::string title_dir;
  OutputFlags flags;  // read by every element kind's metadata, in the order of the groups
  int64_t states = INT64_MAX;  // until no kind is active
};

struct Walk {
  std::vector<std::vector<char>> active;  // by group, by rank: the kind still writes
};

struct State {
  std::vector<std::vector<std::unique_ptr<kind_buffers>>> records;  // by group, by rank
  struct Printed {
    size_t group, rank;
  };
  std::vector<Printed> printed;  // the kinds with lines in this pass, in order
};

const char *find(Translation &run, std::span<const KindGroup> groups, Setup &setup);
Lines *setup(Translation &run, Setup &setup);
Read read(const Reading &at, const Setup &setup, Walk &walk, State &state);
// A state's units: those of its kinds with lines, one after the other.
size_t units(const Setup &setup, const State &state);
void print(Lines &out, const Setup &setup, const State &state, size_t begin, size_t end);

}  // namespace element_detail

template <const std::span<const KindGroup> &groups>
struct ElementFile {
  using Setup = element_detail::Setup;
  using Walk = element_detail::Walk;
  using State = element_detail::State;
  static const char *find(Translation &run, Setup &setup) {
    return element_detail::find(run, groups, setup);
  }
  static Lines *setup(Translation &run, Setup &setup) { return element_detail::setup(run, setup); }
  // Each kind enters its own state directory.
  static bool enter_state(int, const Setup &, int64_t) { return true; }
  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
    return element_detail::read(at, setup, walk, state);
  }
  static size_t units(const Setup &setup, const State &state) {
    return element_detail::units(setup, state);
  }
  static void print(Lines &out, const Setup &setup, const State &state, size_t begin,
                    size_t end) {
    element_detail::print(out, setup, state, begin, end);
  }
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_FAMILIES_ELEMENT_FILE_H
