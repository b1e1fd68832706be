// eloutdet.cpp -- translate_eloutdet: the detailed element results of /eloutdet (solids, thick
// shells and shells at integration points and nodes, and nodal averages) as the text file
// eloutdet, the blocks of all kinds interleaved state by state (the element-file engine,
// element_file.h).
#include "translate/families/element_file.h"
#include "translate/kinds/eloutdet_writers.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// An element kind: its state names (and system label), and the file's output flags, which its
// metadata updates.
template <class Record, auto ReadState, auto PrintState, bool with_system = false>
std::unique_ptr<ElementPart> detail_part(int handle, OutputFlags &flags) {
  ElementTexts texts;
  texts.read(handle, with_system);
  flags.read(handle);
  texts.flags = &flags;
  return std::make_unique<ElementPartOf<Record, ReadState, PrintState>>(texts);
}

constexpr ElementKind kSolids[] = {
    {"/eloutdet/solid", detail_part<DetailBuffers, eloutdet_solid_read, eloutdet_solid_print>}};
constexpr ElementKind kThickShells[] = {
    {"/eloutdet/thickshell",
     detail_part<DetailBuffers, eloutdet_tshell_read, eloutdet_tshell_print>}};
constexpr ElementKind kShells[] = {
    {"/eloutdet/shell",
     detail_part<DetailBuffers, eloutdet_shell_read, eloutdet_shell_print, true>}};
constexpr ElementKind kNodalAverages[] = {
    {"/eloutdet/nodavg",
     make_element_part<NodavgBuffers, eloutdet_nodavg_read, eloutdet_nodavg_print, false>}};

constexpr KindGroup kGroupList[] = {kSolids, kThickShells, kShells, kNodalAverages};
constexpr std::span<const KindGroup> kGroups = kGroupList;

}  // namespace

void translate_eloutdet(Run &run, int handle) {
  translate_kind<ElementFile<kGroups>, KindRow::eloutdet>(run, handle);
}

}  // namespace m2t
