// errors.cpp -- error number, report level and the report helpers.
#include "mirb/common/errors.h"

#include <cstdarg>
#include <cstdio>

#include "mirb/mirb.h"

namespace mirb {

// Keeps one error number and one report level for the whole process, shared by its threads.
int g_errno = 0;
int g_report_level = 0;

// Flushing stdout first keeps earlier buffered output ahead of the diagnostic when both streams
// share a destination.
void report(const char *format, ...) {
  if (g_report_level <= 0) return;
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

void report_always(const char *format, ...) {
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace mirb

using namespace mirb;

// Returns the address, so callers can reset the number too.
extern "C" int *_mirb_errno(void) { return &g_errno; }

extern "C" void mirb_setreportlevel(int level) { g_report_level = level; }
