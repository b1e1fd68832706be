// Families written by the library: new members by size, on request and when a family is continued
// whose newest member the writer cannot append to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

using testdb::contents_of;
using testdb::Entry;
using testdb::read_database;
using testdb::file_bytes;
using testdb::TempDir;

namespace {

// Checks how a database under construction spreads over numbered members (name, name%001,
// name%002) and how a later open continues it. The tests write into a temporary directory, through
// a handle or the write_database helper, then read the result back twice: as a family through its
// base name, and one member at a time through a copy that has no siblings beside it. Comparing the
// two shows both that nothing was lost and which member holds each variable. Byte snapshots taken
// before a step prove that older members stay untouched.
bool exists(const std::string &path) { return std::filesystem::exists(path); }

class FamilyTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so handles are released before the temporary
  // directory goes. Tests rely on it when a failed ASSERT returns early, and
  // NextFileOnRequestKeepsTheDirectory leaves its reading handle open.
  void TearDown() override { free_all_mirb(); }
  // One member on its own: a copy of it under another name, opened read-only.
  std::optional<testdb::Contents> member_alone(const std::string &member) {
    // A second call in the same test finds the directory already there; create_directory then
    // returns false without throwing.
    std::filesystem::create_directory(dir / "alone");
    // The copy is named db in a directory of its own, so no name%001 lies beside it to be picked
    // up as part of a family. Overwriting lets one test examine several members in turn.
    std::filesystem::copy_file(dir / member, dir / "alone/db",
                               std::filesystem::copy_options::overwrite_existing);
    return read_database(dir / "alone/db");
  }
  TempDir dir;
};

