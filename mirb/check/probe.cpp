// probe.cpp -- whether a file reads as a database, without loading it (mirb_test).
//
// The file must have a valid header and a chain head, and the chain is followed for up to five
// symbol tables: each pointer must lead to a table's header inside the file, and the table's end
// record must be where the table's length puts it. The entries themselves are not read.
#include <string>

#include "mirb/common/errors.h"
#include "mirb/format/chain_reader.h"
#include "mirb/format/format.h"
#include "mirb/members/member_file.h"
#include "mirb/mirb.h"

using namespace mirb;

namespace {

constexpr int kTablesChecked = 5;

// The table at `table`: its header and, at its stated end, its end record, whose `next` is put
// into *next. False when either is not there.
bool table_is_whole(MemberFile &file, int64_t table, int64_t *next) {
  RecordFields begin, end;
  if (!file.read_record(table, false, &begin) || begin.command != BEGINSYMBOLTABLE) return false;
  // The end record lies after the table's own length and command (a length too small for that
  // is no table); a table running past the file's end has no end record in it, wherever its
  // stated end lies.
  const int64_t frame = file.salt_size() + file.pointer_fields() - file.offset_width();
  int64_t end_record;
  if (begin.length < frame + file.pointer_fields() ||
      __builtin_add_overflow(table, begin.length - file.pointer_fields(), &end_record) ||
      !file.read_record(end_record, true, &end) || end.command != ENDSYMBOLTABLE)
    return false;
  *next = end.next;
  return true;
}

bool reads_as_database(MemberFile &file) {
  if (file.read_header() != MemberFile::Header::kValid) return false;
  RecordFields head;
  if (!file.read_record(file.first_record(), true, &head) ||
      (head.command != ENDSYMBOLTABLE && head.command != SYMBOLTABLEOFFSET))
    return false;
  int64_t next = head.next;
  for (int tables = 0; next != 0 && tables < kTablesChecked; ++tables)
    if (!table_is_whole(file, next, &next)) return false;
  return true;
}

}  // namespace

extern "C" int mirb_test_aes(const char *name, const char *pass_phrase) {
  set_error(kNoError);
  if (!name) return 0;
  MemberFile file(fullfilename(*newIFile(name)), "rb", pass_phrase);
  return file.is_open() && reads_as_database(file) ? 1 : 0;
}

extern "C" int mirb_test(const char *name) { return mirb_test_aes(name, nullptr); }
