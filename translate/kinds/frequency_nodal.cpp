// frequency_nodal.cpp -- the nodal results of the frequency-domain analyses:
// translate_nodout_psd (random vibration: displacement, velocity and acceleration per output
// frequency), translate_nodout_ssd (steady-state dynamics: amplitude and phase angle per output
// frequency) and translate_nodout_spcm (response spectrum: one block). All three print the same
// nine columns per node: x, y, z displacement, x, y, z velocity, x, y, z acceleration.
#include <array>
#include <cstdint>
#include <string>

#include "translate/families/frequency_file.h"
#include "translate/kind.h"
#include "translate/read_values.h"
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
  nodes.ready = read_value(handle, "n_node", nodes.count) &&
                read_array(handle, "uid", nodes.count, nodes.ids);
}

void column_heads(Lines &out) {
  out.print(
      " nodal point      x-disp      y-disp      z-disp       "
      "x-vel       y-vel       z-vel      x-accl      y-accl      "
      "z-accl\n");
}

// A nine-value record holds x disp, x vel, x accl, y disp, ... z accl; the columns take them
// in the order of the column heads.
void record_columns(Lines &out, const float *r) {
  out.print("%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", r[0], r[3], r[6], r[1],
            r[4], r[7], r[2], r[5], r[8]);
}

// The value arrays of one frequency state, each of `per_node` values per node.
using StateArrays = std::array<ArrayBuffer<float>, 3>;

// psd: the x, y, z triples of "displacement", "velocity" and "acceleration".
void psd_node(Lines &out, int32_t id, const StateArrays &a, size_t k) {
  const float *d = a[0].data() + 3 * k, *v = a[1].data() + 3 * k, *c = a[2].data() + 3 * k;
  out.print("%10d- %12.4E%12.4E%12.4E", id, d[0], d[1], d[2]);
  out.print("%12.4E%12.4E%12.4E", v[0], v[1], v[2]);
  out.print("%12.4E%12.4E%12.4E\n", c[0], c[1], c[2]);
}

// ssd: the nine-value records of "amplitude" and "angle".
void ssd_node(Lines &out, int32_t id, const StateArrays &a, size_t k) {
  out.print("%10d-\n", id);
  out.print(" amplitude  ");
  record_columns(out, a[0].data() + 9 * k);
  out.print(" angle      ");
  record_columns(out, a[1].data() + 9 * k);
}

// A nodal file with one state per output frequency: what its metadata and states hold and the
// lines of a node.
struct NodalLayout {
  const char *frequencies;  // the metadata's frequency count
  FormatString<> heading;
  std::array<const char *, 3> arrays;  // the state's value arrays; null: not used
  int per_node;                        // values per node in each array
  void (*node)(Lines &, int32_t id, const StateArrays &, size_t k);
};

constexpr NodalLayout kPsd = {"nfreq_psd",
                              " R a n d o m   V i b r a t i o n\n\n",
                              {"displacement", "velocity", "acceleration"},
                              3,
                              psd_node};

constexpr NodalLayout kSsd = {"nfreq_ssd",
                              " S t e a d y   S t a t e   D y n a m i c s\n\n",
                              {"amplitude", "angle", nullptr},
                              9,
                              ssd_node};

template <const NodalLayout &layout>
struct NodalSpectrum {
  struct Setup {
    Nodes nodes;
    int64_t states = 0;  // the metadata's frequency count
  };
  struct State {
    float frequency;
    StateArrays arrays;
  };

  static const char *find(Translation &run, Setup &) {
    return run.enter(run.kind().dir) ? run.kind().progress : nullptr;
  }

  static Lines *setup(Translation &run, Setup &setup) {
    const std::string metadata = std::string(run.kind().dir) + "/metadata";
    int32_t frequencies = 0;
    if (enter_directory(run.handle(), metadata.c_str())) {
      read_nodes(run.handle(), setup.nodes);
      read_value(run.handle(), layout.frequencies, frequencies);
    }
    setup.states = frequencies;
    return open_spectrum_file(run, run.kind().files, metadata.c_str(), layout.heading);
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    if (!setup.nodes.ready || !read_value(at.handle, "frequency", state.frequency))
      return Read::failed;
    const int64_t values = element_values(setup.nodes.count, layout.per_node);
    for (size_t a = 0; a < state.arrays.size(); ++a)
      if (layout.arrays[a] && !read_array(at.handle, layout.arrays[a], values, state.arrays[a]))
        return Read::failed;
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    out.print("\n nodal print out for frequency = %12.5E\n\n", state.frequency);
    column_heads(out);
    for (size_t k = 0; k < static_cast<size_t>(setup.nodes.count); ++k)
      layout.node(out, setup.nodes.ids[k], state.arrays, k);
  }
};

// The response spectrum: one block, whose one record per node lies in the kind directory.
struct NodalResponse {
  struct Setup {
    Nodes nodes;
    int64_t states = 1;
  };
  struct State {
    ArrayBuffer<float> vad;
  };

  static const char *find(Translation &run, Setup &setup) {
    if (!run.enter(run.kind().dir)) return nullptr;
    read_nodes(run.handle(), setup.nodes);
    return run.kind().progress;
  }

  static Lines *setup(Translation &run, Setup &) {
    return open_spectrum_file(run, run.kind().files, "/nodout_spcm/metadata",
                              " R e s p o n s e  S p e c t r u m\n\n");
  }

  // The block is its kind directory.
  static bool enter_state(int, const Setup &, int64_t) { return true; }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    PathIn kind_dir(kind_info(KindRow::nodout_spcm).dir);
    return setup.nodes.ready && read_array(at.handle, kind_dir["vad"],
                                           element_values(setup.nodes.count, 9), state.vad)
               ? Read::complete
               : Read::failed;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    out.print("\n nodal print out\n\n");
    column_heads(out);
    for (size_t k = 0; k < static_cast<size_t>(setup.nodes.count); ++k) {
      out.print("%10d- ", setup.nodes.ids[k]);
      record_columns(out, state.vad.data() + 9 * k);
    }
  }
};

}  // namespace

void translate_nodout_psd(Run &run, int handle) {
  translate_kind<NodalSpectrum<kPsd>, KindRow::nodout_psd>(run, handle);
}

void translate_nodout_ssd(Run &run, int handle) {
  translate_kind<NodalSpectrum<kSsd>, KindRow::nodout_ssd>(run, handle);
}

void translate_nodout_spcm(Run &run, int handle) {
  translate_kind<NodalResponse, KindRow::nodout_spcm>(run, handle);
}

}  // namespace m2t
