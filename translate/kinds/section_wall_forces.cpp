// section_wall_forces.cpp -- the forces through cross sections and on rigid walls:
// translate_secforc (resultant forces, moments and centroids of each section, /secforc ->
// secforc) and translate_rwforc (the force on each rigid wall, the forces on its segments, and
// the force sums of the transducer node sets, /rwforc -> rwforc).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "translate/array_block.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// Length of the variable `name`, 0 when it is absent.
int64_t length_or_zero(int handle, const char *name) {
  return std::max<int64_t>(variable_length(handle, name), 0);
}

// ---------------------------------------------------------------------------------------------
// secforc

enum SectionArray {
  kXForce,
  kYForce,
  kZForce,
  kTotalForce,
  kXMoment,
  kYMoment,
  kZMoment,
  kTotalMoment,
  kXCentroid,
  kYCentroid,
  kZCentroid,
  kArea,
};

// When a value between 1 and n stands twice or more among the n ids, every id in that range is
// replaced by its own 1-based position; ids outside it keep their values.
void renumber_sections(ArrayBuffer<int32_t> &ids) {
  const size_t n = ids.size();
  std::vector<bool> seen(n + 1);
  bool repeated = false;
  for (int32_t id : ids) {
    if (id < 1 || static_cast<size_t>(id) > n) continue;
    repeated = repeated || seen[static_cast<size_t>(id)];
    seen[static_cast<size_t>(id)] = true;
  }
  if (!repeated) return;
  for (size_t i = 0; i < n; ++i)
    if (ids[i] >= 1 && static_cast<size_t>(ids[i]) <= n) ids[i] = static_cast<int32_t>(i + 1);
}

// What the moments of each section refer to.
struct SectionReferences {
  ArrayBuffer<int32_t> rigid_body, accelerometer, coordinate_system;

  // The 27-character field that names the reference of section i.
  void write(OutputFile &out, size_t i) const {
    if (rigid_body[i] != 0)
      out.print("rb ID =%8d            ", rigid_body[i]);
    else if (accelerometer[i] != 0)
      out.print("ac ID =%8d            ", accelerometer[i]);
    else if (coordinate_system[i] != 0)
      out.print("cs ID =%8d            ", coordinate_system[i]);
    else
      out.print("global system              ");
  }
};

class SectionState {
 public:
  // Reads the current state for n sections; false when a variable is missing.
  bool read(int handle, int64_t n) {
    return read_value(handle, "time", time_) && values_.read(handle, n);
  }

  void write(OutputFile &out, const ArrayBuffer<int32_t> &ids,
             const SectionReferences &references) const {
    for (size_t i = 0; i < ids.size(); ++i) {
      out.print("%12d%15.5E", ids[i], time_);
      four_values(out, i, kXForce);
      out.print("\n");
      references.write(out, i);
      four_values(out, i, kXMoment);
      out.print("\n");
      out.print("%27s", "");
      four_values(out, i, kXCentroid);
      out.print("\n\n");
    }
  }

 private:
  // Section i's values of the four arrays from `first` on.
  void four_values(OutputFile &out, size_t i, SectionArray first) const {
    out.print("%15.4E%12.4E%12.4E%12.4E", values_[first][i], values_[first + 1][i],
              values_[first + 2][i], values_[first + 3][i]);
  }

  float time_ = 0;
  ArrayBlock<float> values_{{"x_force", "y_force", "z_force", "total_force", "x_moment", "y_moment",
                          "z_moment", "total_moment", "x_centroid", "y_centroid", "z_centroid",
                          "area"}};
};

// ---------------------------------------------------------------------------------------------
// rwforc

enum Direction { kX, kY, kZ };
enum WallArray { kWallX, kWallY, kWallZ, kNormal };

// Room for "/rwforc/wall" or "/rwforc/transducer/", a wall number and a state name.
constexpr size_t kPathSize = 1100;

// Builds a directory path from format and args; false when it does not fit.
template <class... Args>
bool make_path(char (&path)[kPathSize], FormatString<std::decay_t<Args>...> format,
               const Args &...args) {
  const size_t n = format_to(path, kPathSize - 1, format, args...);
  if (n >= kPathSize - 1) return false;
  path[n] = '\0';
  return true;
}

