// write_open.cpp -- opening a database for writing: a new family (modes 1 and 3), continuing a
// family (mode 2), or either (mode 4); and the start of a new file (write_initialize).
//
// Owns the removal of an old family before a new one is created, the choice of the member that
// continues a family, and the first records of every new file.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

int directory_unlistable(const MIRBMember &member) {
  set_error(kErrDirectory);
  report("mirb_open: Cannot open directory %s\nCheck permissions\n", member.directory.c_str());
  return -1;
}

// Modes 1 and 3: the family is removed and its base file created anew.
int create_family(MIRBFile *file, const unsigned char *salt) {
  MIRBMember *member = file->family.members.front().get();
  const std::string name = fullfilename(*member);
  if (member->file_name.empty()) {
    set_error(kErrOpen);
    report("mirb_open: Cannot open file %s\nCheck permissions\n", name.c_str());
    return -1;
  }
  if (family_being_written(&file->family, *member)) return -1;
  std::vector<std::string> old_files;
  if (!list_family(member->directory, member->file_name, &old_files))
    return directory_unlistable(*member);
  for (const std::string &old : old_files) std::remove(path_in(member->directory, old).c_str());
  if (!open_write_stream(file->writer.write_stream, file->family, name, "w+b")) {
    set_error(kErrOpen);
    report("mirb_open: Cannot open file %s\nCheck permissions\n", name.c_str());
    return -1;
  }
  file->family.write_member = member;
  return write_initialize(file, salt);
}

// Mode 4: continue the family when one could be loaded, or create it when it has no file yet. The
// index is pruned as it loads, and the handle then writes as in mode 1. Family files that cannot
// be read are not overwritten (error 8): appending must not destroy what a crash left behind.
int append_to_family(MIRBFile *file, const unsigned char *salt) {
  file->mode = WRITEONLY;
  if (read_initialize(file, 0) > 0) return rw_initialize(file) < 0 ? -1 : 1;
  if (g_errno == kErrDirectory) return -1;
  // The loader takes the named member out of the list when its file exists but cannot be read.
  if (file->family.members.empty()) return -1;
  const MIRBMember &named = *file->family.members.front();
  std::vector<std::string> existing;
  if (!list_family(named.directory, named.file_name, &existing)) return directory_unlistable(named);
  if (!existing.empty()) {
    set_error(kErrOpen);
    report("mirb_open: %s cannot be read and is not overwritten\n", fullfilename(named).c_str());
    return -1;
  }
  set_error(kNoError);
  return create_family(file, salt);
}

// Refuses (error 8) the writing open of a family when one of its files is being written already.
int refuse_when_written(const MIRBFamily &family) {
  const MIRBMember &member = *family.members.front();
  std::vector<std::string> names;
  list_family(member.directory, member.file_name, &names);  // unlistable: the open fails later
  std::vector<std::string> paths;
  for (const std::string &name : names) paths.push_back(path_in(member.directory, name));
  return being_written(paths, &family) ? -1 : 1;
}

bool writes_in_own_layout(const MIRBMember &member) {
  return member.length_width == 8 && member.offset_width == 8 && member.command_width == 1 &&
         member.type_width == 1 && member.byte_order == machine_byte_order() && member.byte6 == 0;
}

}  // namespace

int open_for_writing(MIRBFile *file, int mode, const unsigned char *salt) {
  // Two handles writing one file would each lose what the other wrote.
  if (refuse_when_written(file->family) < 0) return -1;
  switch (mode) {
    case WRITEONLY:
    case WRITEREAD:
      return create_family(file, salt);
    case READWRITE:
      if (read_initialize(file, 1) < 0) return -1;
      return rw_initialize(file) < 0 ? -1 : 1;
    case APPEND:
      return append_to_family(file, salt);
    default:
      set_error(kErrOpen);
      return -1;
  }
}

int write_initialize(MIRBFile *file, const unsigned char *salt) {
  // `salt` is the first salt of an encrypted file (null: a fresh one); a plain file has none.
  MIRBMember *member = file->family.write_member;
  Header header{{8, 8, 8, 1, 1, static_cast<unsigned char>(machine_byte_order()), 0, 0}};
  // The stream was just created: it stands at the start, which is its end.
  member->at_end = 1;
  const Funnel out = funnel_of(file);
  const bool written =
      write_first_salt(out, salt) &&
      write_text(out, reinterpret_cast<const char *>(header.bytes), kHeaderSize) &&
      WriteSalt(out) && write_int64(out, kPointerRecordLength) &&
      write_byte(out, SYMBOLTABLEOFFSET) && write_int64(out, 0);
  member->pointer_position = 2 * salt_size(out) + kHeaderSize + 8 + 1;
  MIRBChangeDir(&file->index, "/", 1, file);
  file->writer.dir_changed = 1;
  if (!written || mirb_writecd(file, "/") < 0) {
    set_error(kErrWrite);
    report("write_initialize: Write error on file %s\n", fullfilename(*member).c_str());
    close_write_stream(file->writer.write_stream, file->family);
    file->family.write_member = nullptr;
    return -1;
  }
  file->writer.last_written_dir.assign(1, '/');
  apply_header(*member, header);
  mirb_createbasictypes(&file->index);
  return 1;
}

int rw_initialize(MIRBFile *file) {
  // The newest member (the highest family number, the first of equals) continues the family and
  // goes to the end of the member list.
  auto &members = file->family.members;
  size_t newest = 0;
  for (size_t i = 1; i < members.size(); ++i)
    if (family_number(members[i]->file_name) > family_number(members[newest]->file_name))
      newest = i;
  std::unique_ptr<MIRBMember> moved = std::move(members[newest]);
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(newest));
  members.push_back(std::move(moved));
  MIRBMember *member = members.back().get();
  if (family_being_written(&file->family, *member)) return -1;

  file->family.write_member = member;
  member->at_end = 0;
  file->writer.var_open = 0;
  file->writer.var_written = nullptr;
  file->writer.pending_symbol_bytes = 0;
  if (file->cipher) file->cipher->pending_count = 0;
  // The data stream's last CD is not known here: the next variable gets an absolute one.
  file->writer.last_written_dir.clear();
  file->writer.dir_changed = 1;

  // A member that cannot be continued or begun leaves a handle that refuses writes.
  if (!writes_in_own_layout(*member)) return next_member(file) < 0 ? 0 : 1;
  if (!open_write_stream(file->writer.write_stream, file->family, fullfilename(*member), "r+b")) {
    set_error(kErrOpen);
    report("mirb_open: Cannot open file %s\nCheck permissions\n", fullfilename(*member).c_str());
    file->family.write_member = nullptr;
    return 0;
  }
  return 1;
}

}  // namespace mirb
