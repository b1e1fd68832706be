// frequency_elements.h -- what the frequency-domain element files (elout_ssd, elout_psd,
// elout_spcm) share: their four element kinds, each a subdirectory of the file's directory with
// its own metadata and states, read in the order solid, thickshell, beam, shell; and their rows
// of blank-separated values.
#ifndef M2T_TRANSLATE_KINDS_FREQUENCY_ELEMENTS_H
#define M2T_TRANSLATE_KINDS_FREQUENCY_ELEMENTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "translate/frequency_states.h"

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

// An element file with one state per frequency.
struct ElementSpectrum {
  const char *root;  // "/elout_ssd"
  const char *progress_line;
  const char *file_name;
  FormatString<> heading;
  GroupMetadata metadata;
};

// The run of an element file with frequency states: finds its kinds (none: no file), opens the
// file with its title, legend and heading, and walks the frequency states 1 .. the last kind's
// frequency count; in each, enters every kind's state directory in turn and calls
// write_kind(handle, out, group, records) there, with one Records for the whole run. A kind not
// ready, a missing state directory or a write_kind that returns false ends the walk; a state is
// counted when all kinds were written.
template <class Records>
int translate_element_spectrum(int handle, const ElementSpectrum &file,
                               bool (*write_kind)(int, OutputFile &, const ElementGroup &,
                                                  Records &)) {
  FrequencyRun run(handle, file.root, file.progress_line);
  if (!run.found()) return 0;
  std::vector<ElementGroup> groups = read_element_groups(handle, file.root, file.metadata);
  if (groups.empty()) return 0;
  OutputFile *out = run.open(file.file_name, title_dir(groups).c_str(), file.heading);
  if (!out) return 0;
  Records records;
  run.states(groups.back().frequencies, [&](int64_t s) {
    for (const ElementGroup &group : groups)
      if (!group.ready || !run.enter_state(group.dir.c_str(), s) ||
          !write_kind(handle, *out, group, records))
        return false;
    return true;
  });
  return 0;
}

// count values (at least 1) of twelve columns, "%12.4E", one blank between two; the caller
// writes what comes before and ends the line.
inline void spaced_values(OutputFile &out, const float *v, int count) {
  out.print("%12.4E", v[0]);
  for (int i = 1; i < count; ++i) out.print(" %12.4E", v[i]);
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_FREQUENCY_ELEMENTS_H