// A transducer id and its index in the transducer metadata, in the 8-byte layout ipsort sorts.
struct Transducer {
  int32_t id;
  int32_t index;
};
static_assert(sizeof(Transducer) == 8);

// Orders transducers by ascending id. Compares rather than subtracts, so that ids far apart
// (a difference beyond the range of int) still sort in order.
int ipsort(const void *a, const void *b) {
  const int32_t x = static_cast<const Transducer *>(a)->id;
  const int32_t y = static_cast<const Transducer *>(b)->id;
  return (x > y) - (x < y);
}

// The transducer node sets summed per state; none when the database has no transducers.
struct Transducers {
  ArrayBuffer<int32_t> ids, node_sets, walls;
  std::vector<Transducer> order;  // by ascending id

  // Reads the metadata of the current directory.
  void read_metadata(int handle) {
    read_list(handle, "ids", ids);
    const int64_t t = static_cast<int64_t>(ids.size());
    read_or_zeros(handle, "nodeset", t, node_sets);
    read_or_zeros(handle, "rigidwall", t, walls);
    order.resize(ids.size());
    for (size_t k = 0; k < ids.size(); ++k) order[k] = {ids[k], static_cast<int32_t>(k)};
    // qsort takes no null array, which an empty vector may hold.
    if (!order.empty()) std::qsort(order.data(), order.size(), sizeof(Transducer), ipsort);
  }

  // The force summations of state `name`; false when one of its variables is missing.
  bool write_state(int handle, OutputFile &out, const char *name, float time) {
    char path[kPathSize];
    int32_t cycle;
    if (!make_path(path, "/rwforc/transducer/%s", name) || !enter_directory(handle, path) ||
        !read_value(handle, "cycle", cycle) ||
        !forces.read(handle, static_cast<int64_t>(ids.size())))
      return false;
    out.print("\n\n\n");
    out.print("r i g i d   w a l l   n o d e   s e t   f o r c e   s u m m a t i o n s\n");
    out.print("f o r   t i m e   s t e p %9d   ( at time %12.5E )\n\n", cycle, time);
    out.print(
        "    time       wall #   transducer node set #    x-force      y-force      z-force\n");
    for (const Transducer &t : order) {
      const size_t k = static_cast<size_t>(t.index);
      out.print("%12.5E %10d %10d %10d %12.5E %12.5E %12.5E\n", time, walls[k], ids[k],
                node_sets[k], forces[kX][k], forces[kY][k], forces[kZ][k]);
    }
    out.print("\n\n");
    return true;
  }

  ArrayBlock<float> forces{{"x_force", "y_force", "z_force"}};
};

// The rigid walls: the force on each, and the forces on the segments of the walls that have them.
class Walls {
 public:
  // Reads the metadata: the walls from the current directory, their segment counts from each
  // wall's own metadata.
  void read_metadata(int handle) {
    read_list(handle, "ids", set_ids_);  // only its length counts
    const int64_t w = static_cast<int64_t>(set_ids_.size());
    read_or_zeros(handle, "setid", w, set_ids_);
    segments_.resize(set_ids_.size());
    for (size_t i = 0; i < set_ids_.size(); ++i) {
      char path[kPathSize];
      segments_[i] = wall_path(path, i, "metadata/ids") ? length_or_zero(handle, path) : 0;
    }
  }

  int64_t count() const { return static_cast<int64_t>(set_ids_.size()); }

  // Reads the forces of the current state; false when one is missing.
  bool read(int handle) {
    return read_value(handle, "time", time_) && forces_.read(handle, count());
  }
  float time() const { return time_; }

  // The line of each wall with its segment block. A wall whose segment forces cannot be read
  // ends the list of this state after its own line.
  void write(int handle, OutputFile &out, const char *state_name) {
    for (size_t i = 0; i < set_ids_.size(); ++i) {
      out.print("%12.5E%8d%15.6E%15.6E%15.6E%15.6E\n", time_, set_ids_[i], forces_[kNormal][i],
                forces_[kWallX][i], forces_[kWallY][i], forces_[kWallZ][i]);
      if (segments_[i] > 0 && !write_segments(handle, out, i, state_name)) return;
    }
  }

