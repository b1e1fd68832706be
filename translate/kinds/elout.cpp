// elout.cpp -- translate_elout: the element results of /elout (solids, thick shells, beams and
// shells, each plain or with history variables) as the text file elout, the blocks of all kinds
// interleaved state by state.
#include "translate/kinds/element_passes.h"
#include "translate/kinds/elout_writers.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The kind's writer with a fresh record and, when asked, the state names of its metadata.
template <auto Write, class Record>
ElementKind plain_kind(const char *dir, bool with_names, bool with_system = false) {
  return {dir, [=](int handle) {
            Record record;
            if (with_names) record.read_texts(handle, with_system);
            return make_writer<Write>(handle, std::move(record));
          }};
}

ElementKind hist_kind(const HistLayout &layout) {
  return {layout.dir, [&layout](int handle) {
            HistBuffers record;
            record.read_texts(handle);
            record.layout = &layout;
            return make_writer<elout_hist>(handle, std::move(record));
          }};
}

}  // namespace

int translate_elout(int handle) {
  const ElementFile file = {
      "/elout",
      "Extracting ELOUT data",
      "elout",
      {
          {plain_kind<elout_solid, SolidBuffers>("/elout/solid", true),
           hist_kind(elout_solid_hist)},
          {plain_kind<elout_tshell, TshellBuffers>("/elout/thickshell", true),
           hist_kind(elout_tshell_hist)},
          {plain_kind<elout_beam, BeamBuffers>("/elout/beam", false), hist_kind(elout_beam_hist)},
          {plain_kind<elout_shell, ShellBuffers>("/elout/shell", true, true),
           hist_kind(elout_shell_hist)},
      }};
  return translate_element_file(handle, file);
}

}  // namespace m2t
