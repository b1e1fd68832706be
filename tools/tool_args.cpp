// tool_args.cpp -- getopt_long over a tool's options, with the tools' own messages for unknown
// options and missing arguments.
#include "tools/tool_args.h"

#include <getopt.h>

#include <cstdio>

namespace tools {

int usage_error(const ToolSpec &spec, const std::string &message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", spec.program,
               message.c_str(), spec.program);
  return kExitUsage;
}

ParsedArgs parse_args(int argc, char **argv, const ToolSpec &spec,
                      const std::function<std::string(int letter, const char *argument)> &take) {
  constexpr int kHelp = 256;
  // --help, then the tool's own long options; a null name ends the list.
  std::vector<option> long_options = {{"help", no_argument, nullptr, kHelp}};
  for (size_t i = 0; i < spec.long_options.size(); ++i)
    long_options.push_back(
        {spec.long_options[i], required_argument, nullptr, kLongOption + static_cast<int>(i)});
  long_options.push_back({nullptr, 0, nullptr, 0});
  // A leading ':' makes getopt report a missing argument as ':' and stay quiet itself.
  const std::string short_options = std::string(":") + spec.short_options;
  ParsedArgs parsed;
  opterr = 0;
  optind = 1;
  for (int letter;
       (letter = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr)) != -1;) {
    std::string error;
    if (letter == kHelp) {
      std::fputs(spec.help, stdout);
      parsed.exit_status = 0;
      return parsed;
    }
    if (letter == '?')
      error = optopt ? std::string("unknown option -") + static_cast<char>(optopt)
                     : std::string("unknown option ") + argv[optind - 1];
    else if (letter == ':' && optopt >= kLongOption)
      error = std::string("option --") + spec.long_options[optopt - kLongOption] +
              " needs an argument";
    else if (letter == ':')
      error = std::string("option -") + static_cast<char>(optopt) + " needs an argument";
    else
      error = take(letter, optarg);
    if (!error.empty()) {
      parsed.exit_status = usage_error(spec, error);
      return parsed;
    }
  }
  for (int i = optind; i < argc; ++i) parsed.words.emplace_back(argv[i]);
  return parsed;
}

}  // namespace tools
