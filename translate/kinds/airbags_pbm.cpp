// airbags_pbm.cpp -- translate_abstat_pbm: the particle blasts of /abstat_pbm as the text file
// abstat_pbm: per output time the energies of each blast and, from the state's bag_data
// directory, the pressures and forces on each part.
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "translate/kinds/airbags_rows.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

constexpr std::array<const char *, 6> kBlastValues = {
    "air_inter_e",           "air_trans_e",           "detonation_product_inter_e",
    "detonation_product_trans_e", "outside_domain_inter_e", "outside_domain_trans_e"};

constexpr std::array<const char *, 13> kPartValues = {
    "pressure_air",         "pressure_det_products", "pressure_resultant",
    "surface_area",         "x_force_air",           "y_force_air",
    "z_force_air",          "x_force_det_products",  "y_force_det_products",
    "z_force_det_products", "x_force_resultant",     "y_force_resultant",
    "z_force_resultant"};

// Reads count values of every variable of names into the buffer of the same position; false at
// the first one missing or short.
template <size_t N>
bool read_all(int handle, const std::array<const char *, N> &names, int64_t count,
              std::array<ArrayBuffer<float>, N> &values) {
  for (size_t k = 0; k < N; ++k)
    if (!read_array(handle, names[k], count, values[k])) return false;
  return true;
}

}  // namespace

int translate_abstat_pbm(int handle) {
  Translation run(handle, "abstat_pbm", "Extracting PARTICLE ABSTAT_PBM data");
  if (!run.entered()) return 0;
  // Without a readable "nbag" there are no blasts; without "nparts" no parts.
  int32_t blasts = 0;
  if (!read_value(handle, "nbag", blasts) || blasts < 0) blasts = 0;
  ArrayBuffer<int32_t> ids, parts_of, pids;
  // Without "ids" the blasts are numbered 1..blasts, once a state has held values for all of
  // them: a count from damaged metadata then numbers nothing in vain.
  const bool numbered_blasts = !read_array(handle, "ids", blasts, ids);
  if (numbered_blasts) ids.resize(0);
  if (!read_array(handle, "nparts", blasts, parts_of)) parts_of.resize(0);
  // A negative part count counts as none.
  const int64_t parts = std::accumulate(parts_of.begin(), parts_of.end(), int64_t{0},
                                        [](int64_t sum, int32_t k) { return sum + std::max(k, 0); });
  // Part rows need their numbers: with "pid" unreadable, the states list no parts.
  const bool numbered = parts > 0 && read_array(handle, "pid", parts, pids);

  OutputFile *out = run.open("abstat_pbm");
  if (!out) return 0;
  run.title(*out);
  run.legend(*out);
  out->print_cold(
      "\n Total number Particle Blast defined: %d\n                  Total number parts: %ld\n\n",
      blasts, parts);

  std::array<ArrayBuffer<float>, kBlastValues.size()> blast;
  std::array<ArrayBuffer<float>, kPartValues.size()> part;
  for ([[maybe_unused]] const State &s : run.states()) {
    float time;
    if (!read_value(handle, "time", time) || !read_all(handle, kBlastValues, blasts, blast)) break;
    if (numbered_blasts && ids.size() != static_cast<size_t>(blasts)) {
      ids.resize(static_cast<size_t>(blasts));
      std::iota(ids.begin(), ids.end(), 1);
    }
    out->print("\n\n      time : %15.4E\n", time);
    out->print(
        "\n\nPBlast #         Air IE         Air TE          HE IE          HE TE         Out IE  "
        "       Out TE\n");
    for (size_t i = 0; i < ids.size(); ++i)
      out->print("%8d%15.4E%15.4E%15.4E%15.4E%15.4E%15.4E\n", ids[i], blast[0][i], blast[1][i],
                 blast[2][i], blast[3][i], blast[4][i], blast[5][i]);

    if (!enter_directory(handle, "bag_data")) break;
    // A part value missing from the state leaves out the part rows of that state.
    const bool with_parts = numbered && read_all(handle, kPartValues, parts, part);
    out->print(
        "\n\n  Part #       Air P        HE P Resultant P        Area      Air Fx      AIR Fy      "
        "Air Fz\n");
    out->print(
        "               HE Fx       HE Fy       HE Fz        R Fx        R Fy        R Fz\n");
    for (size_t j = 0; with_parts && j < pids.size(); ++j) {
      const auto v = [&](size_t k) { return part[k][j]; };
      out->print("%8d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", pids[j], v(0), v(1), v(2),
                 v(3), v(4), v(5), v(6));
      out->print("        %12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", v(7), v(8), v(9), v(10),
                 v(11), v(12));
    }
    run.count_state();
  }
  return 1;
}

}  // namespace m2t
