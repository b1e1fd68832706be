// fuzz_findings_test.cpp -- damaged databases that once crashed, exhausted memory or hung the
// converter: each is a demo kind written by the library's writer with a few bytes changed, and
// must now convert quietly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/convert_in_process.h"
#include "tests/support/temp_dir.h"
#include "tools/demo_kinds.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One demo kind, written alone (standard widths, this machine's byte order).
Bytes demo_kind(void (*write)(DemoWriter &)) {
  testdb::TempDir dir;
  const std::string path = dir / "kind.mirb";
  const int handle = mirb_open(path.c_str(), WRITEONLY);
  DemoWriter db(handle);
  write(db);
  EXPECT_TRUE(db.ok());
  EXPECT_EQ(mirb_close(handle), 1);
  return testdb::file_bytes(path);
}

// Positions of the records with command `command` whose name `name` follows `before` bytes after
// the command: a DATA record's type id and name length, or a VARIABLE record's nothing.
std::vector<size_t> records(const Bytes &bytes, unsigned char command, size_t before,
                            const std::string &name) {
  std::vector<size_t> found;
  for (size_t at = 0; at + 1 + before + name.size() <= bytes.size(); ++at)
    if (bytes[at] == command &&
        std::memcmp(&bytes[at + 1 + before], name.data(), name.size()) == 0 &&
        (command != 3 || bytes[at + 2] == name.size()))
      found.push_back(at);
  return found;
}

// Sets the first element of every 32-bit integer DATA record called name.
void set_every(Bytes &bytes, const std::string &name, int32_t value) {
  const std::vector<size_t> at = records(bytes, 3, 2, name);
  ASSERT_FALSE(at.empty()) << name;
  for (size_t record : at) std::memcpy(&bytes[record + 3 + name.size()], &value, sizeof value);
}

// Sets the first element of the 32-bit integer DATA record called name that comes last before
// each DATA record called anchor.
void set_before(Bytes &bytes, const std::string &name, const std::string &anchor, int32_t value) {
  const std::vector<size_t> named = records(bytes, 3, 2, name);
  const std::vector<size_t> anchors = records(bytes, 3, 2, anchor);
  ASSERT_FALSE(anchors.empty()) << anchor;
  for (size_t a : anchors) {
    auto before = std::lower_bound(named.begin(), named.end(), a);
    ASSERT_NE(before, named.begin()) << name;
    std::memcpy(&bytes[*(before - 1) + 3 + name.size()], &value, sizeof value);
  }
}

// Sets the element count in every index entry (VARIABLE record) of `name`.
void set_index_count(Bytes &bytes, const std::string &name, int64_t count) {
  const std::vector<size_t> at = records(bytes, 4, 0, name);
  ASSERT_FALSE(at.empty()) << name;
  for (size_t record : at) std::memcpy(&bytes[record + 1 + name.size() + 1 + 8], &count, sizeof count);
}

// An index entry counting more elements than its file holds: bndout sized its buffers by that
// count (a failed allocation of terabytes ended the run). Such a variable now counts as missing.
TEST(FuzzFindings, IndexCountBeyondTheFileIsAMissingVariable) {
  Bytes bndout = demo_kind(write_demo_bndout);
  set_index_count(bndout, "ids", int64_t{1} << 56);
  testdb::Converter converter;
  const testdb::Conversion done = converter.convert(bndout);
  EXPECT_TRUE(done.opened);
  EXPECT_EQ(done.files.count("bndout"), 1u);
}

// Shell points of no rows (npl, and for eloutdet nqt, 0) with a huge point count: eloutdet and
// the layered shells of elout walked two billion empty points per element.
TEST(FuzzFindings, ShellPointsWithoutRowsAreNotWalked) {
  testdb::Converter converter;
  Bytes eloutdet = demo_kind(write_demo_eloutdet);
  set_every(eloutdet, "nip", INT32_MAX);
  set_every(eloutdet, "npl", 0);
  set_every(eloutdet, "nqt", 0);
  EXPECT_EQ(converter.convert(eloutdet).files.count("eloutdet"), 1u);
  // The layered shell states of elout: the element's nip comes shortly before its npl.
  Bytes elout = demo_kind(write_demo_elout);
  set_before(elout, "nip", "npl", INT32_MAX);
  set_every(elout, "npl", 0);
  EXPECT_EQ(converter.convert(elout).files.count("elout"), 1u);
}

// A huge blast count with no ids to go with it: abstat_pbm numbered two billion blasts (8 GB)
// before any state was read.
TEST(FuzzFindings, BlastCountBeyondTheDataNumbersNothing) {
  Bytes pbm = demo_kind(write_demo_abstat_pbm);
  set_every(pbm, "nbag", INT32_MAX);
  testdb::Converter converter;
  const testdb::Conversion done = converter.convert(pbm);
  ASSERT_EQ(done.files.count("abstat_pbm"), 1u);
  EXPECT_NE(done.files.at("abstat_pbm").find(" Total number Particle Blast defined: 2147483647\n"),
            std::string::npos);
}

}  // namespace
