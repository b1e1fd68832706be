// particle_gas.cpp -- translate_abstat_cpm and translate_pgstat: the statistics of particle
// airbags (/abstat_cpm) and of general particle sets (/pg_stat). One translator under two sets of
// names writes up to four files: the bag statistics, the chambers (when the metadata lists
// chambers), the particle parts, and the species of the parts of type 3 or more.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "translate/kinds/airbags_rows.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// What differs between the two kinds.
struct ParticleGasNames {
  const char *kind_dir;
  const char *metadata_dir;
  const char *progress;
  const char *main_file;
  const char *chamber_file;
  const char *part_file;
  const char *species_file;
};

constexpr ParticleGasNames kAbstatCpm = {
    "/abstat_cpm",          "/abstat_cpm/metadata",      "Extracting PARTICLE ABSTAT_CPM data",
    "abstat_cpm",           "abstat_chamber",            "partgas_partdata_p.txt",
    "partgas_partdata_sp.txt"};
constexpr ParticleGasNames kPgStat = {
    "/pg_stat",    "/pg_stat/metadata",  "Extracting PARTICLE GENERAL PG_STAT data",
    "pg_stat",     "pgstat_chamber",     "pg_partdata_p.txt",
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

// One run over the states of a kind, writing to the files that opened.
class ParticleGas {
 public:
  ParticleGas(int handle, int64_t n, const Bags &bags, const Chambers *chambers)
      : h_(handle), n_(n), bags_(bags), chambers_(chambers) {}

  OutputFile *main = nullptr, *chamber = nullptr, *part = nullptr, *species = nullptr;
  bool with_species = false;

  // Writes the current state; false when it ends the walk.
  bool write_state() {
    float time;
    if (!read_value(h_, "time", time) || !bag_rows_.read(h_, n_)) return false;
    bag_rows_.header(*main);
    for (size_t i = 0; i < bags_.ids.size(); ++i) bag_rows_.row(*main, time, bags_.ids[i], i);

    if (!enter_directory(h_, "bag_data")) return false;
    // A per-part value missing from the state leaves out the part and species rows of that state.
    bool parts_read = bags_.parts_numbered;
    for (size_t k = 0; k < kPartValues.size() && parts_read; ++k)
      parts_read = read_array(h_, kPartValues[k], bags_.parts, part_values_[k]);
    if (part) part_rows(time, parts_read);
    if (with_species && species) species_rows(time, parts_read);

    return !chambers_ || chamber_rows(time);
  }

 private:
  void part_rows(float time, bool parts_read) {
    part->print("%12.4E\n", time);
    if (!parts_read) return;
    const auto &v = part_values_;
    for (size_t j = 0; j < bags_.pid.size(); ++j)
      part->print("%8d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n        %12.4E%12.4E\n", bags_.pid[j],
                  v[0][j], v[1][j], v[2][j], v[3][j], v[4][j], v[5][j], v[6][j], v[7][j]);
  }

  // Every part of type 3 or more of a bag with species lists that bag's species values; a bag
  // whose values lie beyond those read lists nothing.
  void species_rows(float time, bool parts_read) {
    const bool read = parts_read && read_array(h_, "nt_species", bags_.species_values, nt_species_);
    species->print("%12.4E\n", time);
    if (!read) return;
    size_t first_part = 0, first_value = 0;
    for (size_t i = 0; i < bags_.nparts.size(); ++i) {
      const size_t parts = static_cast<size_t>(bags_.nparts[i]);
      const size_t values = static_cast<size_t>(bags_.nspec[i]) + 1;
      if (bags_.has_species(i) && first_value + values <= nt_species_.size()) {
        for (size_t j = first_part; j < first_part + parts; ++j) {
          if (bags_.ptype[j] < 3) continue;
          species->print("%8d%12.4E", bags_.pid[j], part_values_[kTemperature][j]);
          for (size_t s = first_value; s < first_value + values; ++s)
            species->print("%12.4E", nt_species_[s]);
          species->print("\n");
        }
      }
      first_part += parts;
      first_value += values;
    }
  }

  bool chamber_rows(float time) {
    if (!enter_directory(h_, "../chamber_data") || !chamber_rows_.read(h_, chambers_->count))
      return false;
    if (!chamber) return true;
    chamber_rows_.header(*chamber);
    for (const Chambers::Row &r : chambers_->order)
      chamber_rows_.row(*chamber, time, r.label, r.index);
    return true;
  }

  int h_;
  int64_t n_;
  const Bags &bags_;
  const Chambers *chambers_;
  BagRows bag_rows_{{}, "   reaction\n"};
  BagRows chamber_rows_{{"transE"}, "   reaction         Trans E\n"};
  std::array<ArrayBuffer<float>, kPartValues.size()> part_values_;
  ArrayBuffer<float> nt_species_;
};

// Opens a file beside the main one with the title lines and the legend (and a column header);
// null when it cannot be opened.
OutputFile *open_beside(Translation &run, const ParticleGasNames &names, const char *file_name,
                        Announce announce, const char *header) {
  OutputFile *file = run.open(file_name, announce);
  if (!file) return nullptr;
  run.title(*file, names.metadata_dir);
  run.legend(*file);
  file->print_cold("%s", header);
  return file;
}

int translate_particle_gas(int handle, const ParticleGasNames &names) {
  Translation run(handle);
  if (!run.enter(names.metadata_dir)) return 0;
  const int64_t n = variable_length(handle, "../d000001/volume");
  if (n < 0) return 0;
  Chambers chambers;
  const bool with_chambers = variable_length(handle, "nbag_chamber") > 0;
  if (with_chambers) chambers.read(handle);
  Bags bags;
  bags.read(handle, n);

  run.progress(names.progress);
  ParticleGas gas(handle, n, bags, with_chambers ? &chambers : nullptr);
  gas.main = open_beside(run, names, names.main_file, Announce::message, "");
  if (!gas.main) return 0;
  if (with_chambers)
    gas.chamber = open_beside(run, names, names.chamber_file, Announce::message, "");
  gas.part = open_beside(run, names, names.part_file, Announce::silent,
                         "        time\n PART ID    pressure    por_leak   vent_leak   part_area  "
                         "unblk_area temperature\n            press s+    press s-\n\n");
  gas.with_species = bags.species_parts() != 0;
  if (gas.with_species)
    gas.species = open_beside(run, names, names.species_file, Announce::silent,
                              "        time\n PART ID    dmout/dt\n\n");

  for ([[maybe_unused]] const State &s : run.states(names.kind_dir)) {
    if (!gas.write_state()) break;
    run.count_state();
  }
  return 1;
}

}  // namespace

int translate_abstat_cpm(int handle) { return translate_particle_gas(handle, kAbstatCpm); }
int translate_pgstat(int handle) { return translate_particle_gas(handle, kPgStat); }

}  // namespace m2t
