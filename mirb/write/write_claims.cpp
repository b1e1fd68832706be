// write_claims.cpp -- what the writing handles of the process hold, so that no file is written by
// two handles: the second writer of a member would overwrite what the first put there, and each
// would link its symbol tables into a file whose end the other one moves.
//
// A writing handle holds every file that is one of its members, under whatever name (compared by
// device and inode), and the family it writes: the files of its directory named as its write
// member without the family number, followed by nothing or by '%' and digits. Since it goes on to
// create the next members of that family, a member that does not exist yet is held as well.
#include <sys/stat.h>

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

using FileId = std::pair<dev_t, ino_t>;

bool file_id(const std::string &path, FileId *id) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  *id = {info.st_dev, info.st_ino};
  return true;
}

// Two names of one directory, "run" and "./run" alike.
bool same_directory(const std::string &a, const std::string &b) {
  FileId first, second;
  if (file_id(a, &first) && file_id(b, &second)) return first == second;
  return a == b;
}

// Calls `visit(family, slot)` for the family of every handle open for writing other than the one
// of `self`, until it returns true; whether one did.
template <typename Visit>
bool any_other_writer(const MIRBFamily *self, Visit visit) {
  for (size_t slot = 0; slot < da_store.size(); ++slot) {
    const MIRBFile *other = da_store[slot].get();
    if (&other->family != self && !other->free && other->mode != READONLY &&
        visit(other->family, static_cast<int>(slot)))
      return true;
  }
  return false;
}

}  // namespace

bool being_written(const std::vector<std::string> &paths, const MIRBFamily *self) {
  std::vector<FileId> wanted;
  for (const std::string &path : paths) {
    FileId id;
    if (file_id(path, &id)) wanted.push_back(id);
  }
  if (wanted.empty()) return false;
  return any_other_writer(self, [&](const MIRBFamily &other, int slot) {
    for (const auto &member : other.members) {
      FileId id;
      if (!member || !file_id(fullfilename(*member), &id)) continue;
      for (const FileId &path_id : wanted) {
        if (path_id != id) continue;
        set_error(kErrOpen);
        report("mirb_open: %s is being written by handle %d\n", fullfilename(*member).c_str(),
               slot);
        return true;
      }
    }
    return false;
  });
}

bool family_being_written(const MIRBFamily *self, const MIRBMember &member) {
  const std::string family = family_base(member.file_name);
  const bool held = any_other_writer(self, [&](const MIRBFamily &other, int slot) {
    const MIRBMember *written = other.write_member;
    if (!written || family_base(written->file_name) != family ||
        !same_directory(written->directory, member.directory))
      return false;
    set_error(kErrOpen);
    report("%s belongs to the family of %s, which handle %d is writing\n",
           fullfilename(member).c_str(), fullfilename(*written).c_str(), slot);
    return true;
  });
  return held || being_written({fullfilename(member)}, self);
}

}  // namespace mirb
