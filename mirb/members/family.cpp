// family.cpp -- the streams of a handle's member files: switching the read member, the member a
// handle is named after, closing the streams, and where a variable's elements begin in its member.
#include "mirb/members/family.h"

#include <string>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/index/tree.h"
#include "mirb/mirb.h"

namespace mirb {
namespace {

// The stdio buffer of a read stream opened by a writing handle.
constexpr size_t kReadBuffer = 64 * 1024;
// Member read streams a read-only handle keeps open at once; beyond that all are closed again,
// so that a family of many members cannot exhaust the process's file descriptors.
constexpr int kMaxReadStreams = 64;

// Closes the read streams a read-only handle keeps per member.
void close_member_streams(MIRBFamily *family) {
  for (auto *list : {&family->members, &family->retired})
    for (auto &member : *list)
      if (member && member->read_stream) {
        std::fclose(member->read_stream);
        member->read_stream = nullptr;
      }
  family->open_read_streams = 0;
}

}  // namespace

int SwitchFamilyMember(MIRBFamily *family, int mode, MIRBTable *variable) {
  if (mode == READONLY) {
    // Every member keeps its own stream: switching back to a member opened before costs nothing.
    MIRBMember *member = variable->member;
    if (!member->read_stream) {
      if (family->open_read_streams >= kMaxReadStreams) close_member_streams(family);
      std::string name = fullfilename(*member);
      member->read_stream = std::fopen(name.c_str(), "rb");
      if (!member->read_stream) {
        family->read_file = nullptr;
        family->read_member = member;
        set_error(kErrOpen);
        report("mirb_SwitchFamilyMember: error opening %s", name.c_str());
        return -1;
      }
      ++family->open_read_streams;
    }
    family->read_file = member->read_stream;
    family->read_member = member;
    return 0;
  }
  if (family->read_file && family->read_file != family->write_file)
    std::fclose(family->read_file);
  family->read_file = nullptr;
  family->read_member = variable->member;
  if (variable->member == family->write_member && family->write_file) {
    family->read_file = family->write_file;
    return 0;
  }
  std::string name = fullfilename(*variable->member);
  family->read_file = std::fopen(name.c_str(), mode == READONLY ? "rb" : "r+b");
  if (!family->read_file) {
    set_error(kErrOpen);
    report("mirb_SwitchFamilyMember: error opening %s", name.c_str());
    return -1;
  }
  // Element reads go through the handle's read buffer; the stream's own buffer serves the rest.
  std::setvbuf(family->read_file, nullptr, _IOFBF, kReadBuffer);
  return 0;
}

int read_from_member(MIRBFamily *family, int mode, MIRBTable *variable) {
  if (variable->member == family->read_member && family->read_file) return 0;
  return SwitchFamilyMember(family, mode, variable);
}

MIRBMember *naming_member(MIRBFamily *family) {
  if (!family->read_member && !family->members.empty())
    family->read_member = family->members.front().get();
  return family->read_member;
}

const char *read_member_name(const MIRBFamily &family) {
  return family.read_member ? family.read_member->file_name.c_str() : "";
}

void close_family_streams(MIRBFamily *family, int mode) {
  if (mode == READONLY) family->read_file = nullptr;  // one of the members' own streams
  close_member_streams(family);
  if (family->read_file && family->read_file != family->write_file) std::fclose(family->read_file);
  if (family->write_file) std::fclose(family->write_file);
}

}  // namespace mirb
