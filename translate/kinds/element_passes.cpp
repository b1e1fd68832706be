// element_passes.cpp -- translate_element_file: kinds found, writers made, title and legends,
// then the state passes.
#include "translate/kinds/element_passes.h"

#include <algorithm>
#include <string>

#include "translate/state_walk.h"
#include "translate/translation.h"

namespace m2t {
namespace {

// A kind of the file as the translation sees it: present or not, and its writer while active.
struct KindSlot {
  // Where the kind's texts (state names, title, legend) are read: its metadata directory, or,
  // for a kind directory without one, the kind directory itself, which holds none of them.
  std::string texts;
  bool present = false;
  std::unique_ptr<KindWriter> writer;  // null once the kind is inactive (or when absent)
};

// The kinds of each group, present ones first found in the database.
using Slots = std::vector<std::vector<KindSlot>>;

Slots find_kinds(int handle, const ElementFile &file) {
  Slots slots(file.groups.size());
  for (size_t g = 0; g < file.groups.size(); ++g)
    for (const ElementKind &kind : file.groups[g]) {
      KindSlot slot;
      slot.present = is_directory(handle, kind.dir);
      const std::string metadata = std::string(kind.dir) + "/metadata";
      // Without metadata the kind's states are still written, with empty names, title and
      // legend: never those of another kind.
      slot.texts = is_directory(handle, metadata.c_str()) ? metadata : kind.dir;
      slots[g].push_back(std::move(slot));
    }
  return slots;
}

// The first present kind of a group, or null.
KindSlot *first_present(std::vector<KindSlot> &group) {
  for (KindSlot &slot : group)
    if (slot.present) return &slot;
  return nullptr;
}

// The first active kind of a group, or null.
KindSlot *first_active(std::vector<KindSlot> &group) {
  for (KindSlot &slot : group)
    if (slot.writer) return &slot;
  return nullptr;
}

}  // namespace

int translate_element_file(int handle, const ElementFile &file) {
  Translation run(handle);
  if (!run.enter(file.root)) return 0;
  Slots slots = find_kinds(handle, file);

  // Writers by rank within the groups, then group by group; the last one gives the title.
  std::string title_dir;
  size_t ranks = 0;
  for (const KindGroup &group : file.groups) ranks = std::max(ranks, group.size());
  for (size_t r = 0; r < ranks; ++r)
    for (size_t g = 0; g < file.groups.size(); ++g) {
      if (r >= slots[g].size() || !slots[g][r].present) continue;
      KindSlot &slot = slots[g][r];
      if (!run.enter(slot.texts.c_str())) continue;
      title_dir = slot.texts;
      slot.writer = file.groups[g][r].make(handle);
    }
  if (title_dir.empty()) return 0;

  run.progress(file.progress);
  OutputFile *out = run.open(file.file_name);
  if (!out) return 0;
  run.title(*out, title_dir.c_str());

  std::vector<KindSlot *> legends;
  for (std::vector<KindSlot> &group : slots)
    if (KindSlot *slot = first_present(group)) legends.push_back(slot);
  for (size_t i = 0; i < legends.size(); ++i) {
    run.enter(legends[i]->texts.c_str());
    run.legend(*out, i == 0, i + 1 == legends.size());
  }

  int highest = 0;
  for (int t = 1;; ++t) {
    bool any_active = false;
    for (std::vector<KindSlot> &group : slots) {
      KindSlot *slot = first_active(group);
      if (!slot) continue;
      if (slot->writer->write(*out, t))
        highest = t;
      else
        slot->writer.reset();  // the kind stops; its arrays go with it
      any_active = any_active || first_active(group) != nullptr;
    }
    if (!any_active) break;
  }
  run.set_state_count(highest);
  return 0;
}

}  // namespace m2t
