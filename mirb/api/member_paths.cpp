// member_paths.cpp -- member_paths: the names of a handle's member files.
#include "mirb/api/member_paths.h"

#include "mirb/write/handle.h"

namespace mirb {

std::vector<std::string> member_paths(int handle) {
  std::vector<std::string> paths;
  const MIRBFile *file = handle_record(handle, nullptr);
  if (!file) return paths;
  for (const auto &member : file->family.members) paths.push_back(fullfilename(*member));
  for (const auto &member : file->family.retired) paths.push_back(fullfilename(*member));
  return paths;
}

}  // namespace mirb
