// contact_forces.cpp -- the contact-interface force files.
//
// translate_rcforc: /rcforc as the text file rcforc, per state one resultant line for each side
// of each contact interface (with moments and tied-node data where the first state has them),
// and the single-surface interfaces that have no resultant.
//
// translate_ncforc: /ncforc as the text file ncforc, per state and interface side the force,
// pressure and coordinates of every node of the side. Each side is a directory of its own
// (master_<n> or slave_<n>) with its own metadata and numbered states; the sides are written in
// ascending interface number, the slave side before the master side.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "translate/console.h"
#include "translate/kind.h"
#include "translate/kind_steps.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// ---- rcforc -------------------------------------------------------------------------------

// The entries of the file: one interface side each, in the order of the metadata.
struct Entries {
  ArrayBuffer<int32_t> ids;
  ArrayBuffer<int32_t> sides;  // non-zero: master side
  size_t count = 0;
};

// Reads the entries of the metadata. Metadata whose "ids" or "side" cannot be read in full gives
// no entries. When the first state holds fewer forces than there are entries (state_length), the
// entries with id 0 are dropped, each with a warning naming its contact definition.
Entries read_entries(int handle, int64_t state_length) {
  Entries e;
  if (!read_array(handle, "ids", e.ids) ||
      !read_array(handle, "side", static_cast<int64_t>(e.ids.size()), e.sides))
    return e;
  e.count = e.ids.size();
  if (static_cast<int64_t>(e.count) <= state_length) return e;
  size_t kept = 0;
  for (size_t j = 0; j < e.count; ++j) {
    if (e.ids[j] == 0) {
      console_print(" *** Warning: Please check contact definition %d\n", static_cast<int>(j / 2));
      continue;
    }
    e.ids[kept] = e.ids[j];
    e.sides[kept] = e.sides[j];
    ++kept;
  }
  e.count = kept;
  return e;
}

// The single-surface interfaces: pairs of (entry position, interface number), in ascending
// position. Unreadable pairs give none.
struct SingleSurfaces {
  ArrayBuffer<int32_t> pairs;
  int64_t count = 0;

  // Writes the two lines of every pair from `next` on that stands at position, in the line's
  // form, and moves next past them.
  void write_at(Lines &out, int64_t position, int64_t &next,
                FormatString<int32_t> line) const {
    for (; next < count && pairs[2 * next] == position; ++next) {
      out.print(line, pairs[2 * next + 1]);
      out.print(line, pairs[2 * next + 1]);
    }
  }
};

SingleSurfaces read_single_surfaces(int handle) {
  SingleSurfaces s;
  const int64_t length = variable_length(handle, "singlesided");
  if (length >= 2 && read_array(handle, "singlesided", length / 2 * 2, s.pairs))
    s.count = length / 2;
  return s;
}

// Per state one line for each entry, the single-surface interfaces among them where they stand.
struct Rcforc {
  struct Setup {
    Entries entries;
    SingleSurfaces singles;
    bool moments = false;  // the first state has moments
    bool ties = false;     // the first state has tied-node data
  };
  struct State {
    float time;
    ArrayBuffer<float> x, y, z, mass, mx, my, mz, tie_area;
    ArrayBuffer<int32_t> tie_count;
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    setup.moments = variable_length(handle, "/rcforc/d000001/x_moment") > 0;
    setup.ties = variable_length(handle, "/rcforc/d000001/tie_area") > 0;
    const int64_t state_length = variable_length(handle, "/rcforc/d000001/x_force");
    setup.entries = read_entries(handle, std::max<int64_t>(state_length, 0));
    setup.singles = read_single_surfaces(handle);
    return open_titled(run, Legend::metadata);
  }

  // Any of the state's arrays missing or short fails it.
  static Read read(const Reading &at, const Setup &setup, State &r) {
    const int h = at.handle;
    const int64_t n = static_cast<int64_t>(setup.entries.count);
    return complete_if(read_value(h, "time", r.time) && read_array(h, "x_force", n, r.x) &&
                       read_array(h, "y_force", n, r.y) && read_array(h, "z_force", n, r.z) &&
                       read_array(h, "mass", n, r.mass) &&
                       (!setup.moments ||
                        (read_array(h, "x_moment", n, r.mx) && read_array(h, "y_moment", n, r.my) &&
                         read_array(h, "z_moment", n, r.mz))) &&
                       (!setup.ties || (read_array(h, "tie_area", n, r.tie_area) &&
                                        read_array(h, "tie_count", n, r.tie_count))));
  }

