// airbags_pbm.cpp -- translate_abstat_pbm: the particle blasts of /abstat_pbm as the text file
// abstat_pbm: per output time the energies of each blast and, from the state's bag_data
// directory, the pressures and forces on each part.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"
#include "translate/titled_file.h"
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

struct AbstatPbm {
  struct Setup {
    int32_t blasts = 0;
    // Without "ids" the blasts are numbered 1..blasts, as they are printed: a count from damaged
    // metadata then numbers nothing in vain.
    ArrayBuffer<int32_t> ids;
    bool numbered_blasts;
    int64_t parts = 0;
    ArrayBuffer<int32_t> pids;
    bool numbered;  // the parts have their numbers
  };
  struct State {
    float time;
    std::array<ArrayBuffer<float>, kBlastValues.size()> blast;
    std::array<ArrayBuffer<float>, kPartValues.size()> part;
    bool bag_data;    // the state has its bag_data directory
    bool with_parts;  // the part rows are printed
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    // Without a readable "nbag" there are no blasts; without "nparts" no parts.
    if (!read_value(handle, "nbag", setup.blasts) || setup.blasts < 0) setup.blasts = 0;
    setup.numbered_blasts = !read_array(handle, "ids", setup.blasts, setup.ids);
    if (setup.numbered_blasts) setup.ids.resize(0);
    ArrayBuffer<int32_t> parts_of;
    if (!read_array(handle, "nparts", setup.blasts, parts_of)) parts_of.resize(0);
    // A negative part count counts as none.
    setup.parts = std::accumulate(parts_of.begin(), parts_of.end(), int64_t{0},
                                  [](int64_t sum, int32_t k) { return sum + std::max(k, 0); });
    // Part rows need their numbers: with "pid" unreadable, the states list no parts.
    setup.numbered = setup.parts > 0 && read_array(handle, "pid", setup.parts, setup.pids);

    Lines *out = open_titled(run, run.kind().files);
    if (!out) return nullptr;
    out->print_cold(
        "\n Total number Particle Blast defined: %d\n                  Total number parts: %ld\n\n",
        setup.blasts, setup.parts);
    return out;
  }

  // A state without its bag_data directory prints its blasts and ends the walk; a part value
  // missing from it leaves out the part rows of that state.
  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int handle = at.handle;
    if (!read_value(handle, "time", state.time) ||
        !read_all(handle, kBlastValues, setup.blasts, state.blast))
      return Read::failed;
    state.bag_data = enter_directory(handle, "bag_data");
    if (!state.bag_data) return Read::partial;
    state.with_parts = setup.numbered && read_all(handle, kPartValues, setup.parts, state.part);
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const auto &blast = state.blast;
    out.print("\n\n      time : %15.4E\n", state.time);
    out.print(
        "\n\nPBlast #         Air IE         Air TE          HE IE          HE TE         Out IE  "
        "       Out TE\n");
    for (size_t i = 0; i < static_cast<size_t>(setup.blasts); ++i) {
      const int32_t id = setup.numbered_blasts ? static_cast<int32_t>(i + 1) : setup.ids[i];
      out.print("%8d%15.4E%15.4E%15.4E%15.4E%15.4E%15.4E\n", id, blast[0][i], blast[1][i],
                blast[2][i], blast[3][i], blast[4][i], blast[5][i]);
    }
    if (!state.bag_data) return;

    out.print(
        "\n\n  Part #       Air P        HE P Resultant P        Area      Air Fx      AIR Fy      "
        "Air Fz\n");
    out.print(
        "               HE Fx       HE Fy       HE Fz        R Fx        R Fy        R Fz\n");
    if (!state.with_parts) return;
    for (size_t j = 0; j < setup.pids.size(); ++j) {
      const auto v = [&](size_t k) { return state.part[k][j]; };
      out.print("%8d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", setup.pids[j], v(0), v(1),
                v(2), v(3), v(4), v(5), v(6));
      out.print("        %12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", v(7), v(8), v(9), v(10),
                v(11), v(12));
    }
  }
};

}  // namespace

void translate_abstat_pbm(Run &run, int handle) {
  translate_kind<AbstatPbm, KindRow::abstat_pbm>(run, handle);
}

}  // namespace m2t
