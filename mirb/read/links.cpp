// links.cpp -- following links (MIRBresolve_link): a link's text, read like any variable's
// elements, names its target relative to the link's directory or absolutely; the target is looked
// up without following further, and the walk goes on while the target is itself a link.
#include "mirb/read/links.h"

#include <string>
#include <vector>

#include "mirb/common/errors.h"
#include "mirb/format/path_limits.h"
#include "mirb/read/elements.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

constexpr int kLinkLimit = 32;  // links followed for one lookup before giving up

// "/a/b" + "/" + relative text, or the text itself when absolute; then ".", ".." and empty
// components are resolved.
std::string normalise_link_target(const std::string &link_path, const std::string &text) {
  std::string joined = text;
  if (text.empty() || text[0] != '/') joined = link_path.substr(0, link_path.rfind('/') + 1) + text;
  std::vector<std::string> kept;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string component = joined.substr(start, end - start);
    if (component == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!component.empty() && component != ".") {
      kept.push_back(std::move(component));
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string &component : kept) result += '/' + component;
  return result.empty() ? "/" : result;
}

}  // namespace

MIRBTable *MIRBresolve_link(MIRBFile *file, MIRBTable *node) {
  if (finish_pending_writes(file) < 0) return nullptr;
  MIRBFamily &family = file->family;
  for (int followed = 0; node && !is_directory(node) && node->type->id == kLinkTypeId;
       ++followed) {
    const char *path = MIRBGetPath(&file->index, node);
    const std::string link_path = path ? path : "";
    if (followed == kLinkLimit) {
      set_error(kErrNotFound);
      report("MIRBresolve_link: more than %d links to follow from %s\n", kLinkLimit,
             link_path.c_str());
      return nullptr;
    }
    if (read_from_member(&family, file->mode, node) < 0) {
      report("MIRBresolve_link: error\n");
      return nullptr;
    }
    // A link text longer than any path the tree can hold cannot lead anywhere.
    if (node->length < 0 || node->length >= kPathMax) {
      set_error(kErrNotFound);
      report("MIRBresolve_link: link %s is too long\n", link_path.c_str());
      return nullptr;
    }
    std::string text(static_cast<size_t>(node->length), '\0');
    node->member->at_end = 0;
    if (!text.empty() && read_elements(file->read_buffer, family, file->cipher.get(),
                                       file->active_writer(), node,
                                       0, node->length, {1, nullptr},
                                       text.data()) != node->length) {
      report("MIRBresolve_link: error reading variable %s while reading file %s\n",
             link_path.c_str(), read_member_name(family));
      return nullptr;
    }
    std::string target = normalise_link_target(link_path, text);
    node = target.size() < static_cast<size_t>(kPathMax)
               ? MIRBFindVar(&file->index, target.c_str(), 0, nullptr)
               : nullptr;
    if (!node) {
      set_error(kErrNotFound);
      report("MIRBresolve_link: variable %s not found while reading file %s\n", target.c_str(),
             read_member_name(family));
    }
  }
  return node;
}

MIRBTable *MIRBFile::resolve(MIRBTable *link) { return MIRBresolve_link(this, link); }

}  // namespace mirb
