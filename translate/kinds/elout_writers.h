// elout_writers.h -- the writers of the elout file, one per element kind: each appends its kind's
// blocks of one state and returns false when the kind has no such state or a mandatory variable
// of it is missing or short. Each works with its kind's record, whose arrays are kept from state
// to state (grown when a state needs more).
#ifndef M2T_TRANSLATE_KINDS_ELOUT_WRITERS_H
#define M2T_TRANSLATE_KINDS_ELOUT_WRITERS_H

#include <cstdint>

#include "translate/kinds/element_records.h"
#include "translate/outfile.h"
#include "translate/read_values.h"

namespace m2t {

// Solids: stresses, and strains when the state has them.
struct SolidBuffers : kind_buffers {
  ArrayBuffer<int32_t> ids, mtype, state;
  Components sig;  // the stresses; the strains are read into it once the stresses are written
  ArrayBuffer<float> yield, effsg;
};
bool elout_solid(OutputFile &file, int handle, int state, SolidBuffers &record);

// Beams and trusses: resultants and integration-point stresses.
struct BeamBuffers : kind_buffers {
  ArrayBuffer<int32_t> ids, mat, nip, mtype;
  ArrayBuffer<float> axial, shear_s, shear_t, moment_s, moment_t, torsion, coef_length, visc_force;
  ArrayBuffer<float> sigma_11, sigma_12, sigma_31, plastic_eps;  // per integration point
};
bool elout_beam(OutputFile &file, int handle, int state, BeamBuffers &record);

// Shells: stresses per integration point (classic) or per in-plane point (layered), strains.
struct ShellBuffers : kind_buffers {
  ArrayBuffer<int32_t> ids, mat, nip, iop, npl;
  ArrayBuffer<int32_t> state, genoa_damage;  // per stress point
  Components sig;
  ArrayBuffer<float> plastic_strain;
  Components eps;    // layered: per stress point; classic: the lower surface, per element
  Components upper;  // classic: the upper surface, per element
};
bool elout_shell(OutputFile &file, int handle, int state, ShellBuffers &record);

// Thick shells: stresses per integration point, lower and upper surface strains.
struct TshellBuffers : kind_buffers {
  ArrayBuffer<int32_t> ids, mat, nip;
  ArrayBuffer<int32_t> state, genoa_damage;  // per point
  Components sig;
  ArrayBuffer<float> yield;
  Components lower, upper;  // per element
};
bool elout_tshell(OutputFile &file, int handle, int state, TshellBuffers &record);

// The kinds with history variables share one writer; what differs between them is this layout.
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
  const HistLayout *layout = nullptr;
  ArrayBuffer<int32_t> ids, mats, ndata, nhist;
  ArrayBuffer<float> data, hist, strain;
};
bool elout_hist(OutputFile &file, int handle, int state, HistBuffers &record);

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_ELOUT_WRITERS_H
