// particle_gas.cpp -- translate_abstat_cpm and translate_pgstat: the statistics of particle
// airbags (/abstat_cpm) and of general particle sets (/pg_stat). One kind of the contract under
// two sets of file names writes up to four files: the bag statistics, the chambers (when the
// metadata lists chambers), the particle parts, and the species of the parts of type 3 or more.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "translate/kind.h"
#include "translate/kinds/airbags_rows.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"
#include "translate/titled_file.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The files a kind writes (its row lists them too): the bag statistics, the chambers, the
// particle parts and their species.
struct GasFiles {
  const char *main;
  const char *chamber;
  const char *part;
  const char *species;
};

constexpr GasFiles kAbstatCpm = {"abstat_cpm", "abstat_chamber", "partgas_partdata_p.txt",
                                 "partgas_partdata_sp.txt"};
constexpr GasFiles kPgStat = {"pg_stat", "pgstat_chamber", "pg_partdata_p.txt",
                              "pg_partdata_sp.txt"};

// The per-part values of a state's bag_data directory, in column order.
constexpr std::array<const char *, 8> kPartValues = {
    "pressure", "por_leak", "vent_leak", "area_tot", "area_unblocked", "temperature", "pres+",
    "pres-"};
constexpr size_t kTemperature = 5;

// Reads an integer per bag; a count that cannot be read is 0 for every bag, a negative one 0.
void read_counts(int handle, const char *name, int64_t n, ArrayBuffer<int32_t> &counts) {
  if (!read_array(handle, name, n, counts)) {
    counts.resize(static_cast<size_t>(n));
    std::fill(counts.begin(), counts.end(), 0);
  }
  for (int32_t &k : counts) k = std::max(k, 0);
}

// The bags with their particle parts and species, from the metadata.
struct Bags {
  ArrayBuffer<int32_t> ids, nspec, nparts;  // per bag
  ArrayBuffer<int32_t> pid, ptype;          // per particle part, bag after bag
  int64_t parts = 0;                        // the number of particle parts
  int64_t species_values = 0;               // the species values of a state
  bool parts_numbered = false;              // "pid" and "ptype" were read

  void read(int handle, int64_t n) {
    read_ids_or_number(handle, n, ids);
    read_counts(handle, "nspec", n, nspec);
    read_counts(handle, "nparts", n, nparts);
    for (size_t i = 0; i < nparts.size(); ++i) {
      parts += nparts[i];
      species_values += (int64_t{nspec[i]} + 1) * nparts[i];
    }
    parts_numbered = read_array(handle, "pid", parts, pid) &&
                     read_array(handle, "ptype", parts, ptype);
  }

  bool has_species(size_t bag) const { return nspec[bag] > 0 && nparts[bag] > 0; }

  // The number of particle parts of type 3 or more in bags with species.
  int64_t species_parts() const {
    if (!parts_numbered) return 0;
    int64_t count = 0;
    size_t first = 0;
    for (size_t i = 0; i < nparts.size(); first += static_cast<size_t>(nparts[i++]))
      if (has_species(i))
        count += std::count_if(ptype.begin() + first, ptype.begin() + first + nparts[i],
                               [](int32_t t) { return t >= 3; });
    return count;
  }
};

// The chambers: their rows come in chamber-number order, each labelled with the user number of
// the position that lists it.
struct Chambers {
  int64_t count = 0;  // c, from the first state
  struct Row {
    int32_t label;
    size_t index;
  };
  std::vector<Row> order;

  void read(int handle) {
    count = std::max<int64_t>(variable_length(handle, "../d000001/chamber_data/volume"), 0);
    ArrayBuffer<int32_t> iid, uid;
    const int64_t k = variable_length(handle, "chamber_iid");
    if (!read_array(handle, "chamber_iid", k, iid) || !read_array(handle, "chamber_uid", k, uid))
      return;
    // Positions 0 to c-1 that name a chamber 1 to c; a stable sort keeps positions in order
    // within a chamber.
    for (size_t j = 0; j < iid.size() && j < static_cast<size_t>(count); ++j)
      if (iid[j] >= 1 && iid[j] <= count)
        order.push_back({uid[j], static_cast<size_t>(iid[j] - 1)});
    std::stable_sort(order.begin(), order.end(),
                     [](const Row &a, const Row &b) { return a.index < b.index; });
  }
};

// Opens a file beside the main one, without its open message, with the title lines, the legend
// and a column header; null when it cannot be opened.
Lines *open_beside(Translation &run, const char *file_name, const char *header) {
  Lines *file = open_titled(run, file_name, Announce::silent);
  if (file) file->print_cold("%s", header);
  return file;
}

// The files of the states' lines: the bag rows', and those of the chambers, the parts and the
// species where they opened.
struct GasLines {
  Lines *bags = nullptr, *chamber = nullptr, *part = nullptr, *species = nullptr;
  explicit operator bool() const { return bags != nullptr; }
};

// The contract of kind.h for both kinds, over the files of GasLines.
template <const GasFiles &files>
struct ParticleGas {
  struct Setup {
    int64_t bags;  // from the first state
    Bags gas;
    bool with_chambers;
    Chambers chambers;
    GasLines lines;  // the files setup opened: species rows are read only when theirs is open
  };
  struct State {
    float time;
    BagRows bag_rows{{}, "   reaction\n"};
    bool bag_data;    // the state has its bag_data directory: the part files have the state
    bool parts_read;  // the part and species rows are printed
    std::array<ArrayBuffer<float>, kPartValues.size()> part_values;
    bool species_read;
    ArrayBuffer<float> nt_species;
    bool chambers_read;
    BagRows chamber_rows{{"transE"}, "   reaction         Trans E\n"};
  };

