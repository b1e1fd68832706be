// element_records.cpp -- reading the element kinds' metadata texts and common state values.
#include "translate/families/element_records.h"

#include <algorithm>

namespace m2t {

// Splits the list at commas: "ab,c" puts ab in slot 0 and c in slot 1. Characters beyond
// kNameLength are dropped up to the next comma.
void state_names::read(int handle) {
  const int64_t length = std::min(variable_length(handle, "states"), kListLength);
  const std::string list = read_text(handle, "states", length);
  int slot = 0;
  int used = 0;  // characters in the current slot
  for (char c : list) {
    if (c == ',') {
      // Names after the first kSlots are ignored, which keeps slot within the array.
      if (++slot == kSlots) break;
      used = 0;
    } else if (used < kNameLength) {
      slots_[slot][used++] = c;
    }
  }
}

// Trailing blanks go, but one character stays: a label of six blanks becomes a single blank.
std::string system_label(int handle) {
  std::string label = read_text(handle, "system", 6);
  while (label.size() > 1 && label.back() == ' ') label.pop_back();
  return label;
}

// The flags are read independently, so one that cannot be read does not keep the others from being
// read.
void OutputFlags::read(int handle) {
  read_value(handle, "intsts", intsts);
  read_value(handle, "nodsts", nodsts);
  read_value(handle, "intstn", intstn);
  read_value(handle, "nodstn", nodstn);
}

void ElementTexts::read(int handle, bool with_system) {
  names.read(handle);
  if (with_system) system = "(" + system_label(handle) + ")";
}

bool kind_buffers::enter_state(int handle, const char *kind_dir, int state) {
  return enter_directory(handle, path.of(kind_dir, state));
}

bool StateTime::read(int handle) {
  return read_value(handle, "time", time) && read_value(handle, "cycle", cycle);
}

// On false the components before the failing one already hold new values, so the tensor mixes
// states and must not be printed.
bool Components::read(int handle, const ComponentNames &names, int64_t count) {
  for (size_t i = 0; i < names.size(); ++i)
    if (!read_array(handle, names[i], count, v[i])) return false;
  return true;
}

}  // namespace m2t
