// frequency_elements.h -- the engine of the frequency-domain element files (elout_ssd,
// elout_psd, elout_spcm): their four element kinds, each a subdirectory of the file's directory
// with its own metadata and states, read in the order solid, thickshell, beam, shell; and their
// rows of blank-separated values. How to add an element file to the family: at ElementSpectrumFile.
#ifndef M2T_TRANSLATE_FAMILIES_FREQUENCY_ELEMENTS_H
#define M2T_TRANSLATE_FAMILIES_FREQUENCY_ELEMENTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "translate/families/frequency_file.h"
#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"

namespace m2t {

// The element kinds of a frequency-domain element file, in the order they are read.
enum SpectrumKind { kSolid, kThickShell, kBeam, kShell, kElementKinds };

// One element kind found in the file's directory, with its metadata.
struct ElementGroup {
  SpectrumKind kind = kSolid;
  std::string dir;           // "/elout_ssd/solid", ...
  bool ready = false;        // the element count, the integration points and the ids were read
  int32_t elements = 0;      // n
  int32_t points = 0;        // m, integration points per element (thick shells and shells)
  int32_t values = 0;        // values per element of the kind's records, where it has a count
  int32_t frequencies = 0;   // frequency states, where the file has them
  ArrayBuffer<int32_t> ids;  // n element ids

  // Thick shells and shells have records per integration point.
  bool layered() const { return kind == kThickShell || kind == kShell; }
  // The element index range.
  size_t size() const { return static_cast<size_t>(elements); }
};

// The metadata names of one file's element kinds.
struct GroupMetadata {
  const char *values[kElementKinds];  // per kind: values per element; null: not read
  const char *frequencies;            // the frequency count; null: not read
  bool in_kind_dir;                   // read from the kind directory instead of its metadata
};

// The kinds present below root, in order, with their metadata read. A kind whose metadata
// directory is missing is present but not ready. Counts that cannot be read are 0.
std::vector<ElementGroup> read_element_groups(int handle, const char *root,
                                              const GroupMetadata &names);

// The title directory of an element file: the last present kind's metadata directory.
std::string title_dir(const std::vector<ElementGroup> &groups);

// An element file of the frequency family, one kind of the contract (kind.h): its element kinds
// are found below the row's directory, and each state holds a record of every kind, read from
// the kind's own state directory in the order solid, thickshell, beam, shell. A kind not ready,
// a missing state directory or a kind's read that fails ends the walk; what the kinds before it
// (and, for partial, the kind itself) read is printed.
//
// How to add an element file of this family: its row in kinds.def (number) and a Spectrum type
// with
//
//   static constexpr GroupMetadata metadata;      // the metadata names of its kinds
//   static constexpr const char *heading;         // after the title and the legend
//   static constexpr bool single = false;         // one block instead of a state per frequency
//   struct Records { ... };                       // one kind's values of one state
//   static Read read(int handle, const ElementGroup &group, Records &records);
//   static void print(Lines &out, const ElementGroup &group, const Records &records);
//
// read runs in the kind's state directory (with single, in the kind directory).
template <class Spectrum>
struct ElementSpectrumFile {
  struct Setup {
    std::vector<ElementGroup> groups;
    int64_t states = 0;  // the last kind's frequency count, or the one block
  };
  struct State {
    std::vector<typename Spectrum::Records> records;  // by kind
    size_t printed = 0;  // the kinds with lines in this state
    StatePath path;
  };

  static const char *find(Translation &run, Setup &) {
    return run.enter(run.kind().dir) ? run.kind().progress : nullptr;
  }

  static Lines *setup(Translation &run, Setup &setup) {
    setup.groups = read_element_groups(run.handle(), run.kind().dir, Spectrum::metadata);
    if (setup.groups.empty()) return nullptr;
    setup.states = Spectrum::single ? 1 : setup.groups.back().frequencies;
    return open_spectrum_file(run, run.kind().files, title_dir(setup.groups).c_str(),
                              Spectrum::heading);
  }

  // Each kind's state directory is entered by read.
  static bool enter_state(int, const Setup &, int64_t) { return true; }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    state.records.resize(setup.groups.size());
    state.printed = 0;
    for (const ElementGroup &group : setup.groups) {
      const char *dir = Spectrum::single ? group.dir.c_str()
                                         : state.path.of(group.dir.c_str(), at.state.number);
      if (!group.ready || !enter_directory(at.handle, dir))
        return state.printed > 0 ? Read::partial : Read::failed;
      const Read kind = Spectrum::read(at.handle, group, state.records[state.printed]);
      if (kind != Read::failed) ++state.printed;
      if (kind != Read::complete) return state.printed > 0 ? Read::partial : Read::failed;
    }
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    for (size_t g = 0; g < state.printed; ++g)
      Spectrum::print(out, setup.groups[g], state.records[g]);
  }
};

// count values (at least 1) of twelve columns, "%12.4E", one blank between two; the caller
// writes what comes before and ends the line.
inline void spaced_values(Lines &out, const float *v, int count) {
  out.print("%12.4E", v[0]);
  for (int i = 1; i < count; ++i) out.print(" %12.4E", v[i]);
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_FAMILIES_FREQUENCY_ELEMENTS_H