  // Everything is sized by the first state; without it there is nothing to write.
  static const char *find(Translation &run, Setup &setup) {
    const int handle = run.handle();
    if (!run.enter((std::string(run.kind().dir) + "/metadata").c_str())) return nullptr;
    setup.bags = variable_length(handle, "../d000001/volume");
    if (setup.bags < 0) return nullptr;
    setup.with_chambers = variable_length(handle, "nbag_chamber") > 0;
    if (setup.with_chambers) setup.chambers.read(handle);
    setup.gas.read(handle, setup.bags);
    return run.kind().progress;
  }

  static GasLines setup(Translation &run, Setup &setup) {
    GasLines out;
    out.bags = open_titled(run, files.main);
    if (!out.bags) return out;
    if (setup.with_chambers) out.chamber = open_titled(run, files.chamber);
    out.part = open_beside(run, files.part,
                           "        time\n PART ID    pressure    por_leak   vent_leak   "
                           "part_area  unblk_area temperature\n            press s+    press "
                           "s-\n\n");
    if (setup.gas.species_parts() != 0)
      out.species = open_beside(run, files.species, "        time\n PART ID    dmout/dt\n\n");
    setup.lines = out;
    return out;
  }

  // A state without its bag_data directory, or with chambers and without their values, ends the
  // walk after the rows read before. A per-part value missing from the state leaves out the
  // part and species rows of that state.
  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int handle = at.handle;
    const Bags &gas = setup.gas;
    if (!read_value(handle, "time", state.time) || !state.bag_rows.read(handle, setup.bags))
      return Read::failed;
    state.bag_data = enter_directory(handle, "bag_data");
    if (!state.bag_data) return Read::partial;
    state.parts_read = gas.parts_numbered;
    for (size_t k = 0; k < kPartValues.size() && state.parts_read; ++k)
      state.parts_read = read_array(handle, kPartValues[k], gas.parts, state.part_values[k]);
    state.species_read = setup.lines.species && state.parts_read &&
                         read_array(handle, "nt_species", gas.species_values, state.nt_species);
    state.chambers_read = setup.with_chambers && enter_directory(handle, "../chamber_data") &&
                          state.chamber_rows.read(handle, setup.chambers.count);
    return setup.with_chambers && !state.chambers_read ? Read::partial : Read::complete;
  }

  static void print(const GasLines &out, const Setup &setup, const State &state) {
    const Bags &gas = setup.gas;
    state.bag_rows.header(*out.bags);
    for (size_t i = 0; i < gas.ids.size(); ++i)
      state.bag_rows.row(*out.bags, state.time, gas.ids[i], i);
    if (!state.bag_data) return;
    if (out.part) part_rows(*out.part, gas, state);
    if (out.species) species_rows(*out.species, gas, state);
    if (out.chamber && state.chambers_read) {
      state.chamber_rows.header(*out.chamber);
      for (const Chambers::Row &r : setup.chambers.order)
        state.chamber_rows.row(*out.chamber, state.time, r.label, r.index);
    }
  }

 private:
  static void part_rows(Lines &part, const Bags &gas, const State &state) {
    part.print("%12.4E\n", state.time);
    if (!state.parts_read) return;
    const auto &v = state.part_values;
    for (size_t j = 0; j < gas.pid.size(); ++j)
      part.print("%8d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n        %12.4E%12.4E\n", gas.pid[j],
                 v[0][j], v[1][j], v[2][j], v[3][j], v[4][j], v[5][j], v[6][j], v[7][j]);
  }

  // Every part of type 3 or more of a bag with species lists that bag's species values; a bag
  // whose values lie beyond those read lists nothing.
  static void species_rows(Lines &species, const Bags &gas, const State &state) {
    species.print("%12.4E\n", state.time);
    if (!state.species_read) return;
    const ArrayBuffer<float> &nt_species = state.nt_species;
    size_t first_part = 0, first_value = 0;
    for (size_t i = 0; i < gas.nparts.size(); ++i) {
      const size_t parts = static_cast<size_t>(gas.nparts[i]);
      const size_t values = static_cast<size_t>(gas.nspec[i]) + 1;
      if (gas.has_species(i) && first_value + values <= nt_species.size()) {
        for (size_t j = first_part; j < first_part + parts; ++j) {
          if (gas.ptype[j] < 3) continue;
          species.print("%8d%12.4E", gas.pid[j], state.part_values[kTemperature][j]);
          for (size_t s = first_value; s < first_value + values; ++s)
            species.print("%12.4E", nt_species[s]);
          species.print("\n");
        }
      }
      first_part += parts;
      first_value += values;
    }
  }
};

}  // namespace

void translate_abstat_cpm(Run &run, int handle) {
  translate_kind<ParticleGas<kAbstatCpm>, KindRow::abstat_cpm>(run, handle);
}
void translate_pgstat(Run &run, int handle) {
  translate_kind<ParticleGas<kPgStat>, KindRow::pg_stat>(run, handle);
}

}  // namespace m2t
