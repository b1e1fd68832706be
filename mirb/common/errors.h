// errors.h -- the library's error number, report level and diagnostics.
//
// Every failing entry point leaves a documented error number; diagnostics are printed on standard
// error only when the report level is above 0. A few reports are unconditional (report_always).
#ifndef MIRB_ERRORS_H
#define MIRB_ERRORS_H

#include "mirb/mirb.h"

namespace mirb {

// The error numbers of mirb.h under the names the library's code uses.
enum Error {
  kNoError = MIRB_NO_ERROR,
  kErrMalloc = MIRB_ERR_MALLOC,
  kErrHandle = MIRB_ERR_HANDLE,
  kErrSeek = MIRB_ERR_SEEK,
  kErrRead = MIRB_ERR_READ,
  kErrWrite = MIRB_ERR_WRITE,
  kErrTruncate = MIRB_ERR_TRUNCATE,
  kErrDirectory = MIRB_ERR_DIRECTORY,
  kErrOpen = MIRB_ERR_OPEN,
  kErrNoVariable = MIRB_ERR_NO_VARIABLE,
  kErrWriteType = MIRB_ERR_WRITE_TYPE,
  kErrReadType = MIRB_ERR_READ_TYPE,
  kErrChangeDir = MIRB_ERR_CHANGE_DIR,
  kErrClose = MIRB_ERR_CLOSE,
  kErrNotFound = MIRB_ERR_NOT_FOUND,
  kErrBeginTable = MIRB_ERR_BEGIN_TABLE,
  kErrQueryDir = MIRB_ERR_QUERY_DIR,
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
