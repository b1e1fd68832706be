// eloutdet_writers.h -- the writers of the eloutdet file: the element kinds (solids, thick
// shells, shells) with stress and strain rows at integration points and at nodes, as the output
// flags ask, and the nodal averages on shell surfaces. Each appends one state and returns false
// when the kind has no such state or a mandatory variable of it is missing or short.
#ifndef M2T_TRANSLATE_KINDS_ELOUTDET_WRITERS_H
#define M2T_TRANSLATE_KINDS_ELOUTDET_WRITERS_H

#include <cstdint>

#include "translate/kinds/element_records.h"
#include "translate/outfile.h"
#include "translate/read_values.h"

namespace m2t {

// Which row groups the element writers print: a group is printed when its flag is 1. One set
// serves every element kind; each kind's metadata replaces the values it holds.
struct OutputFlags {
  int32_t intsts = 0;  // stress rows at integration points
  int32_t nodsts = 0;  // stress rows at nodes
  int32_t intstn = 0;  // strain rows at integration points
  int32_t nodstn = 0;  // strain rows at nodes
  // Reads the flags the current directory holds; a flag it lacks keeps its value.
  void read(int handle);
};

// The record of an element kind: per element counts, per stress row and per strain row arrays.
struct DetailBuffers : kind_buffers {
  const OutputFlags *flags = nullptr;
  ArrayBuffer<int32_t> ids, mat, nip, nqt, npl, iop;
  ArrayBuffer<int32_t> state, locats;  // per stress row
  Components sig;
  ArrayBuffer<float> yield, effsg, plastic_strain;
  ArrayBuffer<int32_t> locatn;  // per strain row
  Components eps;
};
// What an element state holds, found as its writer starts.
struct DetailState {
  bool stresses = false;  // "sig_xx" present: stress rows
  bool strains = false;   // "eps_xx" present: strain rows
  int64_t n = 0;          // elements
  StateTime time;
};
// Enters state `state` of kind_dir and reads its time, cycle, "ids", "mat" and "nip"; false when
// the state is absent or one of them is missing or short.
bool begin_detail_state(int handle, const char *kind_dir, int state, DetailBuffers &record,
                        DetailState &found);

bool eloutdet_solid(OutputFile &file, int handle, int state, DetailBuffers &record);
bool eloutdet_tshell(OutputFile &file, int handle, int state, DetailBuffers &record);
bool eloutdet_shell(OutputFile &file, int handle, int state, DetailBuffers &record);

// The nodal averages: lower and upper surface values per node.
struct NodavgBuffers : kind_buffers {
  ArrayBuffer<int32_t> ids;
  ArrayBuffer<float> factor;
  Components lower, upper;
  ArrayBuffer<float> lower_yield, upper_yield;
};
bool eloutdet_nodavg(OutputFile &file, int handle, int state, NodavgBuffers &record);

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_ELOUTDET_WRITERS_H
