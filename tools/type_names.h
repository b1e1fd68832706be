// type_names.h -- the names of the 22 element types as the tools show and accept them: the base
// types I*1 ... R*8 and LINK (ids 1 to 11) and their aliases int ... "double precision" (12 to 22).
#ifndef TOOLS_TYPE_NAMES_H
#define TOOLS_TYPE_NAMES_H

#include <string>

namespace tools {

// The name of a type id 1..22; "" for any other id.
const char *type_name(int id);
// The base type (1..11) that an id stands for: the id itself, or an alias's target; 0 when unknown.
int base_type_id(int id);
// The type id of a type name or of its number ("float" or "18"); 0 when it is neither.
int type_id_named(const std::string &text);

}  // namespace tools

#endif
