// value_lines.h -- lines that print one variable's value, the commonest line of a state.
//
//   ValueLines lines(handle, out);
//   lines.real(Need::mandatory, "time", " time...........................%14.5E\n") &&
//   lines.real(Need::optional, "hourglass_energy", " hourglass energy ..............%14.5E\n");
//
// A line reads the first element of its variable in the current directory and prints it with
// the format. An optional variable that is missing leaves its line out; a missing mandatory one
// prints nothing and makes the call false, which ends the state (and the walk) in the usual
// translator sequence.
#ifndef M2T_TRANSLATE_VALUE_LINES_H
#define M2T_TRANSLATE_VALUE_LINES_H

#include <cstdint>

#include "translate/outfile.h"
#include "translate/read_values.h"

namespace m2t {

enum class Need { optional, mandatory };

class ValueLines {
 public:
  ValueLines(int handle, Lines &out) : handle_(handle), out_(out) {}

  template <class T>
  bool line(Need need, const char *name, FormatString<T> text) {
    T value;
    if (!read_value(handle_, name, value)) return need == Need::optional;
    out_.print(text, value);
    return true;
  }
  // A 32-bit real, printed widened to double.
  bool real(Need need, const char *name, FormatString<float> text) {
    return line(need, name, text);
  }
  // A 32-bit signed integer.
  bool integer(Need need, const char *name, FormatString<int32_t> text) {
    return line(need, name, text);
  }

 private:
  int handle_;
  Lines &out_;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_VALUE_LINES_H
