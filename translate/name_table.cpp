// name_table.cpp -- splitting a comma-separated text variable into its numbered names.
#include "translate/name_table.h"

#include <algorithm>

#include "translate/read_values.h"

namespace m2t {

NameTable::NameTable(int handle, const char *variable, NameTableSize size) : names_(size.slots) {
  // The lower bound keeps a negative length from reaching read_array as a count.
  const int64_t length = std::clamp<int64_t>(variable_length(handle, variable), 0, size.characters);
  ArrayBuffer<char> chars;
  if (!read_array(handle, variable, length, chars)) return;
  size_t slot = 0;
  for (char c : chars) {
    // With three slots and name_length 3, "ab,,wxyz" gives "ab", an empty name and "wxy"; slot may
    // count past the last name, hence the bounds test before indexing.
    if (c == ',')
      ++slot;
    else if (slot < names_.size() && names_[slot].size() < size.name_length)
      names_[slot] += c;
  }
}

}  // namespace m2t
