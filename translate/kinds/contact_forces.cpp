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
#include "translate/read_values.h"
#include "translate/translation.h"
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
  void write_at(OutputFile &out, int64_t position, int64_t &next,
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

// The arrays of one state.
struct Resultants {
  float time = 0;
  ArrayBuffer<float> x, y, z, mass, mx, my, mz, tie_area;
  ArrayBuffer<int32_t> tie_count;
};

class RcforcWriter {
 public:
  RcforcWriter(int handle, OutputFile &out, const Entries &entries,
               const SingleSurfaces &singles, bool moments, bool ties)
      : h_(handle), out_(out), e_(entries), singles_(singles), moments_(moments), ties_(ties) {}

  // Reads the current state; false when any of its arrays is missing or short.
  bool read() {
    const int64_t n = static_cast<int64_t>(e_.count);
    return read_value(h_, "time", r_.time) && read_array(h_, "x_force", n, r_.x) &&
           read_array(h_, "y_force", n, r_.y) && read_array(h_, "z_force", n, r_.z) &&
           read_array(h_, "mass", n, r_.mass) &&
           (!moments_ || (read_array(h_, "x_moment", n, r_.mx) &&
                          read_array(h_, "y_moment", n, r_.my) &&
                          read_array(h_, "z_moment", n, r_.mz))) &&
           (!ties_ || (read_array(h_, "tie_area", n, r_.tie_area) &&
                       read_array(h_, "tie_count", n, r_.tie_count)));
  }

  void write() {
    int64_t next = 0;
    for (size_t k = 0; k < e_.count; ++k) {
      singles_.write_at(out_, static_cast<int64_t>(k), next,
                        " interface number, %9d,is single surface-resultants are undefined\n");
      out_.print("  %s%11d time%12.5E  x %12.5E  y %12.5E  z %12.5E mass %12.5E",
                 e_.sides[k] != 0 ? "master" : "slave ", e_.ids[k], r_.time, r_.x[k], r_.y[k],
                 r_.z[k], r_.mass[k]);
      if (moments_)
        out_.print("  mx %12.5E  my %12.5E  mz %12.5E", r_.mx[k], r_.my[k], r_.mz[k]);
      if (ties_ && r_.tie_count[k] >= 0) {
        if (!moments_) out_.print("%51s", "");  // where the moment columns stand
        out_.print("  tied %10d  tied area %12.5E", r_.tie_count[k], r_.tie_area[k]);
      }
      out_.print("\n");
    }
    singles_.write_at(out_, static_cast<int64_t>(e_.count), next,
                      "  interface number, %11d,is single surface-resultants are undefined\n");
  }

 private:
  int h_;
  OutputFile &out_;
  const Entries &e_;
  const SingleSurfaces &singles_;
  bool moments_;
  bool ties_;
  Resultants r_;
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
void write_side_legend(OutputFile &out, const std::vector<Side> &sides) {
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

class NcforcWriter {
 public:
  NcforcWriter(int handle, OutputFile &out) : h_(handle), out_(out) {}

  // Writes state s of a side; false when the side has no state s or it cannot be read.
  bool write(Side &side, int64_t s) {
    if (!enter_directory(h_, path_.of(side.path.c_str(), s))) return false;
    float time;
    if (!read_value(h_, "time", time)) return false;
    if (variable_length(h_, "ids") > 0 && !read_array(h_, "ids", side.nodes)) return false;
    const int64_t n = static_cast<int64_t>(side.nodes.size());
    if (n > 0)
      for (size_t q = 0; q < kNodeQuantities.size(); ++q)
        if (!read_array(h_, kNodeQuantities[q], n, v_[q])) return false;

    out_.print("\n\n\n forces (t=%11.5E) for interface%10d %s side\n\n", time, side.interface,
               side.master ? "master" : "slave ");
    out_.print(
        "     node           x-force/      y-force/      z-force/"
        "     pressure/\n");
    out_.print("                   coordinate    coordinate    coordinate\n");
    for (size_t j = 0; j < side.nodes.size(); ++j) {
      out_.print("%10d      %14.5E%14.5E%14.5E%14.5E\n", side.nodes[j], v_[0][j], v_[1][j],
                 v_[2][j], v_[3][j]);
      out_.print("                %14.5E%14.5E%14.5E\n", v_[4][j], v_[5][j], v_[6][j]);
    }
    return true;
  }

 private:
  int h_;
  OutputFile &out_;
  StatePath path_;
  std::array<ArrayBuffer<float>, kNodeQuantities.size()> v_;
};

}  // namespace

int translate_rcforc(int handle) {
  Translation run(handle, "rcforc", "Extracting RCFORC data");
  if (!run.entered()) return 0;
  const bool moments = variable_length(handle, "/rcforc/d000001/x_moment") > 0;
  const bool ties = variable_length(handle, "/rcforc/d000001/tie_area") > 0;
  const int64_t state_length = variable_length(handle, "/rcforc/d000001/x_force");
  const Entries entries = read_entries(handle, std::max<int64_t>(state_length, 0));
  const SingleSurfaces singles = read_single_surfaces(handle);

  OutputFile *out = run.open("rcforc");
  if (!out) return 0;
  run.title(*out);
  run.legend(*out);

  RcforcWriter state(handle, *out, entries, singles, moments, ties);
  for ([[maybe_unused]] const State &s : run.states()) {
    if (!state.read()) break;
    state.write();
    run.count_state();
  }
  return 0;
}

int translate_ncforc(int handle) {
  Translation run(handle);
  MIRBDir *listing = mirb_opendir(handle, "/ncforc");
  if (!listing) return 0;
  run.progress("Extracting NCFORC data");
  std::vector<Side> sides = list_sides(listing);
  mirb_closedir(listing);
  if (sides.empty()) return 0;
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
  if (most_nodes == 0) return 0;

  OutputFile *out = run.open("ncforc");
  if (!out) return 0;
  run.title(*out, (sides.back().path + "/metadata").c_str());
  if (any_legend) write_side_legend(*out, sides);

  // States 1, 2, ... of every side in turn, up to the first state a side lacks or that cannot
  // be read.
  NcforcWriter writer(handle, *out);
  int64_t s = 1;
  for (;; ++s) {
    bool complete = true;
    for (Side &side : sides)
      if (!(complete = writer.write(side, s))) break;
    if (!complete) break;
  }
  run.set_state_count(static_cast<int>(s - 1));
  return 0;
}

}  // namespace m2t
