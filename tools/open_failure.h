// open_failure.h -- why a database did not open, for m2t and the inspection tools: which file,
// and whether it cannot be read (with the system's reason), is not a database, is a member
// damaged at a byte position, or needs a pass phrase other than the one given.
#ifndef TOOLS_OPEN_FAILURE_H
#define TOOLS_OPEN_FAILURE_H

#include <string>

namespace tools {

// After names[0 .. count-1] failed to open as one database (as plain files, then under `phrase`
// when it is not empty): prints "<program>: <file>: <why>" on standard error for each file of
// their families that the loader could not take, and for each name of which no file exists.
void report_open_failure(const char *program, char *const *names, int count,
                         const std::string &phrase);

}  // namespace tools

#endif
