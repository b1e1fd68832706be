// fuzz_findings_test.cpp -- damaged databases that once crashed, exhausted memory or hung the
// converter: each is a demo kind written by the library's writer with a few bytes changed, and
// must now convert quietly.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "mirb/check/inspect.h"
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

// Index entry (VARIABLE record) fields after the name and its type id: the offset, then the count.
enum IndexField : size_t { kIndexOffset = 0, kIndexCount = 8 };

// Sets a field in every index entry of `name`.
void set_index_field(Bytes &bytes, const std::string &name, IndexField field, int64_t value) {
  const std::vector<size_t> at = records(bytes, 4, 0, name);
  ASSERT_FALSE(at.empty()) << name;
  for (size_t record : at)
    std::memcpy(&bytes[record + 1 + name.size() + 1 + field], &value, sizeof value);
}

void set_index_count(Bytes &bytes, const std::string &name, int64_t count) {
  set_index_field(bytes, name, kIndexCount, count);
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

// Writes `bytes` as the file `path`.
void save(const std::string &path, const Bytes &bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An index entry whose offset lies at the end of the int64 range, or before the file's start:
// locating its first element overflowed (open_fuzz), or read the file's first records as its
// elements. Such a variable reads nothing; the rest of the file reads and converts as before.
TEST(FuzzFindings, IndexOffsetOutsideAnyFileReadsNothing) {
  const Bytes glstat = demo_kind(write_demo_glstat);
  // The elements of "kinetic_energy" begin 8 + 1 + 1 + 1 + 14 = 25 bytes after its record:
  // from offset -17 they would be the chain head's length field at byte 8.
  for (const int64_t offset : {INT64_MAX, INT64_MAX - 25, int64_t{-17}, INT64_MIN}) {
    Bytes damaged = glstat;
    set_index_field(damaged, "kinetic_energy", kIndexOffset, offset);
    testdb::TempDir dir;
    const std::string path = dir / "db";
    save(path, damaged);
    char *names[] = {const_cast<char *>(path.c_str())};
    const int h = mirb_open_many(names, 1);
    ASSERT_GE(h, 0) << offset;
    float value = -1;
    EXPECT_EQ(mirb_read(h, MIRB_FLOAT, "/glstat/d000001/kinetic_energy", 0, 1, &value), 0)
        << offset;
    EXPECT_EQ(*_mirb_errno(), MIRB_ERR_READ) << offset;
    EXPECT_EQ(value, -1) << offset;
    EXPECT_EQ(mirb_read(h, MIRB_FLOAT, "/glstat/d000001/total_energy", 0, 1, &value), 1) << offset;
    EXPECT_EQ(value, 5000.0f) << offset;
    EXPECT_EQ(mirb_close(h), 1);
    testdb::Converter converter;
    EXPECT_EQ(converter.convert(damaged).files.count("glstat"), 1u) << offset;
  }
}

// An index entry counting so many elements that its DATA record's length would pass the int64
// range: the inspection behind mirbcheck overflowed working out that length. It reports the
// entry instead.
TEST(FuzzFindings, InspectionReportsACountBeyondAnyRecordLength) {
  Bytes glstat = demo_kind(write_demo_glstat);
  set_index_count(glstat, "kinetic_energy", INT64_MAX / 4);  // R*4: just below 2^63 bytes
  testdb::TempDir dir;
  const std::string path = dir / "db";
  save(path, glstat);
  mirb::Inspection inspection(nullptr);
  ASSERT_TRUE(inspection.ok());
  std::vector<std::string> problems;
  EXPECT_EQ(inspection.inspect_member(
                path, [&](int64_t, const std::string &text) { problems.push_back(text); }),
            mirb::Inspection::Member::kDatabase);
  ASSERT_FALSE(problems.empty());
  for (const std::string &text : problems)
    EXPECT_NE(text.find("kinetic_energy"), std::string::npos) << text;
}

}  // namespace
