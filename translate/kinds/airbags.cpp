// airbags.cpp -- translate_abstat: the airbags and control volumes of /abstat as the text file
// abstat, one row per airbag per output time under a column header repeated in every state, with
// the blocked and unblocked area of each airbag's materials below its row when the metadata lists
// materials.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "translate/kind.h"
#include "translate/kinds/airbags_rows.h"
#include "translate/read_values.h"
#include "translate/titled_file.h"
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

struct Abstat {
  struct Setup {
    int64_t bags;  // from the first state
    ArrayBuffer<int32_t> ids;
    bool extra_outflow;  // the rows have the columns dm/dt outp and dm/dt outv
    Materials materials;
  };
  struct State {
    float time;
    BagRows rows{{"dm_dt_outp", "dm_dt_outv"}, "   reaction dm/dt outp dm/dt outv\n"};
    ArrayBuffer<float> blocked, unblocked;
    bool areas;  // the area lines are printed
  };

  // Everything is sized by the first state; without it there is nothing to write.
  static const char *find(Translation &run, Setup &setup) {
    const int handle = run.handle();
    if (!run.enter("/abstat/metadata")) return nullptr;
    setup.bags = variable_length(handle, "../d000001/volume");
    if (setup.bags < 0) return nullptr;
    read_ids_or_number(handle, setup.bags, setup.ids);
    setup.extra_outflow = variable_length(handle, "/abstat/d000001/dm_dt_outp") > 0;
    setup.materials.read(handle);
    return run.kind().progress;
  }

  static Lines *setup(Translation &run, Setup &) { return open_titled(run, run.kind().files); }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int handle = at.handle;
    if (!read_value(handle, "time", state.time) ||
        !state.rows.read(handle, setup.bags, setup.extra_outflow ? BagRows::kMaxExtra : 0))
      return Read::failed;
    // Areas that are missing or short leave the state without its area lines.
    const int64_t m = static_cast<int64_t>(setup.materials.ids.size());
    state.areas = setup.materials.any() && read_array(handle, "blocked_area", m, state.blocked) &&
                  read_array(handle, "unblocked_area", m, state.unblocked);
    return Read::complete;
  }

  // Each airbag's row, and below it the area lines of its materials, which start where those of
  // the airbag before it ended, never past the last one.
  static void print(Lines &out, const Setup &setup, const State &state) {
    const Materials &materials = setup.materials;
    state.rows.header(out);
    size_t next = 0;
    for (size_t i = 0; i < setup.ids.size(); ++i) {
      state.rows.row(out, state.time, setup.ids[i], i);
      if (!state.areas) continue;
      const size_t end =
          std::min(next + static_cast<size_t>(materials.count_of(i)), materials.ids.size());
      for (; next < end; ++next) {
        out.print("   Material I.D.=%8d  Unblocked  Area =", materials.ids[next]);
        out.print("%12.4E    Blocked  Area=%12.4E\n", state.unblocked[next], state.blocked[next]);
      }
    }
  }
};

}  // namespace

void translate_abstat(Run &run, int handle) {
  translate_kind<Abstat, KindRow::abstat>(run, handle);
}

}  // namespace m2t
