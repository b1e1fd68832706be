// tool_database.cpp -- opening a database for an inspection tool, with a message that says why
// when it does not open.
#include "tools/tool_database.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "mirb/mirb.h"
#include "tools/pass_phrase.h"

namespace tools {

ToolDatabase::ToolDatabase(const char *program, const char *name, const char *pass_file) {
  std::string error;
  const std::optional<std::string> phrase = pass_phrase(pass_file, &error);
  if (!phrase) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return;
  }
  std::string copy = name;  // the library may cut a trailing '/' off the name it is given
  char *names[] = {copy.data()};
  handle_ = open_database(names, 1, *phrase);
  if (handle_ >= 0) return;
  // Only asked now: a family opens from its name even when its base file is missing.
  struct stat info;
  if (stat(name, &info) != 0 && errno == ENOENT)
    std::fprintf(stderr, "%s: %s: %s\n", program, name, std::strerror(errno));
  else if (*_mirb_errno() == 7)
    std::fprintf(stderr, "%s: %s: its directory cannot be listed\n", program, name);
  else
    std::fprintf(stderr, "%s: %s: not a MIRB database%s\n", program, name,
                 phrase->empty() ? "" : " (or a wrong pass phrase)");
}

ToolDatabase::~ToolDatabase() {
  if (handle_ >= 0) mirb_close(handle_);
}

}  // namespace tools
