// section_wall_forces.cpp -- the forces through cross sections and on rigid walls:
// translate_secforc (resultant forces, moments and centroids of each section, /secforc ->
// secforc) and translate_rwforc (the force on each rigid wall, the forces on its segments, and
// the force sums of the transducer node sets, /rwforc -> rwforc).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/kind_steps.h"
#include "translate/read_values.h"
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
  void write(Lines &out, size_t i) const {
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

// A state that cannot be read whole is passed over; the walk goes on.
struct Secforc {
  struct Setup {
    ArrayBuffer<int32_t> ids;
    SectionReferences references;
  };
  struct State {
    float time;
    ArrayBlock<float> values{{"x_force", "y_force", "z_force", "total_force", "x_moment",
                              "y_moment", "z_moment", "total_moment", "x_centroid", "y_centroid",
                              "z_centroid", "area"}};
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    read_list(handle, "ids", setup.ids);
    renumber_sections(setup.ids);
    const int64_t n = static_cast<int64_t>(setup.ids.size());
    SectionReferences &references = setup.references;
    read_or_zeros(handle, "rigidbody", n, references.rigid_body);
    read_or_zeros(handle, "accelerometer", n, references.accelerometer);
    read_or_zeros(handle, "coordinate_system", n, references.coordinate_system);
    Lines *out = open_titled(run, Legend::metadata);
    if (!out) return nullptr;
    out->print_cold("\n\n");
    out->print_cold(
        " line#1  section#     time        x-force     y-force     z-force    magnitude\n");
    out->print_cold(
        " line#2  resultant  moments       x-moment    y-moment    z-moment   magnitude\n");
    out->print_cold(
        " line#3  centroids                x           y           z            area  \n");
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    return complete_if(read_timed(at.handle, state.time, state.values, setup.ids.size()));
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    for (size_t i = 0; i < setup.ids.size(); ++i) {
      out.print("%12d%15.5E", setup.ids[i], state.time);
      four_values(out, state, i, kXForce);
      out.print("\n");
      setup.references.write(out, i);
      four_values(out, state, i, kXMoment);
      out.print("\n");
      out.print("%27s", "");
      four_values(out, state, i, kXCentroid);
      out.print("\n\n");
    }
  }

 private:
  // Section i's values of the four arrays from `first` on.
  static void four_values(Lines &out, const State &state, size_t i, SectionArray first) {
    const ArrayBlock<float> &v = state.values;
    out.print("%15.4E%12.4E%12.4E%12.4E", v[first][i], v[first + 1][i], v[first + 2][i],
              v[first + 3][i]);
  }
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
};

// The force summations of one state.
struct Summations {
  int32_t cycle;
  ArrayBlock<float> forces{{"x_force", "y_force", "z_force"}};

  // Reads those of state `name`; false when one of its variables is missing.
  bool read(int handle, const Transducers &transducers, const char *name) {
    char path[kPathSize];
    return make_path(path, "/rwforc/transducer/%s", name) && enter_directory(handle, path) &&
           read_value(handle, "cycle", cycle) &&
           forces.read(handle, static_cast<int64_t>(transducers.ids.size()));
  }

  void write(Lines &out, const Transducers &transducers, float time) const {
    out.print("\n\n\n");
    out.print("r i g i d   w a l l   n o d e   s e t   f o r c e   s u m m a t i o n s\n");
    out.print("f o r   t i m e   s t e p %9d   ( at time %12.5E )\n\n", cycle, time);
    out.print(
        "    time       wall #   transducer node set #    x-force      y-force      z-force\n");
    for (const Transducer &t : transducers.order) {
      const size_t k = static_cast<size_t>(t.index);
      out.print("%12.5E %10d %10d %10d %12.5E %12.5E %12.5E\n", time, transducers.walls[k],
                transducers.ids[k], transducers.node_sets[k], forces[kX][k], forces[kY][k],
                forces[kZ][k]);
    }
    out.print("\n\n");
  }
};

// The rigid walls: the number printed for each and the segment count of each.
struct Walls {
  ArrayBuffer<int32_t> set_ids;
  std::vector<int64_t> segments;

  // Reads the walls from the current directory, their segment counts from each wall's own
  // metadata.
  void read_metadata(int handle) {
    read_list(handle, "ids", set_ids);  // only its length counts
    const int64_t w = static_cast<int64_t>(set_ids.size());
    read_or_zeros(handle, "setid", w, set_ids);
    segments.resize(set_ids.size());
    for (size_t i = 0; i < set_ids.size(); ++i) {
      char path[kPathSize];
      segments[i] = wall_path(path, i, "metadata/ids") ? length_or_zero(handle, path) : 0;
    }
  }

  // The path of wall i's directory `leaf` ("/rwforc/wall%3.3d/leaf"); false when it does not fit.
  static bool wall_path(char (&path)[kPathSize], size_t i, const char *leaf) {
    return make_path(path, "/rwforc/wall%3.3d/%s", static_cast<int>(i + 1), leaf);
  }
};

// The segment forces of the walls are read into one block for all walls, so that it grows as
// one, and each wall keeps a copy of its own.
using SegmentBlock = ArrayBlock<float>;

// The forces on the segments of one wall in one state.
struct SegmentForces {
  size_t count;
  std::array<ArrayBuffer<float>, 3> forces;  // x, y, z
  float total[3];

  // Reads those of wall i in state `name` by way of block; false when one is missing.
  bool read(int handle, const Walls &walls, size_t i, const char *name, SegmentBlock &block) {
    char path[kPathSize];
    if (!(Walls::wall_path(path, i, name) && enter_directory(handle, path) &&
          block.read(handle, walls.segments[i]) && read_value(handle, "total_x", total[kX]) &&
          read_value(handle, "total_y", total[kY]) && read_value(handle, "total_z", total[kZ])))
      return false;
    count = block.count();
    for (size_t c = 0; c < forces.size(); ++c) copy_values(block[c], count, forces[c]);
    return true;
  }

  void write(Lines &out) const {
    out.print("                seg#    \n");
    for (size_t j = 0; j < count; ++j)
      out.print("            %8d               %15.6E%15.6E%15.6E\n", static_cast<int>(j + 1),
                forces[kX][j], forces[kY][j], forces[kZ][j]);
    out.print("  total force                      %15.6E%15.6E%15.6E\n", total[kX], total[kY],
              total[kZ]);
  }
};

// Per state: the column heading (before every state when there are transducers, else before the
// first), the line of each wall with its segment block, and the transducer summations. A wall
// whose segment forces cannot be read ends the list of its state after its own line; the state
// still counts. A state whose summations cannot be read keeps its wall lines and ends the walk.
struct Rwforc {
  struct Setup {
    Walls walls;
    Transducers transducers;
    bool summations = false;
  };
  struct Walk {
    bool first = true;
    SegmentBlock segments{{"x_force", "y_force", "z_force"}};
  };
  struct State {
    bool heading;
    bool walls_read;
    float time;
    ArrayBlock<float> forces{{"x_force", "y_force", "z_force", "normal_force"}};
    std::vector<SegmentForces> segments;  // of each wall that has segments
    size_t walls_written;                 // the walls whose lines are printed
    bool segments_cut;                    // the last of them lacks its segment block
    bool summed;                          // the summations are printed
    Summations summations;
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    setup.walls.read_metadata(handle);
    if (run.enter("/rwforc/transducer/metadata")) setup.transducers.read_metadata(handle);
    setup.summations = !setup.transducers.ids.empty();
    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    run.title(*out);
    // The legend of the walls, whichever metadata was read last.
    run.enter("/rwforc/forces/metadata");
    run.legend(*out);
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
    const int h = at.handle;
    const Walls &walls = setup.walls;
    const size_t n = walls.set_ids.size();
    state.heading = walk.first || setup.summations;
    walk.first = false;
    state.walls_read =
        read_value(h, "time", state.time) && state.forces.read(h, static_cast<int64_t>(n));
    if (!state.walls_read) return state.heading ? Read::partial : Read::failed;
    state.segments.resize(n);
    state.walls_written = n;
    state.segments_cut = false;
    for (size_t i = 0; i < n && !state.segments_cut; ++i) {
      if (walls.segments[i] > 0 && !state.segments[i].read(h, walls, i, at.state.name, walk.segments)) {
        state.walls_written = i + 1;
        state.segments_cut = true;
      }
    }
    state.summed =
        setup.summations && state.summations.read(h, setup.transducers, at.state.name);
    return state.summed || !setup.summations ? Read::complete : Read::partial;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    if (state.heading) {
      out.print("\n\n");
      out.print("    time       wall#   normal-force    x-force        y-force        z-force\n");
    }
    if (!state.walls_read) return;
    const Walls &walls = setup.walls;
    const ArrayBlock<float> &f = state.forces;
    for (size_t i = 0; i < state.walls_written; ++i) {
      out.print("%12.5E%8d%15.6E%15.6E%15.6E%15.6E\n", state.time, walls.set_ids[i],
                f[kNormal][i], f[kWallX][i], f[kWallY][i], f[kWallZ][i]);
      const bool cut = state.segments_cut && i + 1 == state.walls_written;
      if (walls.segments[i] > 0 && !cut) state.segments[i].write(out);
    }
    if (state.summed) state.summations.write(out, setup.transducers, state.time);
  }
};

}  // namespace

void translate_secforc(Run &run, int handle) {
  translate_kind<Secforc, KindRow::secforc>(run, handle);
}

void translate_rwforc(Run &run, int handle) {
  translate_kind<Rwforc, KindRow::rwforc>(run, handle);
}

}  // namespace m2t
