// inspect.cpp -- where a variable's record lies, and which files form a family, for the
// inspection tools. The walk over a member's chain is in inspect_chain.cpp.
#include "mirb/check/inspect.h"



#include "mirb/format/format.h"
#include "mirb/write/handle.h"

namespace mirb {

bool variable_location(int handle, const char *path, std::string *member_file, int64_t *offset) {
  MIRBFile *file = handle_record(handle, "variable_location");
  MIRBTable *node = file ? MIRBFindVar(&file->index, path, 0, nullptr) : nullptr;
  if (!node || is_directory(node) || !node->member) return false;
  *member_file = node->member->file_name;
  *offset = node->offset;
  return true;
}

bool family_files(const std::string &name, std::vector<std::string> *files) {
  const size_t slash = name.rfind('/');
  const std::string prefix = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::vector<std::string> entries;
  if (!list_family(prefix.empty() ? "." : prefix, name.substr(prefix.size()), &entries)) return false;
  for (const std::string &entry : entries) files->push_back(prefix + entry);
  return true;
}

}  // namespace mirb
