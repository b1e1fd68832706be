// mirbdiff.cpp -- mirbdiff: compares the trees of two MIRB databases.
//
//   mirbdiff [-n N] [--atol A] [--rtol R] [-p PASSFILE] A B [PATH...]
//
// Compares what each PATH (default /) names in A and in B, each database with its family:
// names on one side only, kinds and types, element counts, and values (integers and link texts
// exactly, reals within |a - b| <= A + R * |b|). Every difference is one line on standard
// output (mirbdiff_tree.h), and a summary line follows:
//
//   summary: variables=V differing=D only_in_A=X only_in_B=Y values=W
//
// Values are read in chunks of a fixed size: memory does not grow with the variables.
//
// Exit status: 0 the trees agree, 1 they differ, 2 an error (a database that does not open, a
// PATH in neither, a read that came short, standard output lost), 64 usage error.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tools/mirbdiff_tree.h"
#include "tools/pass_phrase.h"
#include "tools/standard_output.h"
#include "tools/tool_args.h"
#include "tools/tool_database.h"

namespace {

const tools::ToolSpec kSpec = {
    "mirbdiff", "n:p:",
    "Usage: mirbdiff [-n N] [--atol A] [--rtol R] [-p PASSFILE] A B [PATH...]\n"
    "Compare the trees below each PATH (default /) of the MIRB databases A and B, each\n"
    "with its family. Prints one line per difference, then a summary line:\n"
    "  PATH: only in A            PATH: only in B\n"
    "  PATH: type TYPE-A TYPE-B   PATH: count COUNT-A COUNT-B\n"
    "  PATH[INDEX]: VALUE-A VALUE-B\n"
    "  PATH: N values differ, M shown\n"
    "  PATH: link TEXT-A TEXT-B\n"
    "  summary: variables=V differing=D only_in_A=X only_in_B=Y values=W\n"
    "Integers and link texts must be equal (links are not followed); reals a and b agree\n"
    "when |a - b| <= A + R * |b|, when equal, or when both are NaN.\n"
    "\n"
    "  -n N         show at most N differing values per variable (default 10)\n"
    "      --atol A absolute tolerance for reals (default 0)\n"
    "      --rtol R relative tolerance for reals (default 0)\n"
    "  -p PASSFILE  take the pass phrase of encrypted databases from the first line\n"
    "               of PASSFILE (default: the environment variable MIRB_PASSPHRASE)\n"
    "      --help   show this help and exit\n"
    "\n"
    "Exit status: 0 the trees agree, 1 they differ, 2 an error (a database that does not\n"
    "open, a PATH in neither, a read that failed, standard output lost), 64 usage error.\n",
    {"atol", "rtol"}};

constexpr int kExitDiffer = 1;
constexpr int kExitError = 2;

struct Options {
  tools::DiffOptions diff;
  const char *pass_file = nullptr;
};

// A tolerance: a finite number >= 0.
std::string take_tolerance(const char *name, const char *argument, double *value) {
  char *end = nullptr;
  *value = std::strtod(argument, &end);
  if (*argument == '\0' || *end != '\0' || !std::isfinite(*value) || *value < 0)
    return std::string("--") + name + " " + argument + ": not a number >= 0";
  return "";
}

std::string take_option(Options &options, int letter, const char *argument) {
  switch (letter) {
    case 'p':
      options.pass_file = argument;
      return "";
    case 'n': {
      char *end = nullptr;
      const long long shown = std::strtoll(argument, &end, 10);
      if (*argument == '\0' || *end != '\0' || shown < 0)
        return std::string("-n ") + argument + ": not a number >= 0";
      options.diff.shown = shown;
      return "";
    }
    case tools::kLongOption:
      return take_tolerance("atol", argument, &options.diff.tolerance.absolute);
    default:
      return take_tolerance("rtol", argument, &options.diff.tolerance.relative);
  }
}

int run(int argc, char **argv) {
  Options options;
  const tools::ParsedArgs args =
      tools::parse_args(argc, argv, kSpec, [&options](int letter, const char *argument) {
        return take_option(options, letter, argument);
      });
  if (args.exit_status) return *args.exit_status;
  if (args.words.size() < 2)
    return tools::usage_error(kSpec, args.words.empty() ? "no database named"
                                                        : "a second database is needed");
  // Read once for both: a pass file may be a pipe.
  std::string error;
  const std::optional<std::string> phrase = tools::pass_phrase(options.pass_file, &error);
  if (!phrase) {
    std::fprintf(stderr, "%s: %s\n", kSpec.program, error.c_str());
    return kExitError;
  }
  const tools::ToolDatabase a(kSpec.program, args.words[0].c_str(), *phrase);
  const tools::ToolDatabase b(kSpec.program, args.words[1].c_str(), *phrase);
  if (a.handle() < 0 || b.handle() < 0) return kExitError;

  tools::TreeDiff diff(a.handle(), b.handle(), args.words[0], args.words[1], options.diff);
  if (args.words.size() == 2) diff.compare("/");
  for (size_t i = 2; i < args.words.size(); ++i) diff.compare(args.words[i]);
  const tools::DiffCounts &counts = diff.counts();
  std::printf("summary: variables=%" PRId64 " differing=%" PRId64 " only_in_A=%" PRId64
              " only_in_B=%" PRId64 " values=%" PRId64 "\n",
              counts.variables, counts.differing, counts.only_a, counts.only_b, counts.values);
  if (diff.failed()) return kExitError;
  return diff.differ() ? kExitDiffer : 0;
}

}  // namespace

int main(int argc, char **argv) {
  tools::hold_standard_streams();
  const int status = run(argc, argv);
  // Lost output is an error whatever the comparison found (a status of 1 is no failure here).
  const int output = tools::exit_status_after_output(kSpec.program, 0, kExitError);
  return output != 0 ? output : status;
}
