// printf_floor.cpp -- the printf floor of a conversion: writes the lines of m2t's nodout or elout
// file (solids with strains) for the values of make_large_db, from arrays already in memory,
// with the C library's fprintf. No database is read. The title lines and the legend are left
// out (a few hundred bytes); the line mix of the states is the converter's.
//
//   printf_floor nodout OUT NODES STATES
//   printf_floor elout OUT SOLIDS STATES
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/large_values.h"

namespace {

// Values are filled one quantity at a time but printed one node at a time, so all twelve arrays of
// a state must be ready before its first line. The arrays are reused for the next state.
void nodout(std::FILE *out, int64_t n, int states) {
  std::vector<std::vector<float>> v(12);
  for (int s = 1; s <= states; ++s) {
    for (int q = 0; q < 12; ++q) large::fill(v[static_cast<size_t>(q)], q, n, s);
    std::fprintf(out, "\n\n\n n o d a l   p r i n t   o u t   f o r   t i m e  ");
    // Cycle and time follow write_nodout in make_large_db.cpp: state 3 prints cycle 201 and time
    // 2.0E-03.
    std::fprintf(out, "s t e p%8d                              ( at time%14.7E )\n",
                 1 + 100 * (s - 1), static_cast<double>(1.0e-3f * static_cast<float>(s - 1)));
    std::fprintf(out,
                 "\n nodal point  x-disp     y-disp      z-disp      "
                 "x-vel       y-vel       z-vel      x-accl      y-accl      "
                 "z-accl      x-coor      y-coor      z-coor\n");
    for (int64_t i = 0; i < n; ++i) {
      const size_t k = static_cast<size_t>(i);
      // The first real is one column wider than the others, so a line has 9 + 13 + 11 * 12 = 154
      // characters before its newline. Each node takes thirteen fprintf calls, and merging them
      // would change the cost measured.
      std::fprintf(out, "%9ld%13.4E", static_cast<long>(large::id(i)),
                   static_cast<double>(v[0][k]));
      for (size_t c = 1; c < 12; ++c) std::fprintf(out, "%12.4E", static_cast<double>(v[c][k]));
      std::fprintf(out, "\n");
    }
  }
}

// Slots 0 to 5 of v hold the stresses, 6 the yield, 7 effsg and 8 to 13 the strains, filled from
// the same quantities as in write_elout. A state prints its stress block for all solids, then its
// strain block.
void elout(std::FILE *out, int64_t n, int states) {
  static const char *const kNames[3] = {"elastic", "plastic", "failed"};
  std::vector<std::vector<float>> v(14);
  for (int s = 1; s <= states; ++s) {
    for (int c = 0; c < 6; ++c) large::fill(v[static_cast<size_t>(c)], 6 + c, n, s);
    large::fill(v[6], 3, n, s);
    large::fill(v[7], 4, n, s);
    for (int c = 0; c < 6; ++c) large::fill(v[static_cast<size_t>(8 + c)], c % 3, n, s);
    const double time = static_cast<double>(1.0e-3f * static_cast<float>(s - 1));
    const int cycle = 1 + 100 * (s - 1);
    std::fprintf(out, "\n\n\n e l e m e n t   s t r e s s   c a l c u l a t i o n s");
    std::fprintf(out, "   f o r   t i m e  s t e p%9d   ( at time %12.5E )\n\n", cycle, time);
    std::fprintf(out, " element  materl\n");
    std::fprintf(out,
                 "     ipt  stress       sig-xx      sig-yy      sig-zz      sig-xy      sig-yz"
                 "      sig-zx                       yield\n           state%81s effsg      "
                 "function\n", "");
    for (int64_t i = 0; i < n; ++i) {
      const size_t k = static_cast<size_t>(i);
      std::fprintf(out, "%8d-%7d\n", large::id(i), 1);
      // Same rule as the state array of write_elout: its 2 is index 1 here, plastic, and its 1 is
      // index 0, elastic. In state 1 the solid with i = 2 is plastic.
      std::fprintf(out, "       1 %-7s ", kNames[(i + s) % 3 == 0 ? 1 : 0]);
      for (int c = 0; c < 6; ++c) std::fprintf(out, "%12.4E", static_cast<double>(v[c][k]));
      // The column order is effsg, then yield, the reverse of their slots.
      std::fprintf(out, "%14.4E%14.4E\n", static_cast<double>(v[7][k]),
                   static_cast<double>(v[6][k]));
    }
    std::fprintf(out, "\n\n\n e l e m e n t   s t r a i n   c a l c u l a t i o n s");
    std::fprintf(out, "   f o r   t i m e  s t e p%9d   ( at time %12.5E )\n\n", cycle, time);
    std::fprintf(out,
                 " element  strain       eps-xx      eps-yy      eps-zz      eps-xy      eps-yz"
                 "      eps-zx                            yield\n num/ipt   state\n");
    // A second pass over the solids, since the strain block starts only after the last stress
    // line. Its lines carry the six strains alone.
    for (int64_t i = 0; i < n; ++i) {
      const size_t k = static_cast<size_t>(i);
      std::fprintf(out, "%8d-%7d\n", large::id(i), 1);
      std::fprintf(out, "      1  %-7s ", kNames[(i + s) % 3 == 0 ? 1 : 0]);
      for (int c = 0; c < 6; ++c) std::fprintf(out, "%12.4E", static_cast<double>(v[8 + c][k]));
      std::fprintf(out, "\n");
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  // The kind stays empty unless there are exactly four arguments, so the one test below catches a
  // wrong count as well as an unknown kind, and argv[2] to argv[4] exist after it.
  const std::string kind = argc == 5 ? argv[1] : "";
  if (kind != "nodout" && kind != "elout") {
    std::fprintf(stderr, "usage: %s nodout|elout OUT COUNT STATES\n", argv[0]);
    return 2;
  }
  std::FILE *out = std::fopen(argv[2], "w");
  if (!out) return std::perror(argv[2]), 1;
  const int64_t n = std::atoll(argv[3]);
  const int states = std::atoi(argv[4]);
  if (kind == "nodout") {
    nodout(out, n, states);
  } else {
    elout(out, n, states);
  }
  // fclose writes out what stdio still buffers, so an error such as a full disk can first appear
  // here and becomes exit status 1.
  return std::fclose(out) == 0 ? 0 : 1;
}
