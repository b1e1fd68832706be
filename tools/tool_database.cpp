// tool_database.cpp -- opening a database for an inspection tool, with a message that says why
// when it does not open.
#include "tools/tool_database.h"

#include <cstdio>
#include <optional>
#include <string>

#include "mirb/mirb.h"
#include "tools/open_failure.h"
#include "tools/pass_phrase.h"

namespace tools {

ToolDatabase::ToolDatabase(const char *program, const char *name, const char *pass_file) {
  std::string error;
  const std::optional<std::string> phrase = pass_phrase(pass_file, &error);
  if (!phrase) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return;
  }
  open(program, name, *phrase);
}

ToolDatabase::ToolDatabase(const char *program, const char *name, const std::string &phrase) {
  open(program, name, phrase);
}

void ToolDatabase::open(const char *program, const char *name, const std::string &phrase) {
  std::string copy = name;  // the library may cut a trailing '/' off the name it is given
  char *names[] = {copy.data()};
  handle_ = open_database(names, 1, phrase);
  if (handle_ < 0) report_open_failure(program, names, 1, phrase);
}

ToolDatabase::~ToolDatabase() {
  if (handle_ >= 0) mirb_close(handle_);
}

}  // namespace tools
