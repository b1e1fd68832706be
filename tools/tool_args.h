// tool_args.h -- the command line of the inspection tools: short options anywhere among the words
// (GNU getopt permutation), --help, and usage errors with exit status 64 (EX_USAGE); the status
// of a run whose standard output was lost.
#ifndef TOOLS_TOOL_ARGS_H
#define TOOLS_TOOL_ARGS_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools {

constexpr int kExitUsage = 64;
// Standard output could not be written (EX_IOERR).
constexpr int kExitOutput = 74;

struct ToolSpec {
  const char *program;        // the name in messages
  const char *short_options;  // getopt's option letters ("lrp:")
  const char *help;           // printed by --help, usage line first
  // Long options that take an argument ({"salvage"}), besides --help.
  std::vector<const char *> long_options = {};
};

// The letter `take` is given for ToolSpec::long_options[i] is kLongOption + i.
constexpr int kLongOption = 257;

struct ParsedArgs {
  std::vector<std::string> words;  // what is not an option, in order
  std::optional<int> exit_status;  // set when the tool is to end at once (0 after --help)
};

// Parses argv. `take` is called for every option letter with its argument (null when it takes
// none) and returns "" when the option is fine, else the message of a usage error.
ParsedArgs parse_args(int argc, char **argv, const ToolSpec &spec,
                      const std::function<std::string(int letter, const char *argument)> &take);

// Prints "<program>: <message>" and a hint at --help on standard error; returns kExitUsage.
int usage_error(const ToolSpec &spec, const std::string &message);

}  // namespace tools

#endif
