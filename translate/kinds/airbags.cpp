// airbags.cpp -- translate_abstat: the airbags and control volumes of /abstat as the text file
// abstat, one row per airbag per output time under a column header repeated in every state, with
// the blocked and unblocked area of each airbag's materials below its row when the metadata lists
// materials.
#include <algorithm>
#include <cstdint>

#include "translate/kinds/airbags_rows.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The materials of the airbags: their numbers and, per airbag, how many of them follow those of
// the airbags before it.
struct Materials {
  ArrayBuffer<int32_t> ids;
  ArrayBuffer<int32_t> counts;

  // Reads "mat_ids" and "mat_counts" of the metadata; none when "mat_ids" is absent or unreadable.
  void read(int handle) {
    if (!read_array(handle, "../metadata/mat_ids", ids)) ids.resize(0);
    if (!read_array(handle, "../metadata/mat_counts", counts)) counts.resize(0);
  }
  bool any() const { return !ids.empty(); }
  // How many materials airbag i has; an airbag beyond "mat_counts" has none.
  int32_t count_of(size_t i) const { return i < counts.size() ? std::max(counts[i], 0) : 0; }
};

// The area lines of one state: the materials of each airbag in turn, never past the last one.
class AreaLines {
 public:
  explicit AreaLines(const Materials &materials) : materials_(materials) {}

  // Reads the state's areas; false when they are missing or short (no area lines then).
  bool read(int handle) {
    next_ = 0;
    const int64_t m = static_cast<int64_t>(materials_.ids.size());
    return read_array(handle, "blocked_area", m, blocked_) &&
           read_array(handle, "unblocked_area", m, unblocked_);
  }
  // The lines of airbag i; its materials start where those of airbag i-1 ended.
  void write(OutputFile &out, size_t i) {
    const size_t end = std::min(next_ + static_cast<size_t>(materials_.count_of(i)),
                                materials_.ids.size());
    for (; next_ < end; ++next_) {
      out.print("   Material I.D.=%8d  Unblocked  Area =", materials_.ids[next_]);
      out.print("%12.4E    Blocked  Area=%12.4E\n", unblocked_[next_], blocked_[next_]);
    }
  }

 private:
  const Materials &materials_;
  ArrayBuffer<float> blocked_;
  ArrayBuffer<float> unblocked_;
  size_t next_ = 0;
};

}  // namespace

int translate_abstat(int handle) {
  Translation run(handle);
  if (!run.enter("/abstat/metadata")) return 0;
  // Everything is sized by the first state; without it there is nothing to write.
  const int64_t n = variable_length(handle, "../d000001/volume");
  if (n < 0) return 0;
  ArrayBuffer<int32_t> ids;
  read_ids_or_number(handle, n, ids);
  const bool extra_outflow = variable_length(handle, "/abstat/d000001/dm_dt_outp") > 0;
  Materials materials;
  materials.read(handle);

  run.progress("Extracting ABSTAT data");
  OutputFile *out = run.open("abstat");
  if (!out) return 0;
  run.title(*out, "/abstat/metadata");
  run.legend(*out);

  BagRows rows = extra_outflow ? BagRows({"dm_dt_outp", "dm_dt_outv"},
                                         "   reaction dm/dt outp dm/dt outv\n")
                               : BagRows({}, "   reaction dm/dt outp dm/dt outv\n");
  AreaLines areas(materials);
  for ([[maybe_unused]] const State &s : run.states("/abstat")) {
    float time;
    if (!read_value(handle, "time", time) || !rows.read(handle, n)) break;
    const bool with_areas = materials.any() && areas.read(handle);
    rows.header(*out);
    for (size_t i = 0; i < ids.size(); ++i) {
      rows.row(*out, time, ids[i], i);
      if (with_areas) areas.write(*out, i);
    }
    run.count_state();
  }
  return 1;
}

}  // namespace m2t
