// elout.cpp -- translate_elout: the element results of /elout (solids, thick shells, beams and
// shells, each plain or with history variables) as the text file elout, the blocks of all kinds
// interleaved state by state (the element-file engine, element_file.h).
#include "translate/families/element_file.h"
#include "translate/kinds/elout_writers.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The kind with history variables of one layout (the layouts are constants of another source,
// so these lists are made as the program starts).
template <const HistLayout &layout>
ElementKind hist_kind() {
  return {layout.dir, make_element_part<HistBuffers, elout_hist_read_of<layout>,
                                        elout_hist_print_of<layout>>};
}

const ElementKind kSolids[] = {
    {"/elout/solid", make_element_part<SolidBuffers, elout_solid_read, elout_solid_print, true,
                                        false, elout_solid_units>},
    hist_kind<elout_solid_hist>()};
const ElementKind kThickShells[] = {
    {"/elout/thickshell", make_element_part<TshellBuffers, elout_tshell_read, elout_tshell_print>},
    hist_kind<elout_tshell_hist>()};
const ElementKind kBeams[] = {
    {"/elout/beam", make_element_part<BeamBuffers, elout_beam_read, elout_beam_print, false>},
    hist_kind<elout_beam_hist>()};
const ElementKind kShells[] = {
    {"/elout/shell",
     make_element_part<ShellBuffers, elout_shell_read, elout_shell_print, true, true>},
    hist_kind<elout_shell_hist>()};

const KindGroup kGroupList[] = {kSolids, kThickShells, kBeams, kShells};
const std::span<const KindGroup> kGroups = kGroupList;

}  // namespace

void translate_elout(Run &run, int handle) {
  translate_kind<ElementFile<kGroups>, KindRow::elout>(run, handle);
}

}  // namespace m2t
