// handle_files.cpp -- a handle's files by name and size: mirb_getname, mirb_getbasename (the
// family's name without a member number), mirb_filenum (the member being written) and mirb_fsize.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

// The result of mirb_getname and mirb_getbasename: kept until the next call of either.
char *name_result(std::string text) {
  static std::string buffer;
  buffer = std::move(text);
  return buffer.data();
}

}  // namespace
}  // namespace mirb

using namespace mirb;

extern "C" char *mirb_getname(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_getname");
  MIRBMember *member = file ? naming_member(&file->family) : nullptr;
  std::string name = member ? fullfilename(*member) : std::string();
  return name_result(family_base(name));
}

extern "C" char *mirb_getbasename(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_getbasename");
  MIRBMember *member = file ? naming_member(&file->family) : nullptr;
  std::string name = member ? member->file_name : "";
  return name_result(family_base(name));
}

extern "C" int mirb_filenum(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_filenum");
  if (!file || file->mode == READONLY || !file->family.write_member) return 0;
  return static_cast<int>(family_number(file->family.write_member->file_name));
}

extern "C" int64_t mirb_fsize(int handle) {
  set_error(kNoError);
  MIRBFile *file = handle_record(handle, "mirb_fsize");
  if (!file) return 0;
  int64_t size = 0;
  // The write file's end as the writer keeps it, so that its next record lands where it says.
  if (file->family.write_file)
    size = std::max<int64_t>(append_position(funnel_of(file)), 0);
  else if (file->family.read_file && fseeko(file->family.read_file, 0, SEEK_END) == 0)
    size = ftello(file->family.read_file);
  return size + file->writer.pending_symbol_bytes;
}
