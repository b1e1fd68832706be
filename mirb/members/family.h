// family.h -- the members part of a handle: the member files of its family, which of them is read
// and which written, and the streams the reads go through.
#ifndef MIRB_MEMBERS_FAMILY_H
#define MIRB_MEMBERS_FAMILY_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "mirb/format/format.h"
#include "mirb/format/member.h"
#include "mirb/index/tree.h"

namespace mirb {

struct MIRBFamily {
  std::vector<std::unique_ptr<MIRBMember>> members;
  // Members dropped while loading whose earlier tables left variables in the tree: kept alive
  // so that those variables stay readable, but no longer part of the family.
  std::vector<std::unique_ptr<MIRBMember>> retired;
  MIRBMember *read_member = nullptr;
  MIRBMember *write_member = nullptr;
  std::FILE *read_file = nullptr;   // the read member's stream; may be the write file
  std::FILE *write_file = nullptr;  // the write member's stream (the writer's bytes go through it)
  int open_read_streams = 0;       // member read streams open (read-only handles)
};

// Makes `variable`'s member the read member, opening its file: a read-only handle (mode 0) keeps
// one stream per member, a writing handle one read stream (the write stream for the member it
// writes). 0, or -1 (error 8).
int SwitchFamilyMember(MIRBFamily *family, int mode, MIRBTable *variable);

// As SwitchFamilyMember, unless `variable`'s member is the read member already with its stream
// open. 0, or -1.
int read_from_member(MIRBFamily *family, int mode, MIRBTable *variable);

// The read member, or else the first member (which then becomes the read member); null when the
// family has none. The member a handle's names are taken from.
MIRBMember *naming_member(MIRBFamily *family);

// The read member's file name, for messages; "" when there is none.
const char *read_member_name(const MIRBFamily &family);

// Closes every stream of the family (the handle is closed in `mode`).
void close_family_streams(MIRBFamily *family, int mode);

// Byte position of a variable's first element in its member file: after the DATA header and, in
// an encrypted file, after the salt before the record and the one before the elements. -1 when
// the index entry's offset is negative or puts the elements beyond the largest file position
// (a damaged entry: nothing of it can be read or rewritten).
inline int64_t element_start(const MIRBTable *node, bool encrypted) {
  const MIRBMember &m = *node->member;
  const int64_t salts = encrypted ? 2 * static_cast<int64_t>(kSaltSize) : 0;
  // At most 2 * 16 + 3 * 8 + 1 + 255 bytes: the header itself cannot overflow, only its sum with
  // an offset taken from the file.
  const int64_t header = salts + m.length_width + m.command_width + m.type_width + 1 +
                         static_cast<int64_t>(node->name_length);
  int64_t start;
  if (node->offset < 0 || __builtin_add_overflow(node->offset, header, &start)) return -1;
  return start;
}

}  // namespace mirb

#endif
