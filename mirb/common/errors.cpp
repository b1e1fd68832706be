// errors.cpp -- error number, report level, mirb_perror and the report helpers.
#include "mirb/common/errors.h"

#include <cstdarg>
#include <cstdio>

#include "mirb/mirb.h"

namespace mirb {

int g_errno = 0;
int g_report_level = 0;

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

extern "C" int *_mirb_errno(void) { return &g_errno; }

extern "C" void mirb_setreportlevel(int level) { g_report_level = level; }

extern "C" void mirb_perror(const char *text) {
  static const char *const texts[] = {
      "No error\n",
      "Malloc failed\n",
      "Attempt to reopen non-existant file\n",
      "Fseek failed\n",
      "Read error\n",
      "Write error\n",
      "Attempt to truncate file at invalid location\n",
      "Error opening directory for file operation\n",
      "Error opening file\n",
      "Write with empty variable name when\nlast file operation was not a write\n",
      "Write attempt with unknown variable type\n",
      "Read unknown type id from file\n",
      // One message: its halves join without a blank ("...pathalready exists...").
      ("Illegal directory change\nMost likely a component in the specified path"
       "already exists as a\n variable\n"),
      "Error closing file\n",
      "Attempt to read on non-existant variable\n",
      "Error: missing BEGINSYMBOLTABLE\n",
      "Error opening directory for query\n",
  };
  std::fflush(stdout);
  std::fprintf(stderr, "%s : ", text ? text : "");
  if (g_errno >= 0 && g_errno < static_cast<int>(sizeof texts / sizeof texts[0]))
    std::fputs(texts[g_errno], stderr);
  else
    std::fprintf(stderr, "Unknown error %d\n", g_errno);
  g_errno = 0;
}
