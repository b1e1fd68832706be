// member.cpp -- member records: made from a file name, and their full names.
#include "mirb/format/member.h"

namespace mirb {

std::unique_ptr<MIRBMember> newIFile(std::string_view text) {
  if (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  auto member = std::make_unique<MIRBMember>();
  std::string_view directory = ".", file_name = text;
  size_t slash = text.rfind('/');
  if (slash != std::string_view::npos && slash != 0) {
    directory = text.substr(0, slash);
    file_name = text.substr(slash + 1);
  } else if (slash == 0) {
    // A file in the root directory: "/db" would otherwise become "./" + "/db", the file "db" of
    // the current directory.
    directory = "/";
    file_name = text.substr(1);
  }
  member->directory = std::string(directory);
  member->file_name = std::string(file_name);
  return member;
}

std::string path_in(const std::string &directory, const std::string &name) {
  return directory == "/" ? '/' + name : directory + '/' + name;
}

std::string fullfilename(const MIRBMember &member) {
  return path_in(member.directory, member.file_name);
}

}  // namespace mirb
