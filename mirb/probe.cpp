// probe.cpp -- whether a file reads as a database, without loading it (mirb_test).
//
// The file must have a valid header, a chain head, and symbol tables that the chain reader reads
// without a fault that breaks the chain, for up to five tables.
#include <memory>
#include <string>

#include "mirb/chain_reader.h"
#include "mirb/errors.h"
#include "mirb/handle.h"
#include "mirb/member_file.h"
#include "mirb/mirb.h"

using namespace mirb;

namespace {

constexpr int kTablesChecked = 5;

// Ends the walk at the first fault that breaks the chain, or after the tables checked.
class Probe : public ChainVisitor {
 public:
  bool fault(const ChainFault &) override { return false; }
  bool directory(int64_t, std::string_view) override { return true; }
  bool variable(int64_t, const VariableEntry &) override { return true; }
  bool table_end(int64_t) override { return ++tables_ < kTablesChecked; }
  bool enough() const { return tables_ == kTablesChecked; }

 private:
  int tables_ = 0;
};

bool reads_as_database(MemberFile &file) {
  if (file.read_header() != MemberFile::Header::kValid) return false;
  Probe probe;
  return file.reader().walk(probe) >= 0 || probe.enough();
}

}  // namespace

extern "C" int mirb_test_aes(const char *name, const char *pass_phrase) {
  set_error(kNoError);
  if (!name) return 0;
  MemberFile file(fullfilename(*newIFile(name)), "rb", pass_phrase);
  return file.is_open() && reads_as_database(file) ? 1 : 0;
}

extern "C" int mirb_test(const char *name) { return mirb_test_aes(name, nullptr); }
