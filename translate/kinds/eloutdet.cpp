// eloutdet.cpp -- translate_eloutdet: the detailed element results of /eloutdet (solids, thick
// shells and shells at integration points and nodes, and nodal averages) as the text file
// eloutdet, the blocks of all kinds interleaved state by state.
#include "translate/kinds/element_passes.h"
#include "translate/kinds/eloutdet_writers.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// An element kind: its state names (and system label) and the shared output flags.
template <auto Write>
ElementKind element_kind(const char *dir, OutputFlags &flags, bool with_system = false) {
  return {dir, [&flags, with_system](int handle) {
            DetailBuffers record;
            record.read_texts(handle, with_system);
            flags.read(handle);
            record.flags = &flags;
            return make_writer<Write>(handle, std::move(record));
          }};
}

}  // namespace

void OutputFlags::read(int handle) {
  read_value(handle, "intsts", intsts);
  read_value(handle, "nodsts", nodsts);
  read_value(handle, "intstn", intstn);
  read_value(handle, "nodstn", nodstn);
}

int translate_eloutdet(int handle) {
  OutputFlags flags;  // read by every element kind's metadata, in the order of the groups
  const ElementFile file = {
      "/eloutdet",
      "Extracting ELOUTDET data",
      "eloutdet",
      {
          {element_kind<eloutdet_solid>("/eloutdet/solid", flags)},
          {element_kind<eloutdet_tshell>("/eloutdet/thickshell", flags)},
          {element_kind<eloutdet_shell>("/eloutdet/shell", flags, true)},
          {{"/eloutdet/nodavg",
            [](int handle) { return make_writer<eloutdet_nodavg>(handle, NodavgBuffers{}); }}},
      }};
  return translate_element_file(handle, file);
}

}  // namespace m2t
