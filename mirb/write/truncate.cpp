// truncate.cpp -- cutting a family back to the end of one of its symbol tables (mirb_truncate):
// the member that holds the point ends there, with a zero `next`, and every later member of the
// family is removed.
//
// Works on files, not on a handle. Whatever can be checked is checked before the first byte
// changes: the member exists, the record that ends at the point is an ENDSYMBOLTABLE, and the
// directory can be listed for the members to remove.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/members/member_file.h"
#include "mirb/mirb.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

int failed(int error) {
  set_error(error);
  return -1;
}

// The files of `member`'s family in its directory numbered above the member itself. False (error
// 7) when the directory cannot be listed.
bool later_members(const MIRBMember &member, std::vector<std::string> *names) {
  std::vector<std::string> family;
  if (!list_family(member.directory, family_base(member.file_name), &family)) {
    set_error(kErrDirectory);
    report("mirb_truncate: error opening directory %s\n", member.directory.c_str());
    return false;
  }
  const long number = family_number(member.file_name);
  for (const std::string &entry : family)
    if (family_number(entry) > number) names->push_back(path_in(member.directory, entry));
  return true;
}

// Cuts the member file `path` at `length`, which must be the end of an ENDSYMBOLTABLE record;
// that record's `next` becomes 0. 0, or -1 with the file unchanged unless the final write or cut
// itself failed.
int cut_member(const std::string &path, int64_t length, const char *pass_phrase) {
  MemberFile file(path, "r+b", pass_phrase);
  if (!file.is_open()) {
    report("mirb_truncate: file does not exist\n");
    return failed(kErrHandle);
  }
  const MemberFile::Header header = file.read_header();
  if (header == MemberFile::Header::kShort) {
    report("mirb_truncate: fread failed to read 1 byte\n");
    return failed(kErrRead);
  }
  if (header == MemberFile::Header::kInvalid) {
    report("mirb_truncate: end of symbol table not found\n");
    return failed(kErrTruncate);
  }
  const int64_t record = length - file.pointer_fields() - file.salt_size();
  if (record < 0) {
    report("mirb_truncate: mirb_fseek failed\n");
    return failed(kErrSeek);
  }
  // The whole record must end at `length`: a point beyond the file's end fails here.
  RecordFields fields;
  if (!file.read_record(record, true, &fields)) {
    report("mirb_truncate: fread failed to read 1 byte\n");
    return failed(kErrRead);
  }
  if (fields.command != ENDSYMBOLTABLE || fields.length != file.pointer_fields()) {
    report("mirb_truncate: end of symbol table not found\n");
    return failed(kErrTruncate);
  }
  const int error = file.clear_next(record, fields);
  if (error == kErrSeek) {
    const int64_t sought = file.salt_size() ? record : length - file.offset_width();
    report("mirb_truncate: mirb_fseek to %ld failed\n", static_cast<long>(sought));
    return failed(kErrSeek);
  }
  if (error) {
    report(file.salt_size() ? "mirb_truncate: failed to rewrite record\n"
                            : "mirb_truncate: fwrite failed\n");
    return failed(kErrWrite);
  }
  if (!file.close() || truncate(path.c_str(), length) != 0) {
    report("mirb_truncate: cannot cut %s at %lld bytes\n", path.c_str(),
           static_cast<long long>(length));
    return failed(kErrWrite);
  }
  return 0;
}

}  // namespace
}  // namespace mirb

using namespace mirb;

extern "C" int mirb_truncate_aes(const char *name, int number, int64_t length,
                                 const char *pass_phrase) {
  set_error(kNoError);
  if (!name) return failed(kErrHandle);
  if (number < 0 || (number == 0 && length == 0)) return 0;
  if (length < 0) {
    // Not a point in any file; without this check the later members would go all the same.
    report("mirb_truncate: mirb_fseek failed\n");
    return failed(kErrSeek);
  }
  std::unique_ptr<MIRBMember> member = newIFile(member_file_name(name, number));
  std::vector<std::string> later;
  if (!later_members(*member, &later)) return -1;
  // A family being written by a handle of this process is not cut under it.
  std::vector<std::string> changed = later;
  if (length > 0) changed.push_back(fullfilename(*member));
  if (being_written(changed, nullptr)) return -1;
  if (length > 0 && cut_member(fullfilename(*member), length, pass_phrase) < 0) return -1;
  for (const std::string &path : later) {
    if (std::remove(path.c_str()) != 0) {
      report("mirb_truncate: cannot remove %s\n", path.c_str());
      return failed(kErrDirectory);
    }
  }
  return 0;
}

extern "C" int mirb_truncate(const char *name, int number, int64_t length) {
  return mirb_truncate_aes(name, number, length, nullptr);
}
