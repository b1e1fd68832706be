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

#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The translational quantities of a state, in reading and printing order.
constexpr std::array<const char *, 12> kTranslational = {
    "x_displacement", "y_displacement", "z_displacement", "x_velocity",     "y_velocity",
    "z_velocity",     "x_acceleration", "y_acceleration", "z_acceleration", "x_coordinate",
    "y_coordinate",   "z_coordinate"};
// The rotational quantities, read into the first nine arrays once the translations are written.
constexpr std::array<const char *, 9> kRotational = {
    "rx_displacement", "ry_displacement", "rz_displacement", "rx_velocity",    "ry_velocity",
    "rz_velocity",     "rx_acceleration", "ry_acceleration", "rz_acceleration"};

// One state's arrays, one per quantity, kept for the whole file.
using StateArrays = std::array<ArrayBuffer<float>, kTranslational.size()>;

// Reads each named quantity, n values, into the arrays in order; false at the first that is
// absent or short.
template <size_t N>
bool read_quantities(int handle, const std::array<const char *, N> &names, int64_t n,
                     StateArrays &values) {
  for (size_t q = 0; q < N; ++q)
    if (!read_array(handle, names[q], n, values[q])) return false;
  return true;
}

// The heading that opens each block of a state: the cycle and the time.
void block_heading(OutputFile &out, int32_t cycle, double time) {
  out.print("\n\n\n n o d a l   p r i n t   o u t   f o r   t i m e  ");
  out.print("s t e p%8d                              ( at time%14.7E )\n", cycle, time);
}

void translational_block(OutputFile &out, int32_t cycle, double time,
                         const ArrayBuffer<int64_t> &ids, const StateArrays &v) {
  block_heading(out, cycle, time);
  out.print(
      "\n nodal point  x-disp     y-disp      z-disp      "
      "x-vel       y-vel       z-vel      x-accl      y-accl      "
      "z-accl      x-coor      y-coor      z-coor\n");
  for (size_t i = 0; i < ids.size(); ++i)
    out.print("%9ld%13.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n",
              ids[i], v[0][i], v[1][i], v[2][i], v[3][i], v[4][i], v[5][i], v[6][i], v[7][i],
              v[8][i], v[9][i], v[10][i], v[11][i]);
}

void rotational_block(OutputFile &out, int32_t cycle, double time, const ArrayBuffer<int64_t> &ids,
                      const StateArrays &v) {
  block_heading(out, cycle, time);
  out.print(
      "\n nodal point  x-rot      y-rot       z-rot       "
      "x-rot vel   y-rot vel   z-rot vel   x-rot acc   y-rot acc   "
      "z-rot acc\n");
  for (size_t i = 0; i < ids.size(); ++i)
    out.print("%9ld%13.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", ids[i], v[0][i],
              v[1][i], v[2][i], v[3][i], v[4][i], v[5][i], v[6][i], v[7][i], v[8][i]);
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

  StateArrays values;
  for ([[maybe_unused]] const State &state : run.states()) {
    double time;
    int32_t cycle;
    if (!read_value(handle, "time", time) || !read_value(handle, "cycle", cycle) ||
        !read_quantities(handle, kTranslational, n, values))
      continue;
    translational_block(*out, cycle, time, ids, values);
    run.count_state();
    if (rotations && read_quantities(handle, kRotational, n, values))
      rotational_block(*out, cycle, time, ids, values);
  }
  return 0;
}

}  // namespace

int translate_nodout(int handle) { return translate_nodout2("/nodout", handle); }

int translate_nodouthf(int handle) { return translate_nodout2("/nodouthf", handle); }

}  // namespace m2t
