// console.h -- formatted console messages of a translator (warnings about the data it reads),
// on standard output in order with the progress lines and open messages.
//
//   console_print(" *** Warning: Please check contact definition %d\n", j / 2);
//
// The format is checked while the program is compiled, as for OutputFile::print; the message is
// written whole, however long it is.
#ifndef M2T_TRANSLATE_CONSOLE_H
#define M2T_TRANSLATE_CONSOLE_H

#include <cstddef>
#include <string>
#include <type_traits>

#include "translate/outfmt.h"

namespace m2t {

// Writes n bytes of text to standard output.
void write_console(const char *text, size_t n);

// Makes standard output line-buffered when it is a pipe, a socket or a terminal; called before
// anything is printed. Each console line then reaches its reader as it is printed: beside the
// messages on standard error the lines stand in the order they were printed, and a reader sees
// every line of a run that is interrupted or killed. A file or a device keeps the full buffer, so
// that a write that fails there still fails at the final flush, which gives its reason.
void console_line_buffered();

template <class... Args>
void console_print(FormatString<std::decay_t<Args>...> format, const Args &...args) {
  char text[256];
  const size_t n = format_to(text, sizeof text, format, args...);
  if (n <= sizeof text) {
    write_console(text, n);
    return;
  }
  std::string long_text(n, '\0');
  format_to(long_text.data(), n, format, args...);
  write_console(long_text.data(), n);
}

}  // namespace m2t

#endif  // M2T_TRANSLATE_CONSOLE_H
