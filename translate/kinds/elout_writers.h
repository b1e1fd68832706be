// elout_writers.h -- the element kinds of the elout file: for each, its record (the arrays of a
// state, kept and grown from state to state, and what the state holds) and its two steps. read
// enters state `state` and reads it, answering failed when the kind has no such state or a
// mandatory variable of it is missing or short, partial when the lines of its first blocks
// stand but a later block's variables are missing; print writes the lines the read found.
#ifndef M2T_TRANSLATE_KINDS_ELOUT_WRITERS_H
#define M2T_TRANSLATE_KINDS_ELOUT_WRITERS_H

#include <cstdint>

#include "translate/families/element_records.h"
#include "translate/kind.h"
#include "translate/read_values.h"

namespace m2t {

// Solids: stresses, and strains when the state has them.
struct SolidBuffers : kind_buffers {
  StateTime t;
  ArrayBuffer<int32_t> ids, mtype, state;
  Components sig, eps;
  ArrayBuffer<float> yield, effsg;
  bool strains = false;  // the strain block is printed
};
Read elout_solid_read(int handle, int state, const ElementTexts &texts, SolidBuffers &record);
size_t elout_solid_units(const SolidBuffers &record);
void elout_solid_print(Lines &out, const ElementTexts &texts, const SolidBuffers &record,
                       size_t begin, size_t end);

// Beams and trusses: resultants and integration-point stresses.
struct BeamBuffers : kind_buffers {
  StateTime t;
  bool extended = false;  // "mtype" is there: the layout naming parts and material types
  ArrayBuffer<int32_t> ids, mat, nip, mtype;
  ArrayBuffer<float> axial, shear_s, shear_t, moment_s, moment_t, torsion, coef_length, visc_force;
  ArrayBuffer<float> sigma_11, sigma_12, sigma_31, plastic_eps;  // per integration point
};
Read elout_beam_read(int handle, int state, const ElementTexts &texts, BeamBuffers &record);
void elout_beam_print(Lines &out, const ElementTexts &texts, const BeamBuffers &record);

// Shells: stresses per integration point (classic) or per in-plane point (layered), strains.
struct ShellBuffers : kind_buffers {
  StateTime t;
  bool layered = false, strains = false, damage = false;
  bool surfaces = false;  // classic: the surface strain block is printed
  ArrayBuffer<int32_t> ids, mat, nip, iop, npl;
  ArrayBuffer<int32_t> state, genoa_damage;  // per stress point
  Components sig;
  ArrayBuffer<float> plastic_strain;
  Components eps;    // layered: per stress point; classic: the lower surface, per element
  Components upper;  // classic: the upper surface, per element
};
Read elout_shell_read(int handle, int state, const ElementTexts &texts, ShellBuffers &record);
void elout_shell_print(Lines &out, const ElementTexts &texts, const ShellBuffers &record);

// Thick shells: stresses per integration point, lower and upper surface strains.
struct TshellBuffers : kind_buffers {
  StateTime t;
  bool damage = false;
  bool strain_header = false;  // the state has surface strains: their header is printed
  bool strains = false;        // and their lines
  ArrayBuffer<int32_t> ids, mat, nip;
  ArrayBuffer<int32_t> state, genoa_damage;  // per point
  Components sig;
  ArrayBuffer<float> yield;
  Components lower, upper;  // per element
};
Read elout_tshell_read(int handle, int state, const ElementTexts &texts, TshellBuffers &record);
void elout_tshell_print(Lines &out, const ElementTexts &texts, const TshellBuffers &record);

// The kinds with history variables share one pair of steps; what differs between them is this
// layout.
struct HistLayout {
  const char *dir;           // the kind directory, "/elout/solid_hist"
  const char *kind_line;     // " element part ID   (solid)\n"
  const char *third_title;   // title of the third block (strains or resultants)
  const char *third_header;  // its column header
  const char *labels[2];     // the label of each six-value line of an element in that block
  int values;                // values per element in "strain": 6 or 12
};
extern const HistLayout elout_solid_hist, elout_tshell_hist, elout_beam_hist, elout_shell_hist;

struct HistBuffers : kind_buffers {
  StateTime t;
  int32_t nhv = 0;
  bool histories = false, third = false;  // the history block, the third block
  ArrayBuffer<int32_t> ids, mats, ndata, nhist;
  ArrayBuffer<float> data, hist, strain;
};
Read elout_hist_read(int handle, int state, const HistLayout &layout, HistBuffers &record);
void elout_hist_print(Lines &out, const HistLayout &layout, const ElementTexts &texts,
                      const HistBuffers &record);

// The steps of the kind of one layout.
template <const HistLayout &layout>
Read elout_hist_read_of(int handle, int state, const ElementTexts &, HistBuffers &record) {
  return elout_hist_read(handle, state, layout, record);
}
template <const HistLayout &layout>
void elout_hist_print_of(Lines &out, const ElementTexts &texts, const HistBuffers &record) {
  elout_hist_print(out, layout, texts, record);
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_ELOUT_WRITERS_H
