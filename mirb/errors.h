// errors.h -- the library's error number, report level and diagnostics.
//
// Every failing entry point leaves a documented error number; diagnostics are printed on standard
// error only when the report level is above 0. A few reports are unconditional (report_always).
#ifndef MIRB_ERRORS_H
#define MIRB_ERRORS_H

namespace mirb {

enum Error {
  kNoError = 0,
  kErrMalloc = 1,
  kErrHandle = 2,
  kErrSeek = 3,
  kErrRead = 4,
  kErrWrite = 5,
  kErrTruncate = 6,
  kErrDirectory = 7,
  kErrOpen = 8,
  kErrNoVariable = 9,
  kErrWriteType = 10,
  kErrReadType = 11,
  kErrChangeDir = 12,
  kErrClose = 13,
  kErrNotFound = 14,
  kErrBeginTable = 15,
  kErrQueryDir = 16,
};

extern int g_errno;
extern int g_report_level;

inline void set_error(int number) { g_errno = number; }

// Printed on standard error when the report level is above 0.
void report(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Printed on standard error whatever the report level.
void report_always(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mirb

#endif
