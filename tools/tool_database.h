// tool_database.h -- a database opened read-only for one of the inspection tools: the file named,
// the rest of its family, as plain files or else with a pass phrase. Closed when it goes out of
// scope.
#ifndef TOOLS_TOOL_DATABASE_H
#define TOOLS_TOOL_DATABASE_H

#include <string>

namespace tools {

class ToolDatabase {
 public:
  // Opens `name` with the pass phrase from pass_phrase(pass_file). On failure prints
  // "<program>: <why>" on standard error (for each file at fault) and handle() is -1.
  ToolDatabase(const char *program, const char *name, const char *pass_file);
  // Opens `name` with `phrase` ("" for plain files only), as above.
  ToolDatabase(const char *program, const char *name, const std::string &phrase);
  ~ToolDatabase();
  ToolDatabase(const ToolDatabase &) = delete;
  ToolDatabase &operator=(const ToolDatabase &) = delete;

  int handle() const { return handle_; }

 private:
  void open(const char *program, const char *name, const std::string &phrase);

  int handle_ = -1;
};

}  // namespace tools

#endif