  static void print(Lines &out, const Setup &setup, const State &r) {
    const Entries &e = setup.entries;
    int64_t next = 0;
    for (size_t k = 0; k < e.count; ++k) {
      setup.singles.write_at(out, static_cast<int64_t>(k), next,
                             " interface number, %9d,is single surface-resultants are undefined\n");
      out.print("  %s%11d time%12.5E  x %12.5E  y %12.5E  z %12.5E mass %12.5E",
                e.sides[k] != 0 ? "master" : "slave ", e.ids[k], r.time, r.x[k], r.y[k], r.z[k],
                r.mass[k]);
      if (setup.moments)
        out.print("  mx %12.5E  my %12.5E  mz %12.5E", r.mx[k], r.my[k], r.mz[k]);
      if (setup.ties && r.tie_count[k] >= 0) {
        if (!setup.moments) out.print("%51s", "");  // where the moment columns stand
        out.print("  tied %10d  tied area %12.5E", r.tie_count[k], r.tie_area[k]);
      }
      out.print("\n");
    }
    setup.singles.write_at(out, static_cast<int64_t>(e.count), next,
                           "  interface number, %11d,is single surface-resultants are undefined\n");
  }
};

// ---- ncforc -------------------------------------------------------------------------------

constexpr size_t kLegendWidth = 80;

// One side of a contact interface: its directory and its current node list.
struct Side {
  bool master = false;
  int32_t interface = 0;
  std::string path;            // "/ncforc/<directory name>"
  ArrayBuffer<int32_t> nodes;  // the node ids; replaced by a state that lists its own
  std::array<char, kLegendWidth> legend{};  // blank-padded; legend[0] == 0: none
};

// The interface number in a side's directory name: the decimal number that follows "master_"
// or "slave_" (leading blanks and a sign allowed), 0 when there is none, held to the range of
// int.
int32_t interface_number(const char *name, bool master) {
  const size_t start = master ? 7 : 6;
  if (std::strlen(name) <= start) return 0;
  return static_cast<int32_t>(std::clamp<long>(std::strtol(name + start, nullptr, 10), INT_MIN,
                                               INT_MAX));
}

// The side directories of /ncforc (every directory but metadata), in listing order.
std::vector<Side> list_sides(MIRBDir *listing) {
  std::vector<Side> sides;
  char name[64];
  int type_id, file_number;
  int64_t length;
  for (;;) {
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (type_id < 0 || name[0] == '\0') break;
    if (type_id != 0 || std::strcmp(name, "metadata") == 0) continue;
    Side &side = sides.emplace_back();
    side.master = name[0] == 'm';
    side.interface = interface_number(name, side.master);
    side.path = std::string("/ncforc/") + name;
  }
  return sides;
}

// Reads a side's node list and legend from its metadata directory; a side without one has
// neither.
void read_side_metadata(int handle, Side &side) {
  if (!enter_directory(handle, (side.path + "/metadata").c_str())) return;
  if (!read_array(handle, "ids", side.nodes)) side.nodes.resize(0);
  const int64_t length = variable_length(handle, "legend");
  if (length < 0) return;
  side.legend.fill(' ');
  const int64_t kept = std::min<int64_t>(length, kLegendWidth);
  if (!read_values(handle, "legend", side.legend.data(), kept)) side.legend[0] = '\0';
}

// The legend block: each interface once, with the first legend of its sides, interface 0 never.
void write_side_legend(Lines &out, const std::vector<Side> &sides) {
  out.print_cold("\n{BEGIN LEGEND}\n");
  out.print_cold(" Entity #        Title\n");
  int32_t last = 0;
  for (const Side &side : sides) {
    if (side.legend[0] == '\0' || side.interface == last) continue;
    out.print_cold("%9d     %.80s\n", side.interface,
                   std::string_view(side.legend.data(), side.legend.size()));
    last = side.interface;
  }
  out.print_cold("{END LEGEND}\n\n");
}

// The node quantities of a side's state, in reading and printing order.
constexpr std::array<const char *, 7> kNodeQuantities = {"x_force",  "y_force", "z_force",
                                                         "pressure", "x",       "y",
                                                         "z"};

using NodeValues = std::array<ArrayBuffer<float>, kNodeQuantities.size()>;

// The values of one side in one state.
struct SideValues {
  float time;
  ArrayBuffer<int32_t> nodes;  // a copy of the side's node list as it stands in this state
  NodeValues v;
};

