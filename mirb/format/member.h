// member.h -- the record of one member file of a family: where it lies, the widths and byte order
// its header declares, and where its next symbol table gets linked.
//
// The chain reader fills the layout fields from the header; the decoders of framing fields read
// them. Handles keep one record per member (members/family.h).
#ifndef MIRB_FORMAT_MEMBER_H
#define MIRB_FORMAT_MEMBER_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "mirb/format/convert.h"

namespace mirb {

struct MIRBMember {
  std::string directory;  // "." when the name had no '/'
  std::string file_name;  // the name within the directory
  int64_t pointer_position = 0;  // the `next` field where the next table gets linked
  int byte6 = 0;
  int byte_order = 1;     // header byte 5: 1 = least significant byte first
  int length_width = 8, offset_width = 8, command_width = 1, type_width = 1;
  int at_end = 0;
  // From the file's length, offset, command and type-id fields to native int64/int64/int8/int8
  // (null: the bytes are copied as they are).
  ConvFn length_conv = nullptr, offset_conv = nullptr, command_conv = nullptr, type_conv = nullptr;
  // Read-only handles: the member's own read stream, kept open once opened so that reads that
  // alternate between members do not reopen files (closed with the handle).
  std::FILE *read_stream = nullptr;
};

// The file `name` of `directory`: directory + "/" + name ("/" + name in the root directory).
std::string path_in(const std::string &directory, const std::string &name);
// The full name of a member: path_in(directory, file name).
std::string fullfilename(const MIRBMember &member);

// A member record for `name`: directory and file name split at the last '/' found at a position
// >= 1 (directory "/" when the only '/' leads the name, "." without one), leaving out a single
// trailing '/'. The caller's text is not changed.
std::unique_ptr<MIRBMember> newIFile(std::string_view name);

}  // namespace mirb

#endif
