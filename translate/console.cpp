// console.cpp -- console messages through the same stream as the other messages of m2t.
#include "translate/console.h"

#include <cstdio>

namespace m2t {

void write_console(const char *text, size_t n) { std::fwrite(text, 1, n, stdout); }

}  // namespace m2t
