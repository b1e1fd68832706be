// eloutdet_writers.h -- the element kinds of the eloutdet file: solids, thick shells and shells
// with stress and strain rows at integration points and at nodes, as the output flags
// (ElementTexts::flags) ask, and the nodal averages on shell surfaces. Each has its record and
// its two steps (element_file.h): read answers failed when the kind has no such state or a
// mandatory variable of its start is missing or short, partial when a later block's variables
// are; print writes what the read found.
#ifndef M2T_TRANSLATE_KINDS_ELOUTDET_WRITERS_H
#define M2T_TRANSLATE_KINDS_ELOUTDET_WRITERS_H

#include <cstdint>

#include "translate/families/element_records.h"
#include "translate/kind.h"
#include "translate/read_values.h"

namespace m2t {

// The record of an element kind: per element counts, per stress row and per strain row arrays.
struct DetailBuffers : kind_buffers {
  ArrayBuffer<int32_t> ids, mat, nip, nqt, npl, iop;
  ArrayBuffer<int32_t> state, locats;  // per stress row
  Components sig;
  ArrayBuffer<float> yield, effsg, plastic_strain;
  ArrayBuffer<int32_t> locatn;  // per strain row
  Components eps;
  // What the state holds, found as its read starts, and what was read.
  bool stresses = false;  // "sig_xx" present: stress rows
  bool strains = false;   // "eps_xx" present: strain rows
  int64_t n = 0;          // elements
  StateTime time;
  bool stress_rows = false, strain_rows = false;  // read: they are printed
};
// Enters state `state` of kind_dir and reads its time, cycle, "ids", "mat" and "nip"; false when
// the state is absent or one of them is missing or short.
bool begin_detail_state(int handle, const char *kind_dir, int state, DetailBuffers &record);
// The rest of a state after its start: the stress rows, then the strain rows, where the state
// has them; partial when either cannot be read.
template <class ReadStresses, class ReadStrains>
Read read_detail_rows(DetailBuffers &r, ReadStresses stresses, ReadStrains strains) {
  r.stress_rows = r.strain_rows = false;
  if (r.stresses && !(r.stress_rows = stresses())) return Read::partial;
  if (r.strains && !(r.strain_rows = strains())) return Read::partial;
  return Read::complete;
}
// The rows that read_detail_rows found.
template <class PrintStresses, class PrintStrains>
void print_detail_rows(const DetailBuffers &r, PrintStresses stresses, PrintStrains strains) {
  if (r.stresses) {
    if (!r.stress_rows) return;
    stresses();
  }
  if (r.strain_rows) strains();
}

Read eloutdet_solid_read(int handle, int state, const ElementTexts &texts, DetailBuffers &record);
void eloutdet_solid_print(Lines &out, const ElementTexts &texts, const DetailBuffers &record);
Read eloutdet_tshell_read(int handle, int state, const ElementTexts &texts,
                          DetailBuffers &record);
void eloutdet_tshell_print(Lines &out, const ElementTexts &texts, const DetailBuffers &record);
Read eloutdet_shell_read(int handle, int state, const ElementTexts &texts, DetailBuffers &record);
void eloutdet_shell_print(Lines &out, const ElementTexts &texts, const DetailBuffers &record);

// The nodal averages: lower and upper surface values per node.
struct NodavgBuffers : kind_buffers {
  ArrayBuffer<int32_t> ids;
  ArrayBuffer<float> factor;
  Components lower, upper;  // stresses
  ArrayBuffer<float> lower_yield, upper_yield;
  Components lower_eps, upper_eps;
  StateTime t;
  bool stresses = false, strains = false;  // the state has them
  bool stress_lines = false, strain_lines = false;  // read: they are printed
};
Read eloutdet_nodavg_read(int handle, int state, const ElementTexts &texts,
                          NodavgBuffers &record);
void eloutdet_nodavg_print(Lines &out, const ElementTexts &texts, const NodavgBuffers &record);

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_ELOUTDET_WRITERS_H
