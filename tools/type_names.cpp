// type_names.cpp -- the table of type names and the base type of each alias.
#include "tools/type_names.h"

#include <cstdlib>

namespace tools {
namespace {

struct TypeName {
  const char *name;
  int base;
};

// Indexed by id - 1.
constexpr TypeName kTypes[] = {
    // The base types, 1 to 11.
    {"I*1", 1}, {"I*2", 2}, {"I*4", 3}, {"I*8", 4}, {"U*1", 5}, {"U*2", 6}, {"U*4", 7}, {"U*8", 8},
    {"R*4", 9}, {"R*8", 10}, {"LINK", 11},
    // The aliases, 12 to 22.
    {"int", 3}, {"short", 2}, {"long", 4}, {"uint", 7}, {"ushort", 6}, {"ulong", 8}, {"float", 9},
    {"double", 10}, {"integer", 4}, {"real", 10}, {"double precision", 10},
};
constexpr int kTypeCount = static_cast<int>(sizeof kTypes / sizeof kTypes[0]);

bool known(int id) { return id >= 1 && id <= kTypeCount; }

}  // namespace

const char *type_name(int id) { return known(id) ? kTypes[id - 1].name : ""; }

int base_type_id(int id) { return known(id) ? kTypes[id - 1].base : 0; }

int type_id_named(const std::string &text) {
  for (int id = 1; id <= kTypeCount; ++id)
    if (text == kTypes[id - 1].name) return id;
  char *end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && number >= 1 && number <= kTypeCount
             ? static_cast<int>(number)
             : 0;
}

}  // namespace tools
