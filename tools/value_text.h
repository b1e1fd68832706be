// value_text.h -- one element of a variable as the tools print it.
#ifndef TOOLS_VALUE_TEXT_H
#define TOOLS_VALUE_TEXT_H

#include <string>

namespace tools {

// The element of base type `base` (1..10) at `element`, in native byte order, as text: integers
// in decimal, reals as the shortest text that reads back to the same value.
std::string value_text(int base, const unsigned char *element);

}  // namespace tools

#endif
