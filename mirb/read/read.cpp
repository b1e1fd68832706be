// read.cpp -- mirb_read and mirb_lread: the variable looked up (following links or not), the
// request checked against it, the conversion chosen, its member made the read member; the
// elements are then read through the handle's parts (elements.h).
#include <algorithm>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/read/elements.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

// The read most callers make, without the general path's steps: a plain name in the current
// directory of a read-only, plain handle, a variable (not a link to follow) in the member being
// read, converted as mirb_read converts, whose elements the read buffer holds. The number of
// elements read, or 0 when the read is not that one: the general path then makes it, or, when
// *absent is set, only reports the variable missing, as the lookup there finds what this one did.
int64_t quick_read(MIRBFile *file, const MIRBType *wanted, const char *path, int64_t offset,
                   int64_t count, void *buffer, int follow, bool *absent) {
  MIRBTable *cwd = file->index.cwd;
  if (file->mode != READONLY || file->cipher || offset < 0 || !is_directory(cwd)) return 0;
  const size_t length = plain_name_length(path);
  if (length == 0) return 0;
  MIRBTable *node = node_at(cwd->children.find(path, length));
  *absent = !node;
  if (!node || is_directory(node) || (follow && node->type->id == kLinkTypeId) ||
      offset >= node->length || node->member != file->family.read_member ||
      !file->family.read_file)
    return 0;
  const MIRBType *stored = node->type;
  // A real read as an integer or the other way round is refused by the general path, which
  // says so once.
  if ((type_kind(stored) == 'R') != (type_kind(wanted) == 'R')) return 0;
  // Reads come in long runs of the same types: the conversion of the last one is kept.
  struct Conversion {
    int order = -1, stored_size = 0, wanted_size = 0;
    char stored_kind = 0, wanted_kind = 0;
    ConvFn conv = nullptr;
    int refused = 0;
  };
  thread_local Conversion last;
  const int order = node->member->byte_order;
  if (order != last.order || stored->size != last.stored_size ||
      wanted->size != last.wanted_size || type_kind(stored) != last.stored_kind ||
      type_kind(wanted) != last.wanted_kind) {
    last = {order, stored->size, wanted->size, type_kind(stored), type_kind(wanted)};
    last.conv = GetConversionFunction(order, last.stored_kind, last.stored_size,
                                      last.wanted_kind, last.wanted_size, &last.refused);
  }
  const ConvFn conv = last.conv;
  if (last.refused || (!conv && stored->size != wanted->size)) return 0;
  const int64_t n = std::min(count, node->length - offset);
  if (!read_held(file->read_buffer, file->family, node, offset, n, {wanted->size, conv}, buffer))
    return 0;
  node->member->at_end = 0;
  return n;
}

int64_t mirb_realread(int handle, int type_id, const char *path, int64_t offset, int64_t count,
                      void *buffer, int follow) {
  MIRBFile *file = handle_record(handle, "mirb_read");
  if (!file) return -1;
  if (count <= 0) return 0;
  MIRBType *wanted = MIRBFindTypeByID(&file->index, type_id);
  if (!wanted) {
    set_error(kErrWriteType);
    report("mirb_read: unrecognized data type %d", type_id);
    report(" while reading file %s\n", read_member_name(file->family));
    return -1;
  }
  bool absent = false;
  if (path) {
    if (const int64_t got = quick_read(file, wanted, path, offset, count, buffer, follow, &absent))
      return got;
  }
  if (finish_pending_writes(file) < 0) return -1;
  MIRBTable *node = absent ? nullptr : MIRBFindVar(&file->index, path, 0, follow ? file : nullptr);
  if (!node) {
    set_error(kErrNotFound);
    // Translators ask for variables a state may lack: the message's path is built only when
    // it is printed.
    if (g_report_level > 0)
      report("mirb_read: variable %s not found while reading file %s\n CWD=%s\n",
             path ? path : "", read_member_name(file->family), MIRBGetCWD(&file->index));
    return -1;
  }
  if (is_directory(node) || offset >= node->length) return 0;
  if (offset < 0) {
    set_error(kErrSeek);
    return -1;
  }
  const int64_t n = std::min(count, node->length - offset);
  MIRBType *stored = node->type;
  if (file->cipher && kBlock % static_cast<size_t>(stored->size) != 0) {
    report_always("Error: reading varaible %s/%s from MIRB file %s:", MIRBGetCWD(&file->index),
                  path, read_member_name(file->family));
    report_always("       File is encrypted and variable size does not divide 16\n");
    set_error(kErrRead);
    return 0;
  }
  int refused = 0;
  ConvFn conv = GetConversionFunction(node->member->byte_order, type_kind(stored), stored->size,
                                      type_kind(wanted), wanted->size, &refused);
  if (refused) {
    const char *file_name = read_member_name(file->family);
    if (!*file_name) file_name = node->member->file_name.c_str();
    report_always("Error: reading varaible %s/%s from MIRB file %s:", MIRBGetCWD(&file->index),
                  path, file_name);
    report_always("       Real/Integer mismatch\n");
    set_error(kErrRead);
    return 0;
  }
  if (!conv && stored->size != wanted->size) {
    // A copy between element sizes (an integer read as a link, a link as a wider integer) would
    // write past the caller's buffer or hand back half elements: refused like a bad conversion.
    set_error(kErrRead);
    report("mirb_read: cannot convert %s to %s while reading file %s\n", stored->name, wanted->name,
           read_member_name(file->family));
    return 0;
  }
  if (read_from_member(&file->family, file->mode, node) < 0) {
    report("mirb_read: error\n");
    return -1;
  }
  node->member->at_end = 0;
  const int64_t got = read_elements(file->read_buffer, file->family, file->cipher.get(),
                                    file->active_writer(), node, offset, n, {wanted->size, conv},
                                    buffer);
  if (got < n) {
    set_error(kErrRead);
    report("mirb_read: error reading file %s\n", fullfilename(*node->member).c_str());
  }
  return got;
}

}  // namespace
}  // namespace mirb

using namespace mirb;

extern "C" int64_t mirb_read(int handle, int type_id, const char *path, int64_t offset,
                             int64_t count, void *buffer) {
  return mirb_realread(handle, type_id, path, offset, count, buffer, 1);
}

extern "C" int64_t mirb_lread(int handle, int type_id, const char *path, int64_t offset,
                              int64_t count, void *buffer) {
  return mirb_realread(handle, type_id, path, offset, count, buffer, 0);
}
