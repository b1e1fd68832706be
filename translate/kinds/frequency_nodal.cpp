// frequency_nodal.cpp -- the nodal results of the frequency-domain analyses:
// translate_nodout_psd (random vibration: displacement, velocity and acceleration per output
// frequency), translate_nodout_ssd (steady-state dynamics: amplitude and phase angle per output
// frequency) and translate_nodout_spcm (response spectrum: one block). All three print the same
// nine columns per node: x, y, z displacement, x, y, z velocity, x, y, z acceleration.
#include <array>
#include <cstdint>

#include "translate/frequency_states.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The node ids of the current directory. ready: "n_node" and all its "uid" values were read;
// without them no node line can be written.
struct Nodes {
  bool ready = false;
  int32_t count = 0;
  ArrayBuffer<int32_t> ids;
};

void read_nodes(int handle, Nodes &nodes) {
  nodes.ready =
      read_value(handle, "n_node", nodes.count) && read_array(handle, "uid", nodes.count, nodes.ids);
}

void column_heads(OutputFile &out) {
  out.print(
      " nodal point      x-disp      y-disp      z-disp       "
      "x-vel       y-vel       z-vel      x-accl      y-accl      "
      "z-accl\n");
}

// A nine-value record holds x disp, x vel, x accl, y disp, ... z accl; the columns take them
// in the order of the column heads.
void record_columns(OutputFile &out, const float *r) {
  out.print("%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", r[0], r[3], r[6], r[1],
            r[4], r[7], r[2], r[5], r[8]);
}

// The value arrays of one frequency state, each of `per_node` values per node.
using StateArrays = std::array<ArrayBuffer<float>, 3>;

// psd: the x, y, z triples of "displacement", "velocity" and "acceleration".
void psd_node(OutputFile &out, int32_t id, const StateArrays &a, size_t k) {
  const float *d = a[0].data() + 3 * k, *v = a[1].data() + 3 * k, *c = a[2].data() + 3 * k;
  out.print("%10d- %12.4E%12.4E%12.4E", id, d[0], d[1], d[2]);
  out.print("%12.4E%12.4E%12.4E", v[0], v[1], v[2]);
  out.print("%12.4E%12.4E%12.4E\n", c[0], c[1], c[2]);
}

// ssd: the nine-value records of "amplitude" and "angle".
void ssd_node(OutputFile &out, int32_t id, const StateArrays &a, size_t k) {
  out.print("%10d-\n", id);
  out.print(" amplitude  ");
  record_columns(out, a[0].data() + 9 * k);
  out.print(" angle      ");
  record_columns(out, a[1].data() + 9 * k);
}

// A nodal file with one state per output frequency.
struct NodalSpectrum {
  const char *kind_dir;
  const char *progress_line;
  const char *metadata_dir;
  const char *frequencies;  // the metadata's frequency count
  const char *file_name;
  FormatString<> heading;
  std::array<const char *, 3> arrays;  // the state's value arrays; null: not used
  int per_node;                        // values per node in each array
  void (*node)(OutputFile &, int32_t id, const StateArrays &, size_t k);
};

constexpr NodalSpectrum kPsd = {"/nodout_psd",
                                "Extracting NODOUT_PSD data",
                                "/nodout_psd/metadata",
                                "nfreq_psd",
                                "nodout_psd",
                                " R a n d o m   V i b r a t i o n\n\n",
                                {"displacement", "velocity", "acceleration"},
                                3,
                                psd_node};

constexpr NodalSpectrum kSsd = {"/nodout_ssd",
                                "Extracting NODOUT_SSD data",
                                "/nodout_ssd/metadata",
                                "nfreq_ssd",
                                "nodout_ssd",
                                " S t e a d y   S t a t e   D y n a m i c s\n\n",
                                {"amplitude", "angle", nullptr},
                                9,
                                ssd_node};

int translate_nodal_spectrum(int handle, const NodalSpectrum &kind) {
  FrequencyRun run(handle, kind.kind_dir, kind.progress_line);
  if (!run.found()) return 0;
  Nodes nodes;
  int32_t frequencies = 0;
  if (enter_directory(handle, kind.metadata_dir)) {
    read_nodes(handle, nodes);
    read_value(handle, kind.frequencies, frequencies);
  }
  OutputFile *out = run.open(kind.file_name, kind.metadata_dir, kind.heading);
  if (!out) return 0;

  float frequency;
  StateArrays arrays;
  const int64_t values = element_values(nodes.count, kind.per_node);
  run.states(frequencies, [&](int64_t s) {
    if (!nodes.ready || !run.enter_state(kind.kind_dir, s) ||
        !read_value(handle, "frequency", frequency))
      return false;
    for (size_t a = 0; a < arrays.size(); ++a)
      if (kind.arrays[a] && !read_array(handle, kind.arrays[a], values, arrays[a])) return false;
    out->print("\n nodal print out for frequency = %12.5E\n\n", frequency);
    column_heads(*out);
    for (size_t k = 0; k < static_cast<size_t>(nodes.count); ++k)
      kind.node(*out, nodes.ids[k], arrays, k);
    return true;
  });
  return 0;
}

}  // namespace

int translate_nodout_psd(int handle) { return translate_nodal_spectrum(handle, kPsd); }

int translate_nodout_ssd(int handle) { return translate_nodal_spectrum(handle, kSsd); }

int translate_nodout_spcm(int handle) {
  FrequencyRun run(handle, "/nodout_spcm", "Extracting NODOUT_SPCM data");
  if (!run.found()) return 0;
  // The response spectrum's one record per node lies in the kind directory itself.
  Nodes nodes;
  ArrayBuffer<float> vad;
  read_nodes(handle, nodes);
  const bool ready = nodes.ready && read_array(handle, "vad", element_values(nodes.count, 9), vad);
  OutputFile *out =
      run.open("nodout_spcm", "/nodout_spcm/metadata", " R e s p o n s e  S p e c t r u m\n\n");
  if (!out || !ready) return 0;

  out->print("\n nodal print out\n\n");
  column_heads(*out);
  for (size_t k = 0; k < static_cast<size_t>(nodes.count); ++k) {
    out->print("%10d- ", nodes.ids[k]);
    record_columns(*out, vad.data() + 9 * k);
  }
  run.single_state_written();
  return 0;
}

}  // namespace m2t
