// standard_output.cpp -- keeping descriptors 0 to 2 taken, and the check of standard output at the
// end of a run.
#include "tools/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {

void hold_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open takes the lowest free descriptor: this one, as the lower ones are taken by now.
    open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
  }
}

int exit_status_after_output(const char *program, int status, int failure) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int reason = errno;
  if (flushed && !std::ferror(stdout)) return status;
  // A write that failed earlier (on a flush before a message to standard error) left the error
  // mark; its reason is known only when the final flush fails again.
  if (flushed || reason == 0)
    std::fprintf(stderr, "%s: error writing standard output\n", program);
  else
    std::fprintf(stderr, "%s: error writing standard output: %s\n", program, std::strerror(reason));
  return status == 0 ? failure : status;
}

}  // namespace tools