TEST_F(FamilyTest, MaximumSizeMovesTheFourthVariableIntoTheNextMember) {
  const std::vector<float> block(100'000, 1.0f);  // 400,000 bytes each
  std::vector<Entry> entries;
  for (int i = 1; i <= 4; ++i) {
    std::vector<float> values = block;
    // Only the first element differs, which is enough to tell the four variables apart if one were
    // stored or read in place of another.
    values[0] = static_cast<float>(i);
    entries.push_back({"/d/v" + std::to_string(i), testdb::reals(values)});
  }
  // Two blocks make 800,000 bytes, still under the limit, so the third goes into the base and
  // takes it to 1,200,000. Only then does the next variable start a member: a file may pass the
  // limit by its last variable, which is not split.
  ASSERT_TRUE(testdb::write_database(dir / "base", entries, {.max_size = 1'000'000}));
  EXPECT_TRUE(exists(dir / "base%001"));
  EXPECT_FALSE(exists(dir / "base%002"));
  EXPECT_EQ(read_database(dir / "base"), contents_of(entries));
  // The base file holds a complete chain of the first three on its own.
  EXPECT_EQ(member_alone("base"), contents_of({entries[0], entries[1], entries[2]}));
  EXPECT_EQ(member_alone("base%001"), contents_of({entries[3]}));
}

TEST_F(FamilyTest, NextFileOnRequestKeepsTheDirectory) {
  int h = mirb_open((dir / "run").c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(mirb_cd(h, "/s"), 1);
  const int32_t one = 1, two = 2;
  EXPECT_EQ(mirb_write(h, 12, "a", 1, &one), 1);
  EXPECT_EQ(mirb_filenum(h), 0);
  // The return value is the number of the member just started, the same number mirb_filenum
  // reports afterwards.
  EXPECT_EQ(mirb_nextfile(h), 1);
  EXPECT_EQ(mirb_filenum(h), 1);
  EXPECT_STREQ(mirb_getpwd(h), "/s");
  // The relative name lands in /s although the cd was made while the previous member was current;
  // the new member must therefore record the directory itself, as reading it alone confirms below.
  EXPECT_EQ(mirb_write(h, 12, "b", 1, &two), 1);
  EXPECT_EQ(mirb_nextfile(h), 2);
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_EQ(read_database(dir / "run"),
            contents_of({{"/s/a", testdb::ints({1})}, {"/s/b", testdb::ints({2})}}));
  EXPECT_EQ(member_alone("run%001"), contents_of({{"/s/b", testdb::ints({2})}}));
  // Nothing was written after the second switch, yet the member opens as a valid database with no
  // entries; a failed open would give an empty optional, which does not equal empty Contents.
  EXPECT_EQ(member_alone("run%002"), testdb::Contents{});

  h = testdb::open_one(dir / "run");
  EXPECT_EQ(mirb_nextfile(h), 0);  // read-only
  // h + 1 is not an open handle, which is an error (-1 and error number 2), unlike the plain 0 for
  // a handle that cannot write.
  EXPECT_EQ(mirb_nextfile(h + 1), -1);
  EXPECT_EQ(*_mirb_errno(), 2);
}

TEST_F(FamilyTest, LoweringTheMaximumSizeStartsANewMemberAtOnce) {
  int h = mirb_open((dir / "run").c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  const std::vector<double> values(125, 0.5);  // 1000 bytes
  ASSERT_EQ(mirb_write(h, 19, "x", 125, values.data()), 125);
  // 1 << 20 is 1,048,576, well above the 1000 bytes of data, so the current member stays.
  EXPECT_EQ(mirb_setmaxsize(h, 1 << 20), 1);
  EXPECT_FALSE(exists(dir / "run%001"));
  // The member already exceeds 500 bytes, so the call itself starts the next one, without waiting
  // for a write.
  EXPECT_EQ(mirb_setmaxsize(h, 500), 1);
  EXPECT_TRUE(exists(dir / "run%001"));
  EXPECT_EQ(mirb_filenum(h), 1);
  EXPECT_EQ(mirb_setmaxsize(h + 1, 500), -1);
  EXPECT_EQ(*_mirb_errno(), 2);
  EXPECT_EQ(mirb_close(h), 1);
  // No flush was requested before the switch, so this also shows that leaving a member completes
  // its symbol table.
  EXPECT_EQ(member_alone("run"), contents_of({{"/x", testdb::doubles(values)}}));
}

TEST_F(FamilyTest, ContinuingAppendsToTheNewestMemberInTheWritersLayout) {
  const std::vector<float> block(100'000, 2.0f);
  const std::vector<Entry> first = {{"/a", testdb::reals(block)}, {"/b", testdb::reals(block)}};
  // /a alone takes 400,000 bytes and passes the limit, which sends /b to run%001.
  ASSERT_TRUE(testdb::write_database(dir / "run", first, {.max_size = 300'000}));
  ASSERT_TRUE(exists(dir / "run%001"));
  const std::vector<unsigned char> base_before = file_bytes(dir / "run");
  const std::vector<Entry> second = {{"/c", testdb::ints({3})}};
  // run%001 already holds more than the 300,000 bytes allowed before, but this call passes no
  // max_size and /c is still appended there: the earlier limit does not carry over.
  ASSERT_TRUE(testdb::write_database(dir / "run", second, {.mode = READWRITE}));
  EXPECT_FALSE(exists(dir / "run%002"));
  EXPECT_EQ(file_bytes(dir / "run"), base_before);
  EXPECT_EQ(read_database(dir / "run"), contents_of({first[0], first[1], second[0]}));
  EXPECT_EQ(member_alone("run%001"), contents_of({first[1], second[0]}));
}

TEST_F(FamilyTest, ContinuingAForeignLayoutStartsANewMember) {
  const std::vector<Entry> first = {{"/a", testdb::ints({1})}};
  ASSERT_TRUE(testdb::write_database(dir / "run", first));
  // run%001 in 4-byte lengths and offsets, most significant byte first.
  testdb::RawFile foreign({4, 4, 1, 1, false});
  foreign.header();
  const int64_t head = foreign.head();
  const int64_t b = foreign.data_of<int32_t>("b", 3, {2});
  // The data record comes first because the table entry needs its offset b; the link then makes
  // the table reachable from the head of the chain.
  foreign.link(head, foreign.begin_table());
  foreign.entry_cd("/");
  foreign.entry_variable("b", 3, b, 1);
  foreign.end_table();
  foreign.save(dir / "run%001");

  // The first pass finds the foreign run%001 as the newest member and has to start run%002. The
  // second finds run%002, written in the library's own layout, and appends to it.
  for (int mode : {READWRITE, APPEND}) {
    SCOPED_TRACE(mode);
    const std::vector<Entry> more = {{"/c" + std::to_string(mode), testdb::ints({mode})}};
    ASSERT_TRUE(testdb::write_database(dir / "run", more, {.mode = mode}));
    // Checked after both passes: the foreign member must stay byte for byte as it was saved.
    EXPECT_EQ(file_bytes(dir / "run%001"), foreign.bytes());
  }
  EXPECT_TRUE(exists(dir / "run%002"));
  EXPECT_FALSE(exists(dir / "run%003")) << "mode 4 appends to the new member";
  EXPECT_EQ(read_database(dir / "run"),
            contents_of({first[0], {"/b", testdb::ints({2})}, {"/c2", testdb::ints({2})},
                         {"/c4", testdb::ints({4})}}));
}

// A file that one handle is writing cannot be opened for writing a second time in the process,
// under any name or by any writing entry point: the second writer would lose the first's
// variables or its own. Reading it is still allowed.
TEST_F(FamilyTest, SecondWritingOpenOfAFileIsRefused) {
  const std::string run = dir / "run";
  int h = mirb_open(run.c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  const int32_t one = 1, two = 2;
  ASSERT_EQ(mirb_write(h, 12, "a", 1, &one), 1);
  ASSERT_EQ(mirb_flush(h), 0);
  // Taken after the flush and before the switch, so it is the end of the base file's first table;
  // the calls below that take a position use it.
  const int64_t first_table_end = mirb_fsize(h);
  ASSERT_EQ(mirb_nextfile(h), 1);
  ASSERT_EQ(mirb_write(h, 12, "b", 1, &two), 1);
  ASSERT_EQ(mirb_flush(h), 0);
  // link makes a hard link, so both names lead to one file and comparing path strings would not
  // reveal it.
  ASSERT_EQ(link(run.c_str(), (dir / "other").c_str()), 0);  // the base file under another name
  const auto before = [&] {
    return std::vector{file_bytes(run), file_bytes(run + "%001")};
  }();

  const struct {
    const char *what;
    std::function<int()> open;
  } refused[] = {
      {"WRITEONLY", [&] { return mirb_open(run.c_str(), WRITEONLY); }},
      {"READWRITE", [&] { return mirb_open(run.c_str(), READWRITE); }},
      {"WRITEREAD", [&] { return mirb_open(run.c_str(), WRITEREAD); }},
      {"APPEND", [&] { return mirb_open(run.c_str(), APPEND); }},
      {"the newer member by its name", [&] { return mirb_open((run + "%001").c_str(), READWRITE); }},
      {"the base under another name", [&] { return mirb_open((dir / "other").c_str(), APPEND); }},
      {"mirb_fopen afresh", [&] { return mirb_fopen(run.c_str(), 0, 0, WRITEONLY, 7); }},
      {"mirb_fopen at a point", [&] { return mirb_fopen(run.c_str(), 0, first_table_end, APPEND, -1); }},
      {"mirb_reopen", [&] { return mirb_reopen(run.c_str(), 0, 0, READWRITE); }},
      {"mirb_truncate", [&] { return mirb_truncate(run.c_str(), 0, first_table_end); }},
  };
  // Each attempt must fail before it touches the disk: a mode that starts a database afresh could
  // otherwise empty the files and only then report error 8.
  for (const auto &r : refused) {
    EXPECT_EQ(r.open(), -1) << r.what;
    EXPECT_EQ(*_mirb_errno(), 8) << r.what;
    EXPECT_EQ((std::vector{file_bytes(run), file_bytes(run + "%001")}), before) << r.what;
  }
  // No handle follows h, so the refused opens left no slot occupied.
  EXPECT_EQ(mirb_nextopen(h), -1);
  const int reader = testdb::open_one(run);
  EXPECT_GE(reader, 0);
  EXPECT_EQ(mirb_close(reader), 1);
  EXPECT_EQ(mirb_close(h), 1);
  const testdb::Contents written =
      contents_of({{"/a", testdb::ints({1})}, {"/b", testdb::ints({2})}});
  EXPECT_EQ(read_database(run), written);

  // Once closed, the family can be continued again.
  h = mirb_open(run.c_str(), READWRITE);
  EXPECT_GE(h, 0);
  EXPECT_EQ(mirb_close(h), 1);
  // Opening for READWRITE and closing without a write leaves the contents as they were.
  EXPECT_EQ(read_database(run), written);
}

// While one handle writes a family, no other handle may write a member of it, not even one that
// does not exist yet: the writer creates it in its turn (by size or on request) and would take
// the file from under the other handle, which then loses its variables or its last table.
TEST_F(FamilyTest, MemberOfAFamilyBeingWrittenIsNotOpenedForWriting) {
  std::filesystem::create_directory(dir / "sub");
  const std::string run = dir / "sub/run";
  const int h = mirb_open(run.c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  const int32_t one = 1, two = 2;
  ASSERT_EQ(mirb_write(h, 12, "a", 1, &one), 1);
  ASSERT_EQ(mirb_flush(h), 0);

  const std::string first = run + "%001";
  const std::string elsewhere = dir / "sub/../sub/run%001";  // the same directory
  const struct {
    const char *what;
    std::function<int()> open;
  } refused[] = {
      {"WRITEONLY", [&] { return mirb_open(first.c_str(), WRITEONLY); }},
      {"WRITEREAD", [&] { return mirb_open(first.c_str(), WRITEREAD); }},
      {"APPEND", [&] { return mirb_open(first.c_str(), APPEND); }},
      {"a later number", [&] { return mirb_open((run + "%007").c_str(), WRITEONLY); }},
      {"another name of the directory", [&] { return mirb_open(elsewhere.c_str(), WRITEONLY); }},
      {"mirb_fopen of member 1", [&] { return mirb_fopen(run.c_str(), 1, 0, APPEND, -1); }},
  };
  for (const auto &r : refused) {
    EXPECT_EQ(r.open(), -1) << r.what;
    EXPECT_EQ(*_mirb_errno(), 8) << r.what;
    EXPECT_FALSE(exists(first)) << r.what;
    EXPECT_FALSE(exists(run + "%007")) << r.what;
  }
  // Another family in the same directory is no member of it.
  const int other = mirb_open((run + "%1x").c_str(), WRITEONLY);
  EXPECT_GE(other, 0);
  EXPECT_EQ(mirb_close(other), 1);

  ASSERT_EQ(mirb_nextfile(h), 1);
  ASSERT_EQ(mirb_write(h, 12, "b", 1, &two), 1);
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_EQ(read_database(run),
            contents_of({{"/a", testdb::ints({1})}, {"/b", testdb::ints({2})}}));
  EXPECT_EQ(member_alone("sub/run%001"), contents_of({{"/b", testdb::ints({2})}}));
}

// The next member of a family is not created over a file that another handle is writing under
// another name (here a hard link): the writer keeps its member and says why it cannot go on, on
// request and by size alike.
TEST_F(FamilyTest, NextMemberThatAnotherHandleWritesIsNotCreated) {
  const std::string run = dir / "run", other = dir / "other";
  const int h = mirb_open(run.c_str(), WRITEONLY);
  const int g = mirb_open(other.c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  ASSERT_GE(g, 0);
  const int32_t one = 1, two = 2, three = 3;
  ASSERT_EQ(mirb_write(g, 12, "o", 1, &three), 1);
  ASSERT_EQ(mirb_flush(g), 0);
  ASSERT_EQ(link(other.c_str(), (run + "%001").c_str()), 0);
  const std::vector<unsigned char> others = file_bytes(other);

  ASSERT_EQ(mirb_write(h, 12, "a", 1, &one), 1);
  EXPECT_EQ(mirb_nextfile(h), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(mirb_setmaxsize(h, 1), -1);  // the file is larger already: the next member is due
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(mirb_flush(h), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(mirb_write(h, 12, "b", 1, &two), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(file_bytes(other), others);
  EXPECT_EQ(mirb_filenum(h), 0);

  ASSERT_EQ(std::filesystem::remove(run + "%001"), true);
  EXPECT_EQ(mirb_write(h, 12, "b", 1, &two), 1);  // now begins run%001
  EXPECT_EQ(mirb_filenum(h), 1);
  EXPECT_EQ(mirb_close(h), 1);
  EXPECT_EQ(mirb_close(g), 1);
  EXPECT_EQ(read_database(run),
            contents_of({{"/a", testdb::ints({1})}, {"/b", testdb::ints({2})}}));
  EXPECT_EQ(read_database(other), contents_of({{"/o", testdb::ints({3})}}));
}

}  // namespace
