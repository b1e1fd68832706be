// console.cpp -- console messages through the same stream as the other messages of m2t.
#include "translate/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace m2t {

void write_console(const char *text, size_t n) { std::fwrite(text, 1, n, stdout); }

void console_line_buffered() {
  struct stat status;
  if (isatty(STDOUT_FILENO) ||
      (fstat(STDOUT_FILENO, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))))
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

}  // namespace m2t
