// frequency_elements.cpp -- finding the element kinds of a frequency-domain element file and
// reading their metadata.
#include "translate/families/frequency_elements.h"

namespace m2t {

namespace {
// Indexed by SpectrumKind, so the order must match the enum; each name is also the kind's
// subdirectory below root.
constexpr const char *kKindNames[kElementKinds] = {"solid", "thickshell", "beam", "shell"};
}  // namespace

std::vector<ElementGroup> read_element_groups(int handle, const char *root,
                                              const GroupMetadata &names) {
  std::vector<ElementGroup> groups;
  for (int k = 0; k < kElementKinds; ++k) {
    std::string dir = std::string(root) + "/" + kKindNames[k];
    if (!is_directory(handle, dir.c_str())) continue;
    ElementGroup &group = groups.emplace_back();
    group.kind = static_cast<SpectrumKind>(k);
    group.dir = std::move(dir);
    const std::string data_dir = names.in_kind_dir ? group.dir : group.dir + "/metadata";
    // The reads below take names from the current directory, so a kind that cannot be entered
    // stays listed with ready false.
    if (!enter_directory(handle, data_dir.c_str())) continue;

    // A failed count becomes 0 without affecting ready.
    if (names.values[k] && !read_value(handle, names.values[k], group.values)) group.values = 0;
    if (names.frequencies && !read_value(handle, names.frequencies, group.frequencies))
      group.frequencies = 0;
    // Order matters: n_elem sizes the uid read. Solids and beams skip maxint and keep points at 0.
    group.ready =
        read_value(handle, "n_elem", group.elements) &&
        (!group.layered() || (read_value(handle, "maxint", group.points) && group.points >= 0)) &&
        read_array(handle, "uid", group.elements, group.ids);
  }
  return groups;
}

std::string title_dir(const std::vector<ElementGroup> &groups) {
  // Needs a non-empty list, which setup checks first. With solid and shell present, this gives the
  // shell's metadata directory, even when in_kind_dir is set.
  return groups.back().dir + "/metadata";
}

}  // namespace m2t
