// family.h -- the members part of a handle: the member files of its family, which of them is read
// and which written, and the streams the reads go through.
#ifndef MIRB_MEMBERS_FAMILY_H
#define MIRB_MEMBERS_FAMILY_H

#include <cstdio>
#include <memory>
#include <vector>

#include "mirb/format/member.h"

namespace mirb {

struct MIRBFamily {
  std::vector<std::unique_ptr<MIRBMember>> members;
  // Members dropped while loading whose earlier tables left variables in the tree: kept alive
  // so that those variables stay readable, but no longer part of the family.
  std::vector<std::unique_ptr<MIRBMember>> retired;
  MIRBMember *read_member = nullptr;
  MIRBMember *write_member = nullptr;
  std::FILE *read_file = nullptr;  // the read member's stream; may be the write file
  int open_read_streams = 0;       // member read streams open (read-only handles)
};

}  // namespace mirb

#endif
