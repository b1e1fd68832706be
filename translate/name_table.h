// name_table.h -- names numbered from 1, read from one comma-separated text variable (the
// element-type names of a time-step line, the state names of particles, ...).
//
//   const NameTable states(handle, "states", {.slots = 6, .name_length = 15, .characters = 144});
//   out.print("%7s\n", states.name(state_number));   // empty outside 1 .. slots
#ifndef M2T_TRANSLATE_NAME_TABLE_H
#define M2T_TRANSLATE_NAME_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace m2t {

// The fixed size of a table: how many names, how long each, how many characters of the variable
// are looked at.
struct NameTableSize {
  size_t slots;
  size_t name_length;
  int64_t characters;
};

class NameTable {
 public:
  // Reads the character variable `variable` of the current directory and splits it: a comma ends
  // the current name and starts the next slot, every other character (blanks too) is appended to
  // the current name. Characters beyond size.characters, names beyond size.slots and characters
  // beyond a name's size.name_length are dropped. A missing variable leaves every name empty.
  NameTable(int handle, const char *variable, NameTableSize size);
  // No names.
  NameTable() = default;

  // The name numbered `number`, counted from 1; empty when there is no such slot.
  const std::string &name(int64_t number) const {
    static const std::string none;
    return number >= 1 && static_cast<uint64_t>(number) <= names_.size()
               ? names_[static_cast<size_t>(number - 1)]
               : none;
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_NAME_TABLE_H
