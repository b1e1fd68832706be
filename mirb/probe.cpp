// probe.cpp -- whether a file reads as a database, without loading it (mirb_test).
//
// The file must have a valid header, a chain head, and symbol tables that begin and end where
// the chain and their lengths say, for up to five tables.
#include <memory>
#include <string>

#include "mirb/errors.h"
#include "mirb/format.h"
#include "mirb/handle.h"
#include "mirb/member_file.h"
#include "mirb/mirb.h"

using namespace mirb;

namespace {

constexpr int kTablesChecked = 5;

bool reads_as_database(MemberFile &file) {
  if (file.read_header() != MemberFile::Header::kValid) return false;
  RecordFields head;
  if (!file.read_record(file.first_record(), true, &head) ||
      (head.command != ENDSYMBOLTABLE && head.command != SYMBOLTABLEOFFSET))
    return false;
  int64_t next = head.next;
  for (int tables = 0; next != 0 && tables < kTablesChecked; ++tables) {
    // The end record (its salt, in an encrypted file) at table position + length - (Lw+Cw+Ow).
    RecordFields begin, end;
    int64_t end_record;
    if (!file.read_record(next, false, &begin) || begin.command != BEGINSYMBOLTABLE ||
        __builtin_add_overflow(next, begin.length, &end_record) ||
        __builtin_sub_overflow(end_record, file.pointer_fields(), &end_record) ||
        !file.read_record(end_record, true, &end) || end.command != ENDSYMBOLTABLE)
      return false;
    next = end.next;
  }
  return true;
}

}  // namespace

extern "C" int mirb_test_aes(const char *name, const char *pass_phrase) {
  set_error(kNoError);
  if (!name) return 0;
  std::string copy = name;
  MemberFile file(fullfilename(*newIFile(copy.data())), "rb", pass_phrase);
  return file.is_open() && reads_as_database(file) ? 1 : 0;
}

extern "C" int mirb_test(const char *name) { return mirb_test_aes(name, nullptr); }
