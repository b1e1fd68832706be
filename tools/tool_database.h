// tool_database.h -- a database opened read-only for one of the inspection tools: the file named,
// the rest of its family, as plain files or else with the pass phrase from pass_phrase(). Closed
// when it goes out of scope.
#ifndef TOOLS_TOOL_DATABASE_H
#define TOOLS_TOOL_DATABASE_H

namespace tools {

class ToolDatabase {
 public:
  // Opens `name`. On failure prints "<program>: <why>" on standard error and handle() is -1.
  ToolDatabase(const char *program, const char *name, const char *pass_file);
  ~ToolDatabase();
  ToolDatabase(const ToolDatabase &) = delete;
  ToolDatabase &operator=(const ToolDatabase &) = delete;

  int handle() const { return handle_; }

 private:
  int handle_ = -1;
};

}  // namespace tools

#endif
