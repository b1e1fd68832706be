// read_values.h -- typed reads of database variables for the translators.
//
// Each read asks the library for elements converted to the C++ type given (char: characters,
// int32_t, int64_t, float, double) and succeeds only when exactly the count asked for came back;
// anything else is treated as a missing variable.
#ifndef M2T_TRANSLATE_READ_VALUES_H
#define M2T_TRANSLATE_READ_VALUES_H

#include <cstdint>
#include <string>
#include <type_traits>

#include "mirb/mirb.h"

namespace m2t {

// The library's type id for reading into T.
template <class T>
constexpr int type_id_of() {
  if constexpr (std::is_same_v<T, char>)
    return 1;  // I*1 characters
  else if constexpr (std::is_same_v<T, int32_t>)
    return 12;  // int
  else if constexpr (std::is_same_v<T, int64_t>)
    return 14;  // long
  else if constexpr (std::is_same_v<T, float>)
    return 18;  // float
  else {
    static_assert(std::is_same_v<T, double>, "no type id for this element type");
    return 19;  // double
  }
}

// Reads elements 0 .. count-1 of `name` into values; true when all count of them were read.
template <class T>
bool read_values(int handle, const char *name, T *values, int64_t count) {
  return mirb_read(handle, type_id_of<T>(), name, 0, count, values) == count;
}

// Reads the first element of `name`; true when it was read.
template <class T>
bool read_value(int handle, const char *name, T &value) {
  return read_values(handle, name, &value, 1);
}

// Reads up to `length` characters of `name`; the text ends at the last character read or at an
// earlier NUL byte. A missing variable gives an empty text.
std::string read_text(int handle, const char *name, int64_t length);

// Element count of the variable `name`, or -1 when it is absent or a directory.
int64_t variable_length(int handle, const char *name);

}  // namespace m2t

#endif  // M2T_TRANSLATE_READ_VALUES_H
