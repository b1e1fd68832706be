// standard_output.h -- standard output as part of a program's result, for m2t and the tools.
//
// Output that never reached standard output (a full disk, /dev/full, a closed descriptor) is a
// failure like an output file that could not be written: the program says so on standard error
// and its exit status is not 0.
//
//   int main(int argc, char **argv) {
//     tools::hold_standard_streams();
//     return tools::exit_status_after_output("mirbls", run(argc, argv), kExitOutput);
//   }
#ifndef TOOLS_STANDARD_OUTPUT_H
#define TOOLS_STANDARD_OUTPUT_H

namespace tools {

// Puts /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes its place (the messages meant for standard output would go into that
// file). Standard output gets it read-only: writing to a standard output that was closed still
// fails, and is reported at the end. Call first in main.
void hold_standard_streams();

// Flushes standard output and returns `status`, unless something written to it since the start
// did not reach it: then "<program>: error writing standard output[: reason]" goes to standard
// error and the result is `failure` when `status` is 0 (a status that already says failure is
// kept).
int exit_status_after_output(const char *program, int status, int failure);

}  // namespace tools

#endif
