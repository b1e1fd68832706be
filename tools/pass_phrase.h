// pass_phrase.h -- where the inspection tools take a database's pass phrase from: the first line
// of the file named with -p, else the environment variable MIRB_PASSPHRASE. Never from the
// command line, where every user would see it in the process list.
#ifndef TOOLS_PASS_PHRASE_H
#define TOOLS_PASS_PHRASE_H

#include <optional>
#include <string>

namespace tools {

// The pass phrase to open a database with ("" for plain files). With a pass file: its first line
// without the trailing newline; nullopt, and *error saying why, when the file cannot be read or
// that line is empty. Without one: MIRB_PASSPHRASE, or "" when it is not set.
std::optional<std::string> pass_phrase(const char *pass_file, std::string *error);

}  // namespace tools

#endif
