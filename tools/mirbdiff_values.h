// mirbdiff_values.h -- the elements of two variables of the same type compared as mirbdiff does:
// integers (and link characters) exactly, reals within a tolerance, read side by side in chunks
// of a fixed size, so that variables of any length are compared in the same memory.
#ifndef TOOLS_MIRBDIFF_VALUES_H
#define TOOLS_MIRBDIFF_VALUES_H

#include <cstdint>
#include <functional>
#include <string>

namespace tools {

// Two reals a (of the first database) and b agree when they are equal (equal infinities, and
// zeros of either sign, included), when both are NaN, or when |a - b| <= absolute + relative *
// |b|. A NaN and a number never agree. The default, 0 and 0, asks for equal values.
struct Tolerance {
  double absolute = 0;
  double relative = 0;
};

bool reals_agree(double a, double b, const Tolerance &tolerance);

// One variable in one of the two databases.
struct VariableSide {
  int handle;
  const std::string &path;  // absolute; a final link is not followed
};

struct ValueComparison {
  int64_t differing = 0;  // elements that do not agree
  // The side (0 or 1) whose read came short, with the elements read before that; -1 when both
  // sides delivered every element asked for.
  int short_side = -1;
  int64_t read = 0;
};

// Compares elements 0 .. count-1 of a and b, both of the base type `base` (1..11). Calls
// `differ` with the index and the two elements (native byte order) of every element that does
// not agree, in order.
ValueComparison compare_values(
    const VariableSide &a, const VariableSide &b, int base, int64_t count,
    const Tolerance &tolerance,
    const std::function<void(int64_t index, const unsigned char *, const unsigned char *)> &differ);

}  // namespace tools

#endif