 private:
  // The path of wall i's directory `leaf` ("/rwforc/wall%3.3d/leaf"); false when it does not fit.
  static bool wall_path(char (&path)[kPathSize], size_t i, const char *leaf) {
    return make_path(path, "/rwforc/wall%3.3d/%s", static_cast<int>(i + 1), leaf);
  }

  bool write_segments(int handle, OutputFile &out, size_t i, const char *state_name) {
    char path[kPathSize];
    float total[3];
    if (!wall_path(path, i, state_name) || !enter_directory(handle, path) ||
        !segment_forces_.read(handle, segments_[i]) || !read_value(handle, "total_x", total[kX]) ||
        !read_value(handle, "total_y", total[kY]) || !read_value(handle, "total_z", total[kZ]))
      return false;
    out.print("                seg#    \n");
    const float *x = segment_forces_[kX], *y = segment_forces_[kY], *z = segment_forces_[kZ];
    for (size_t j = 0; j < segment_forces_.count(); ++j)
      out.print("            %8d               %15.6E%15.6E%15.6E\n", static_cast<int>(j + 1), x[j],
                y[j], z[j]);
    out.print("  total force                      %15.6E%15.6E%15.6E\n", total[kX], total[kY],
              total[kZ]);
    return true;
  }

  ArrayBuffer<int32_t> set_ids_;   // the number printed for each wall
  std::vector<int64_t> segments_;  // segment count of each wall
  float time_ = 0;
  ArrayBlock<float> forces_{{"x_force", "y_force", "z_force", "normal_force"}};
  ArrayBlock<float> segment_forces_{{"x_force", "y_force", "z_force"}};
};

}  // namespace

int translate_secforc(int handle) {
  Translation run(handle, "secforc", "Extracting SECFORC data");
  if (!run.entered()) return 0;
  ArrayBuffer<int32_t> ids;
  read_list(handle, "ids", ids);
  renumber_sections(ids);
  const int64_t n = static_cast<int64_t>(ids.size());
  SectionReferences references;
  read_or_zeros(handle, "rigidbody", n, references.rigid_body);
  read_or_zeros(handle, "accelerometer", n, references.accelerometer);
  read_or_zeros(handle, "coordinate_system", n, references.coordinate_system);
  OutputFile *out = run.open("secforc");
  if (!out) return 0;
  run.title(*out);
  run.legend(*out);
  out->print_cold("\n\n");
  out->print_cold(
      " line#1  section#     time        x-force     y-force     z-force    magnitude\n");
  out->print_cold(
      " line#2  resultant  moments       x-moment    y-moment    z-moment   magnitude\n");
  out->print_cold(
      " line#3  centroids                x           y           z            area  \n");

  // An incomplete state is passed over; the walk goes on.
  SectionState state;
  for ([[maybe_unused]] const State &s : run.states()) {
    if (!state.read(handle, n)) continue;
    state.write(*out, ids, references);
    run.count_state();
  }
  return 0;
}

int translate_rwforc(int handle) {
  Translation run(handle, "rwforc/forces", "Extracting RWFORC data");
  if (!run.entered()) return 0;
  Walls walls;
  walls.read_metadata(handle);
  Transducers transducers;
  if (run.enter("/rwforc/transducer/metadata")) transducers.read_metadata(handle);
  const bool summations = !transducers.ids.empty();
  OutputFile *out = run.open("rwforc");
  if (!out) return 0;
  run.title(*out);
  // The legend of the walls, whichever metadata was read last.
  run.enter("/rwforc/forces/metadata");
  run.legend(*out);

  for (const State &s : run.states()) {
    // Without transducers the column heading stands once, before the first state.
    if (run.state_count() == 0 || summations) {
      out->print("\n\n");
      out->print("    time       wall#   normal-force    x-force        y-force        z-force\n");
    }
    if (!walls.read(handle)) break;
    walls.write(handle, *out, s.name);
    if (summations && !transducers.write_state(handle, *out, s.name, walls.time())) break;
    run.count_state();
  }
  return 0;
}

}  // namespace m2t
