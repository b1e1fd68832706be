// peak_rss.cpp -- runs a program as a child and reports the child's own peak resident set and
// its CPU time.
//
//   peak_rss PROGRAM [ARG...]
//
// A child forked from a large process (a Python script) inherits that process's high-water mark
// of resident memory, which masks a small program's own peak; forked from this small program the
// inherited mark is a megabyte or two. The last line on standard error is
// "peak_rss_kib N" (getrusage RUSAGE_CHILDREN, ru_maxrss), the line before it
// "cpu_seconds USER SYSTEM" (ru_utime, ru_stime); the exit status is the child's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 126;
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  std::fprintf(stderr, "cpu_seconds %.3f %.3f\n", seconds(usage.ru_utime), seconds(usage.ru_stime));
  std::fprintf(stderr, "peak_rss_kib %ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
