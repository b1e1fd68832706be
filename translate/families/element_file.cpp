// element_file.cpp -- the element-file engine's steps: kinds found, parts made, title and
// legends, then the state passes.
#include "translate/families/element_file.h"

#include <algorithm>
#include <string>

#include "translate/state_walk.h"

namespace m2t::element_detail {
namespace {

// The first present kind of a group, or null.
KindSlot *first_present(std::vector<KindSlot> &group) {
  for (KindSlot &slot : group)
    if (slot.present) return &slot;
  return nullptr;
}

}  // namespace

// A non-empty title_dir is the sign that a kind directory could be entered and its part made.
// Without one the answer is null, otherwise the progress text of the file's row.
const char *find(Translation &run, std::span<const KindGroup> groups, Setup &setup) {
  const int handle = run.handle();
  if (!run.enter(run.kind().dir)) return nullptr;
  setup.slots.resize(groups.size());
  for (size_t g = 0; g < groups.size(); ++g)
    for (const ElementKind &kind : groups[g]) {
      KindSlot slot;
      slot.present = is_directory(handle, kind.dir);
      const std::string metadata = std::string(kind.dir) + "/metadata";
      // Without metadata the kind's states are still written, with empty names, title and
      // legend: never those of another kind.
      slot.texts = is_directory(handle, metadata.c_str()) ? metadata : kind.dir;
      setup.slots[g].push_back(std::move(slot));
    }

  // Parts by rank within the groups, then group by group; the last one gives the title.
  size_t ranks = 0;
  for (const KindGroup &group : groups) ranks = std::max(ranks, group.size());
  // With two kinds in group 0 and one in group 1, the visits are (group 0, rank 0), (group 1, rank
  // 0), (group 0, rank 1), and the last of them leaves its directory in title_dir.
  for (size_t r = 0; r < ranks; ++r)
    for (size_t g = 0; g < groups.size(); ++g) {
      if (r >= setup.slots[g].size() || !setup.slots[g][r].present) continue;
      KindSlot &slot = setup.slots[g][r];
      // A kind whose directory cannot be entered keeps a null part, which read() takes as inactive
      // from the start.
      if (!run.enter(slot.texts.c_str())) continue;
      setup.title_dir = slot.texts;
      // make() reads from the current directory, so the enter above must come first. The flags are
      // shared by the kinds, and a later one may overwrite them.
      slot.part = groups[g][r].make(handle, setup.flags);
    }
  return setup.title_dir.empty() ? nullptr : run.kind().progress;
}

Lines *setup(Translation &run, Setup &setup) {
  Lines *out = run.open(run.kind().files);
  if (!out) return nullptr;
  run.title(*out, setup.title_dir.c_str());
  // The legends are gathered before any is written because each call must know whether it is the
  // first and the last; a lone legend is both.
  std::vector<KindSlot *> legends;
  for (std::vector<KindSlot> &group : setup.slots)
    if (KindSlot *slot = first_present(group)) legends.push_back(slot);
  for (size_t i = 0; i < legends.size(); ++i) {
    run.enter(legends[i]->texts.c_str());
    run.legend(*out, i == 0, i + 1 == legends.size());
  }
  return out;
}

Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
  const size_t groups = setup.slots.size();
  // Filled on the first pass only. Later passes must find the kinds that stopped still marked 0.
  if (walk.active.empty()) {
    walk.active.resize(groups);
    for (size_t g = 0; g < groups; ++g)
      for (const KindSlot &slot : setup.slots[g]) walk.active[g].push_back(slot.part != nullptr);
  }
  // The records outlive the pass so that their arrays are reused, while the printed list belongs
  // to this state alone.
  state.records.resize(groups);
  state.printed.clear();
  bool complete = false;
  bool active = false;
  for (size_t g = 0; g < groups; ++g) {
    std::vector<char> &kinds = walk.active[g];
    const auto first = std::find(kinds.begin(), kinds.end(), 1);
    if (first == kinds.end()) continue;
    const size_t r = static_cast<size_t>(first - kinds.begin());
    const ElementPart &part = *setup.slots[g][r].part;
    std::vector<std::unique_ptr<kind_buffers>> &records = state.records[g];
    records.resize(kinds.size());
    if (!records[r]) records[r] = part.record();
    const Read kind = part.read(at.handle, static_cast<int>(at.state.number), *records[r]);
    // A kind that read only part of its state still has its lines printed, then stops below.
    if (kind != Read::failed) state.printed.push_back({g, r});
    if (kind == Read::complete)
      complete = true;
    else
      *first = 0;  // the kind stops
    // Looks at the whole group again, so a successor counts as active at once although it reads
    // nothing in this pass: {1, 1} becomes {0, 1}, and rank 1 starts with a later state.
    active = active || std::find(kinds.begin(), kinds.end(), 1) != kinds.end();
  }
  // One complete kind makes the state complete, whatever the others did. Otherwise a kind still
  // active keeps the passes going, even if nothing was printed.
  if (complete) return Read::complete;
  if (active) return Read::uncounted;
  return state.printed.empty() ? Read::failed : Read::partial;
}

size_t units(const Setup &setup, const State &state) {
  size_t units = 0;
  for (const State::Printed &p : state.printed)
    units += setup.slots[p.group][p.rank].part->units(*state.records[p.group][p.rank]);
  return units;
}

// Units are numbered across the printed kinds, and each kind gets its share in its own numbering.
// With kinds of 3 and 5 units, the range 2..5 (end 6) gives unit 2 of the first kind and units
// 0..2 of the second.
void print(Lines &out, const Setup &setup, const State &state, size_t begin, size_t end) {
  size_t first = 0;  // the state's unit that is the kind's first
  for (const State::Printed &p : state.printed) {
    if (first >= end) return;
    const ElementPart &part = *setup.slots[p.group][p.rank].part;
    const kind_buffers &record = *state.records[p.group][p.rank];
    const size_t units = part.units(record);
    if (begin < first + units)
      part.print(out, record, std::max(begin, first) - first, std::min(end, first + units) - first);
    first += units;
  }
}

}  // namespace m2t::element_detail
