// element_lines.cpp -- the element blocks' shared title, header and material lines.
#include "translate/families/element_lines.h"

#include <string>

namespace m2t {

// At time 0.001 the field %12.5E holds one leading blank, so the close form shows one blank before
// the value and the spaced form two. A negative time fills the field.
void block_title(Lines &out, const char *title, TimeLine form, const StateTime &t) {
  out.print_cold("%s", title);
  switch (form) {
    case TimeLine::spaced:
      out.print_cold("   f o r   t i m e  s t e p%9d   ( at time %12.5E )\n\n", t.cycle, t.time);
      break;
    case TimeLine::close:
      out.print_cold("   f o r   t i m e  s t e p%9d   ( at time%12.5E )\n\n", t.cycle, t.time);
      break;
    case TimeLine::single_line:
      out.print_cold("   f o r   t i m e  s t e p%9d   ( at time %12.5E )\n", t.cycle, t.time);
      break;
  }
}

// The empty string in the %62s field yields 62 blanks, which place effsg on the second line.
void solid_stress_header(Lines &out, const char *after_yield) {
  out.print_cold(
      "     ipt  stress       sig-xx      sig-yy      sig"
      "-zz      sig-xy      sig-yz      sig-zx           "
      "            yield%s\n           state                    "
      "%62s"
      "effsg      function\n",
      after_yield, "");
}

// A label of six characters with its two brackets just fills the eight columns.
void shell_material_line(Lines &out, const std::string &system) {
  out.print_cold(" element  materl%-8s\n", system);
}

void blank_strain_line(Lines &out) { out.print_cold("%117s\n", ""); }

}  // namespace m2t
