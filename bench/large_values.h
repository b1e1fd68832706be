// large_values.h -- the values of the large benchmark databases, shared by their generator and by
// the printf floor, so that both format the same numbers.
//
// Nodal and element quantities vary smoothly with the entity and the state and span a few
// decades, with signs of both kinds, as results of a solver do; nothing is constant, so every
// field of a line is formatted in full.
#ifndef M2T_BENCH_LARGE_VALUES_H
#define M2T_BENCH_LARGE_VALUES_H

#include <cstdint>
#include <vector>

namespace large {

// Quantities of a nodout state (translations only): displacements, velocities, accelerations and
// coordinates in x, y, z, in this order.
inline constexpr const char *kNodalQuantities[12] = {
    "x_displacement", "y_displacement", "z_displacement", "x_velocity",     "y_velocity",
    "z_velocity",     "x_acceleration", "y_acceleration", "z_acceleration", "x_coordinate",
    "y_coordinate",   "z_coordinate"};

// Value of quantity q (0 to 11) of entity i at state s (1, 2, ...).
inline float value(int q, int64_t i, int s) {
  const float a = static_cast<float>((i * 7919 + q * 104729) % 20011) / 20011.0f;  // 0..1
  const float t = static_cast<float>(s) * 1.0e-3f;
  const float sign = ((i + q + s) & 1) ? -1.0f : 1.0f;
  static constexpr float kScale[12] = {1e-2f, 3e-3f, 5e-4f, 12.0f, 4.0f, 0.8f,
                                       2.5e4f, 8e3f, 1e3f, 1.0f, 250.0f, 40.0f};
  return sign * kScale[q] * (a + t * (1.0f + a));
}

// A whole array of quantity q for n entities at state s.
inline void fill(std::vector<float> &out, int q, int64_t n, int s) {
  out.resize(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = value(q, i, s);
}

// Entity ids: 1000001, 1000004, ... (not contiguous, as meshes number them).
inline int32_t id(int64_t i) { return static_cast<int32_t>(1000001 + 3 * i); }

}  // namespace large

#endif  // M2T_BENCH_LARGE_VALUES_H
