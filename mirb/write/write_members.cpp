// write_members.cpp -- flushing a writing handle and spreading its family over members:
// mirb_flush, mirb_sync, mirb_setmaxsize and mirb_nextfile.
//
// Owns the rule that starts a new member (base%001, base%002, ...) once the member being written,
// with the symbol-table bytes still to come, has grown beyond the handle's maximum size.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

// Starts a new member when the member being written (with the pending symbol-table bytes) has
// grown beyond `limit`. 0, or -1.
int keep_within(MIRBFile *file, int64_t limit) {
  const int64_t position = append_position(funnel_of(file));
  if (position < 0) {
    set_error(kErrWrite);
    return -1;
  }
  return limit < position + file->writer.pending_symbol_bytes && next_member(file) < 0 ? -1 : 0;
}

int next_member_failed(const std::string &name) {
  report("mirb_nextfile: error processing file %s\n", name.c_str());
  return -1;
}

}  // namespace

int next_member(MIRBFile *file) {
  MIRBMember *previous = file->family.write_member;
  if (!previous) {
    set_error(kErrWrite);
    return -1;
  }
  const std::string previous_name = fullfilename(*previous);
  auto member = std::make_unique<MIRBMember>();
  member->directory = previous->directory;
  member->file_name = next_family_name(previous->file_name);
  // Refused before anything changes: the handle goes on writing the member it has.
  if (family_being_written(&file->family, *member)) return next_member_failed(previous_name);
  if (end_variable(file) < 0 ||
      (file->writer.pending_symbol_bytes != 0 && mirb_writesymboltable(file) < 0))
    return next_member_failed(previous_name);
  close_write_stream(file->writer.write_stream, file->family);
  const char *cwd = MIRBGetCWD(&file->index);
  const std::string back = cwd ? cwd : "/";
  file->index.cwd = file->index.root;

  const std::string name = fullfilename(*member);
  file->family.write_member = member.get();
  file->family.members.push_back(std::move(member));
  if (!open_write_stream(file->writer.write_stream, file->family, name, "w+b")) {
    set_error(kErrOpen);
    report("mirb_nextfile: error opening file %s", name.c_str());
  } else if (write_initialize(file, nullptr) > 0) {
    // Back to where the caller was; the next variable's CD record says so in the new file.
    MIRBChangeDir(&file->index, back.c_str(), 1, file);
    file->writer.dir_changed = 1;
    return static_cast<int>(family_number(file->family.write_member->file_name));
  }
  file->family.write_member = nullptr;
  file->family.members.pop_back();
  return next_member_failed(name);
}

}  // namespace mirb

using namespace mirb;

extern "C" int mirb_flush(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_flush");
  if (!file) return -1;
  if (file->mode == READONLY || !file->family.write_file) return 0;
  if (finish_writing(file) < 0) {
    report("mirb_flush: error processing file %s\n", write_file_name(file->family).c_str());
    return -1;
  }
  return keep_within(file, file->writer.max_size);
}

extern "C" int mirb_sync(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_sync");
  if (!file) return -1;
  if (file->mode == READONLY || !file->family.write_file) return 0;
  if (fsync(fileno(file->family.write_file)) != 0) {
    set_error(kErrWrite);
    report("mirb_sync: fsync failed on file %s\n", write_file_name(file->family).c_str());
    return -1;
  }
  return 0;
}

extern "C" int mirb_setmaxsize(int handle, int64_t size) {
  MIRBFile *file = handle_record(handle, "mirb_setmaxsize");
  if (!file) return -1;
  if (size < 0) {
    // No file can be that small: every later write would begin a member of its own.
    set_error(kErrWrite);
    report("mirb_setmaxsize: size %lld is negative\n", static_cast<long long>(size));
    return -1;
  }
  size = std::min(size, kDefaultMaxSize);
  const bool smaller = size < file->writer.max_size;
  file->writer.max_size = size;
  if (file->family.write_file && smaller && keep_within(file, size) < 0) return -1;
  return 1;
}

extern "C" int mirb_nextfile(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_nextfile");
  if (!file) return -1;
  if (file->mode == READONLY) return 0;
  return next_member(file);
}
