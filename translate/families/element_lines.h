// element_lines.h -- lines that several element-result blocks (elout, eloutdet) share: the block
// titles with their time lines, the header of the solid stress block, the shell's material line,
// and the six components of a tensor in 12-column fields.
#ifndef M2T_TRANSLATE_FAMILIES_ELEMENT_LINES_H
#define M2T_TRANSLATE_FAMILIES_ELEMENT_LINES_H

#include <algorithm>
#include <cstddef>
#include <string>

#include "translate/families/element_records.h"
#include "translate/lines.h"

namespace m2t {

// Block titles (the time line follows on the same line).
inline constexpr char kStressTitle[] =
    "\n\n\n e l e m e n t   s t r e s s   c a l c u l a t i o n s";
inline constexpr char kStrainTitle[] =
    "\n\n\n e l e m e n t   s t r a i n   c a l c u l a t i o n s";

// The forms of the time line after a block title.
enum class TimeLine {
  spaced,       // "( at time  1.00000E-03 )" and a blank line
  close,        // "( at time 1.00000E-03 )": no blank of its own before the value
  single_line,  // as spaced, without the blank line
};

// Writes a block title and its time line with the state's cycle and time.
void block_title(Lines &out, const char *title, TimeLine form, const StateTime &t);

// The column header of a solid stress block; after_yield follows the word yield on its line.
void solid_stress_header(Lines &out, const char *after_yield);

// " element  materl(system)" of the shell blocks, the label left-aligned in eight columns.
void shell_material_line(Lines &out, const std::string &system);

// The line of 117 blanks under the shells' strain headers.
void blank_strain_line(Lines &out);

// The part of a block printed in units (element_file.h) that falls in units begin..end-1, where
// the block's head (title and headers) is unit `head` and its `rows` rows follow it.
struct BlockPart {
  bool head;        // the head is printed
  size_t from, to;  // and rows from..to-1
  BlockPart(size_t begin, size_t end, size_t head, size_t rows)
      : head(begin <= head && head < end),
        from(std::clamp(begin, head + 1, head + 1 + rows) - head - 1),
        to(std::clamp(end, head + 1, head + 1 + rows) - head - 1) {}
};

// The six components of tensor c at index i, 12 columns each.
[[gnu::always_inline]] inline void put_six(Lines &out, const Components &c, size_t i) {
  out.print("%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E", c.v[0][i], c.v[1][i], c.v[2][i], c.v[3][i],
            c.v[4][i], c.v[5][i]);
}
// Six values stored one after the other.
[[gnu::always_inline]] inline void put_six(Lines &out, const float *v) {
  out.print("%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E", v[0], v[1], v[2], v[3], v[4], v[5]);
}

// The id line that opens each element's rows: "%8d-%7d".
[[gnu::always_inline]] inline void element_line(Lines &out, int32_t id, int32_t part) {
  out.print("%8d-%7d\n", id, part);
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_FAMILIES_ELEMENT_LINES_H
