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

#include "translate/ordered_states.h"
#include "translate/read_values.h"
#include "translate/thread_count.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The two blocks of a state: the quantities it reads, in reading order, one array and one
// column each, and its column headings (after a blank line). The rotational block reads into the
// first nine arrays once the translational block is written.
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

// The arrays of one block of a state.
using BlockArrays = std::array<ArrayBuffer<float>, std::size(kTranslationalQuantities)>;

// What a state prints, read in full before any of it is printed.
struct NodalState {
  double time = 0;
  int32_t cycle = 0;
  BlockArrays translational;
  BlockArrays rotational;
  bool has_rotations = false;  // the rotational block was read whole
};

// Reads the block's quantities, n values each, into the arrays in order; false at the first that
// is absent or short.
bool read_block(int handle, const Block &block, int64_t n, BlockArrays &values) {
  for (size_t q = 0; q < block.quantities.size(); ++q)
    if (!read_array(handle, block.quantities[q], n, values[q])) return false;
  return true;
}

// Reads the current state directory; false when its time, cycle or translational arrays cannot
// be read in full (the state is then left out).
bool read_state(int handle, int64_t n, bool rotations, NodalState &s) {
  if (!read_value(handle, "time", s.time) || !read_value(handle, "cycle", s.cycle) ||
      !read_block(handle, kTranslational, n, s.translational))
    return false;
  s.has_rotations = rotations && read_block(handle, kRotational, n, s.rotational);
  return true;
}

// One block of a state: the heading with the cycle and the time, the column headings, and a line
// per node with its id and the node's value of each column.
void write_block(Lines &out, const Block &block, int32_t cycle, double time,
                 const ArrayBuffer<int64_t> &ids, const BlockArrays &v) {
  out.print("\n\n\n n o d a l   p r i n t   o u t   f o r   t i m e  ");
  out.print("s t e p%8d                              ( at time%14.7E )\n", cycle, time);
  out.print("%s", block.headings);
  for (size_t i = 0; i < ids.size(); ++i) {
    out.print("%9ld%13.4E", ids[i], v[0][i]);
    for (size_t c = 1; c < block.quantities.size(); ++c) out.print("%12.4E", v[c][i]);
    out.print("\n");
  }
}

void write_state(Lines &out, const ArrayBuffer<int64_t> &ids, const NodalState &s) {
  write_block(out, kTranslational, s.cycle, s.time, ids, s.translational);
  if (s.has_rotations) write_block(out, kRotational, s.cycle, s.time, ids, s.rotational);
}

// Translates the kind directory dir ("/nodout" or "/nodouthf") into the file of the same name.
int translate_nodout2(const char *dir, int handle) {
  const char *const kind = dir + 1;
  Translation run(handle, kind, "Extracting NODOUT data");
  if (!run.entered()) return 0;

  // The node ids, 64-bit. Ids that cannot be read leave no node to print.
  ArrayBuffer<int64_t> ids;
  if (!read_array(handle, "ids", ids)) ids.resize(0);
  const int64_t n = static_cast<int64_t>(ids.size());
  // Every state has rotations when the first one has them; none otherwise.
  const bool rotations = variable_length(handle, "../d000001/rx_displacement") >= 0;

  OutputFile *out = run.open(kind);
  if (!out) return 0;
  run.title(*out);
  run.legend(*out);

  auto states = ordered_states<NodalState>(
      *out, format_threads(), [&ids](const NodalState &s, Lines &lines) { write_state(lines, ids, s); });
  for ([[maybe_unused]] const State &state : run.states()) {
    NodalState &s = states.next();
    if (!read_state(handle, n, rotations, s)) continue;
    states.submit();
    run.count_state();
  }
  states.finish();
  return 0;
}

}  // namespace

int translate_nodout(int handle) { return translate_nodout2("/nodout", handle); }

int translate_nodouthf(int handle) { return translate_nodout2("/nodouthf", handle); }

}  // namespace m2t