// State s of every side in turn, up to the first state a side lacks or that cannot be read. The
// sides read before one that cannot be are written; the state is not counted.
struct Ncforc {
  struct Setup {
    std::vector<Side> sides;  // in ascending interface number, the slave side first
  };
  // The node list of each side, the metadata's until a state lists its own, and the buffers
  // every side's values are read into (one set for all, so that they grow as one).
  struct Walk {
    bool started = false;
    std::vector<ArrayBuffer<int32_t>> nodes;
    NodeValues v;
  };
  struct State {
    std::vector<SideValues> sides;
    size_t sides_read;
    StatePath path;  // the state directory of the side being read
  };

  // The progress line stands whenever /ncforc can be listed.
  static const char *find(Translation &run, Setup &setup) {
    MIRBDir *listing = mirb_opendir(run.handle(), "/ncforc");
    if (!listing) return nullptr;
    setup.sides = list_sides(listing);
    mirb_closedir(listing);
    return run.kind().progress;
  }

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    std::vector<Side> &sides = setup.sides;
    if (sides.empty()) return nullptr;
    std::stable_sort(sides.begin(), sides.end(), [](const Side &a, const Side &b) {
      return a.interface != b.interface ? a.interface < b.interface : a.master < b.master;
    });

    size_t most_nodes = 0;
    bool any_legend = false;
    for (Side &side : sides) {
      read_side_metadata(handle, side);
      most_nodes = std::max(most_nodes, side.nodes.size());
      any_legend = any_legend || side.legend[0] != '\0';
    }
    if (most_nodes == 0) return nullptr;

    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    run.title(*out, (sides.back().path + "/metadata").c_str());
    if (any_legend) write_side_legend(*out, sides);
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
    const size_t n = setup.sides.size();
    if (!walk.started) {
      walk.nodes.resize(n);
      for (size_t k = 0; k < n; ++k) {
        const ArrayBuffer<int32_t> &from = setup.sides[k].nodes;
        copy_values(from.data(), from.size(), walk.nodes[k]);
      }
      walk.started = true;
    }
    state.sides.resize(n);
    for (state.sides_read = 0; state.sides_read < n; ++state.sides_read) {
      const size_t k = state.sides_read;
      if (!read_side(at.handle, state.path.of(setup.sides[k].path.c_str(), at.state.number),
                     walk.nodes[k], walk.v, state.sides[k]))
        return k > 0 ? Read::partial : Read::failed;
    }
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    for (size_t k = 0; k < state.sides_read; ++k) {
      const Side &side = setup.sides[k];
      const SideValues &s = state.sides[k];
      out.print("\n\n\n forces (t=%11.5E) for interface%10d %s side\n\n", s.time, side.interface,
                side.master ? "master" : "slave ");
      out.print(
          "     node           x-force/      y-force/      z-force/"
          "     pressure/\n");
      out.print("                   coordinate    coordinate    coordinate\n");
      for (size_t j = 0; j < s.nodes.size(); ++j) {
        out.print("%10d      %14.5E%14.5E%14.5E%14.5E\n", s.nodes[j], s.v[0][j], s.v[1][j],
                  s.v[2][j], s.v[3][j]);
        out.print("                %14.5E%14.5E%14.5E\n", s.v[4][j], s.v[5][j], s.v[6][j]);
      }
    }
  }

 private:
  // Reads a side's state in state_dir into s (by way of v); a state that lists its own nodes
  // replaces the side's list. False when the side has no such state or it cannot be read.
  static bool read_side(int h, const char *state_dir, ArrayBuffer<int32_t> &nodes, NodeValues &v,
                        SideValues &s) {
    if (!enter_directory(h, state_dir) || !read_value(h, "time", s.time)) return false;
    if (variable_length(h, "ids") > 0 && !read_array(h, "ids", nodes)) return false;
    const size_t n = nodes.size();
    if (n > 0)
      for (size_t q = 0; q < kNodeQuantities.size(); ++q)
        if (!read_array(h, kNodeQuantities[q], static_cast<int64_t>(n), v[q])) return false;
    copy_values(nodes.data(), n, s.nodes);
    for (size_t q = 0; q < kNodeQuantities.size(); ++q) copy_values(v[q].data(), n, s.v[q]);
    return true;
  }
};

}  // namespace

void translate_rcforc(Run &run, int handle) {
  translate_kind<Rcforc, KindRow::rcforc>(run, handle);
}

void translate_ncforc(Run &run, int handle) {
  translate_kind<Ncforc, KindRow::ncforc>(run, handle);
}

}  // namespace m2t
