// command_line.cpp -- print_help, the version banner and the reading of options and words.
#include "driver/command_line.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>

#include "driver/dispatch_table.h"
#include "translate/thread_count.h"

namespace m2t {

void print_help(const char *program_name) {
  std::printf("\n\nSyntax: %s -v -h -j INFILE [INFILE]....\n", program_name);
  std::puts("        -v = print version information and continue");
  std::puts("        -h = print this help text");
  std::puts("        -j = use job ids:");
  std::puts("             the first input file is checked for a JOBID type prefix");
  std::puts("             and if found, this prefex is prepended to all output files\n");
}

int read_command_line(Run &run, int argc, char **argv, CommandLine &line) {
  if (argc <= 1) {
    print_help(argv[0]);
    return 1;
  }
  // --help and --version answer as -h and -v do. An unknown long option is reported as '-' on
  // standard output, and named whole on standard error.
  static const option kLongOptions[] = {{"help", no_argument, nullptr, 'h'},
                                        {"version", no_argument, nullptr, 'v'},
                                        {nullptr, 0, nullptr, 0}};
  opterr = 0;
  // The leading ':' tells a missing argument (':') from an unknown option ('?').
  for (int option; (option = getopt_long(argc, argv, ":hvjp:t:", kLongOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h':
        print_help(argv[0]);
        return 3;
      case 'v':
        std::printf("\nKEVO m2t Utility Version %s\n\n", "117707");
        break;
      case 'j':
        line.job_ids = true;
        break;
      case 'p':
        line.pass_file = optarg;
        break;
      case 't':
        if (!parse_thread_count(optarg, line.threads)) {
          std::fprintf(stderr, "m2t: -t wants a number of threads from 1 to %d, not '%s'\n",
                       kMaxFormatThreads, optarg);
          return 2;
        }
        break;
      case ':':
        if (optopt == 't')
          std::fprintf(stderr, "m2t: option -t needs a number of threads: -t N\n");
        else
          std::fprintf(stderr, "m2t: option -p needs the name of a pass file: -p PASSFILE\n");
        return 2;
      default:
        std::printf("Unrecognized option %c\n", optopt ? optopt : '-');
        if (!optopt) std::fprintf(stderr, "m2t: unrecognized option '%s'\n", argv[optind - 1]);
        print_help(argv[0]);
        return 2;
    }
  }
  // -t before M2T_THREADS, which is refused as -t is when it is no count.
  const int threads = line.threads > 0 ? line.threads : threads_from_environment();
  if (threads < 0) {
    std::fprintf(stderr, "m2t: M2T_THREADS wants a number of threads from 1 to %d, not '%s'\n",
                 kMaxFormatThreads, std::getenv("M2T_THREADS"));
    return 2;
  }
  run.threads = threads > 0 ? threads : usable_cpus();
  for (int i = optind; i < argc; ++i) {
    if (select_kind(run, argv[i])) continue;
    if (line.files.size() == kMaxInputFiles) {
      std::fprintf(stderr, "m2t: too many database files (at most %zu)\n", kMaxInputFiles);
      return 1;
    }
    line.files.push_back(argv[i]);
  }
  return kGoOn;
}

}  // namespace m2t
