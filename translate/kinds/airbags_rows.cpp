// airbags_rows.cpp -- reading and writing the airbag statistics rows.
#include "translate/kinds/airbags_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace m2t {

// Fills and prints a table of named columns: the constructor fixes the variable names, read loads
// one array per name for the current state, and row picks entry i from each array. A successful
// read must come before row, which checks neither i nor the array sizes.
BagRows::BagRows(std::initializer_list<const char *> extra, const char *header_end)
    : names_{"volume",    "pressure",   "internal_energy", "dm_dt_in",     "density",
             "dm_dt_out", "total_mass", "gas_temp",        "surface_area", "reaction"},
      columns_(kBase),
      header_end_(header_end) {
  for (const char *name : extra)
    if (columns_ < names_.size()) names_[columns_++] = name;
}

bool BagRows::read(int handle, int64_t n, size_t extra) {
  // Capped at the columns that have a name: with one extra name and extra = 2, min(11, 12) reads
  // 11.
  read_ = std::min(columns_, kBase + extra);
  // A failure midway leaves earlier columns already overwritten, so the rows must not be printed
  // then.
  for (size_t c = 0; c < read_; ++c)
    if (!read_array(handle, names_[c], n, values_[c])) return false;
  return true;
}

void BagRows::header(Lines &out) const {
  out.print("\n\n      time   airbag/cv #  volume        pressure    internal energy");
  out.print("      dm/dt in      density dm/dt out  total mass gas temp. surface area");
  out.write(header_end_, std::strlen(header_end_));
}

void BagRows::row(Lines &out, float time, int32_t id, size_t i) const {
  const auto &v = values_;
  out.print("%12.5E%8d%15.4E%15.4E%15.4E%15.4E%15.4E", time, id, v[0][i], v[1][i], v[2][i],
            v[3][i], v[4][i]);
  out.print("%11.3E%11.3E%11.3E%11.3E%11.3E", v[5][i], v[6][i], v[7][i], v[8][i], v[9][i]);
  for (size_t c = kBase; c < read_; ++c) out.print("%11.3E", v[c][i]);
  out.print("\n");
}

void read_ids_or_number(int handle, int64_t n, ArrayBuffer<int32_t> &ids) {
  if (read_array(handle, "ids", n, ids)) return;
  // A negative n gives an empty list; n = 3 gives 1, 2, 3.
  ids.resize(static_cast<size_t>(n > 0 ? n : 0));
  std::iota(ids.begin(), ids.end(), 1);
}

}  // namespace m2t
