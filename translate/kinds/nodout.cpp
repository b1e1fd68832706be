// nodout.cpp -- translate_nodout and translate_nodouthf: the nodal time history of a set of nodes
// (displacements, velocities, accelerations and coordinates, and optionally rotations) as the
// text files nodout and nodouthf, which share one layout.
//
// The node count comes from the metadata's id list; every state holds one array of that many
// values per quantity. A state whose time, cycle or translational arrays cannot be read in full is
// left out without trace and the walk goes on; a state that lacks only its rotations keeps its
// translational block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The two blocks of a state: the quantities it reads, in reading order, one array and one
// column each, and its column headings (after a blank line). The rotational block reads into the
// first nine arrays of their own.
struct Block {
  std::span<const char *const> quantities;
  const char *headings;
};

constexpr const char *kTranslationalQuantities[] = {
    "x_displacement", "y_displacement", "z_displacement", "x_velocity",     "y_velocity",
    "z_velocity",     "x_acceleration", "y_acceleration", "z_acceleration", "x_coordinate",
    "y_coordinate",   "z_coordinate"};
constexpr Block kTranslational = {
    kTranslationalQuantities,
    "\n nodal point  x-disp     y-disp      z-disp      "
    "x-vel       y-vel       z-vel      x-accl      y-accl      "
    "z-accl      x-coor      y-coor      z-coor\n"};

constexpr const char *kRotationalQuantities[] = {
    "rx_displacement", "ry_displacement", "rz_displacement", "rx_velocity",    "ry_velocity",
    "rz_velocity",     "rx_acceleration", "ry_acceleration", "rz_acceleration"};
constexpr Block kRotational = {
    kRotationalQuantities,
    "\n nodal point  x-rot      y-rot       z-rot       "
    "x-rot vel   y-rot vel   z-rot vel   x-rot acc   y-rot acc   "
    "z-rot acc\n"};

// One state's arrays, kept for the whole file.
using StateArrays = std::array<ArrayBuffer<float>, std::size(kTranslationalQuantities)>;

// Reads the block's quantities, n values each, into the arrays in order; false at the first that
// is absent or short.
bool read_block(int handle, const Block &block, int64_t n, StateArrays &values) {
  for (size_t q = 0; q < block.quantities.size(); ++q)
    if (!read_array(handle, block.quantities[q], n, values[q])) return false;
  return true;
}

// One block of a state: the heading with the cycle and the time, the column headings, and a line
// per node with its id and the node's value of each column.
void write_block(Lines &out, const Block &block, int32_t cycle, double time,
                 const ArrayBuffer<int64_t> &ids, const StateArrays &v) {
  out.print("\n\n\n n o d a l   p r i n t   o u t   f o r   t i m e  ");
  out.print("s t e p%8d                              ( at time%14.7E )\n", cycle, time);
  out.print("%s", block.headings);
  for (size_t i = 0; i < ids.size(); ++i) {
    out.print("%9ld%13.4E", ids[i], v[0][i]);
    for (size_t c = 1; c < block.quantities.size(); ++c) out.print("%12.4E", v[c][i]);
    out.print("\n");
  }
}

// nodout and nodouthf: one file named after the kind.
struct Nodout {
  struct Setup {
    // The node ids, 64-bit. Ids that cannot be read leave no node to print.
    ArrayBuffer<int64_t> ids;
    // Every state has rotations when the first one has them; none otherwise.
    bool rotations = false;
  };
  struct State {
    double time;
    int32_t cycle;
    StateArrays translational;
    StateArrays rotational;
    bool rotations_read;  // the rotational block is printed
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    if (!read_array(handle, "ids", setup.ids)) setup.ids.resize(0);
    setup.rotations = variable_length(handle, "../d000001/rx_displacement") >= 0;
    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    run.title(*out);
    run.legend(*out);
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int64_t n = static_cast<int64_t>(setup.ids.size());
    if (!read_value(at.handle, "time", state.time) || !read_value(at.handle, "cycle", state.cycle) ||
        !read_block(at.handle, kTranslational, n, state.translational))
      return Read::failed;
    // A state that lacks only its rotations keeps its translational block.
    state.rotations_read =
        setup.rotations && read_block(at.handle, kRotational, n, state.rotational);
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    write_block(out, kTranslational, state.cycle, state.time, setup.ids, state.translational);
    if (state.rotations_read)
      write_block(out, kRotational, state.cycle, state.time, setup.ids, state.rotational);
  }
};

}  // namespace

void translate_nodout(Run &run, int handle) {
  translate_kind<Nodout, KindRow::nodout>(run, handle);
}

void translate_nodouthf(Run &run, int handle) {
  translate_kind<Nodout, KindRow::nodouthf>(run, handle);
}

}  // namespace m2t
