// Opening databases: headers of any widths and byte order, symbol-table chains, families,
// the handle table, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "mirb/mirb.h"
#include "mirb/mirb_fortran.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

using testdb::open_one;
using testdb::RawFile;
using testdb::TempDir;
using testdb::Widths;

namespace {

// A database of one table: /glstat/time (R*4) and /nodout/ids (I*4 {7, 8, 9}).
RawFile small_database(Widths widths) {
  RawFile f(widths);
  f.header();
  // The result is the position of the head's pointer field, filled in by link once the table's
  // place is known.
  int64_t head = f.head();
  f.cd("/");
  int64_t time = f.data_of<float>("time", 9, {1.5f});
  int64_t ids = f.data_of<int32_t>("ids", 3, {7, 8, 9});
  // Both data records are already in place, since the entries below store their offsets.
  f.link(head, f.begin_table());
  f.entry_cd("/glstat");
  f.entry_variable("time", 9, time, 1);
  // Relative to /glstat, so the directory becomes /nodout; each database built here thus also
  // exercises path resolution in the loader.
  f.entry_cd("../nodout");
  f.entry_variable("ids", 3, ids, 3);
  f.end_table();
  return f;
}

class OpenTest : public ::testing::Test {
 protected:
  // Handle numbers start from the lowest free slot, so a handle left over from one test would
  // shift the numbers HandlesAreReusedLowestFirst expects.
  void TearDown() override { free_all_mirb(); }
  TempDir dir;
};

TEST_F(OpenTest, WorkedExampleReads) {
  const std::vector<unsigned char> &bytes = testdb::kWorkedExample;
  // The stream is a temporary that is destroyed at the end of the statement, so the bytes are
  // flushed and the file closed before it is opened below.
  std::ofstream(dir / "example", std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  int h = open_one(dir / "example");
  ASSERT_GE(h, 0);
  float value = 0;
  EXPECT_EQ(mirb_read(h, 18, "/time", 0, 1, &value), 1);
  EXPECT_EQ(value, 2.5f);
}

TEST_F(OpenTest, WidthsAndByteOrders) {
  // The fields are the widths of length, offset, command and type, then the byte order. Widths
  // such as 3 and 5 match no native integer, so they cannot be read by loading a machine type
  // directly.
  const Widths layouts[] = {
      {8, 8, 1, 1, true}, {4, 4, 1, 1, true}, {2, 4, 1, 2, false}, {8, 8, 1, 1, false},
      {3, 5, 2, 1, false}, {1, 2, 8, 8, true},
  };
  for (const Widths &w : layouts) {
    SCOPED_TRACE(testing::Message() << w.length << "/" << w.offset << "/" << w.command << "/"
                                    << w.type << (w.little_endian ? " LE" : " BE"));
    small_database(w).save(dir / "db");
    int h = open_one(dir / "db");
    ASSERT_GE(h, 0);
    float time = 0;
    EXPECT_EQ(mirb_read(h, 18, "/glstat/time", 0, 1, &time), 1);
    EXPECT_EQ(time, 1.5f);
    int64_t ids[3] = {};
    // The file stores 4-byte integers and the caller asks for 8-byte ones, so this read also
    // converts, whatever the file's byte order.
    EXPECT_EQ(mirb_read(h, 14, "/nodout/ids", 0, 3, ids), 3);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[2], 9);
    EXPECT_EQ(mirb_close(h), 1);
  }
}

TEST_F(OpenTest, SeveralTablesLatestEntryWinsAndSkipRecordsAreIgnored) {
  RawFile f;
  f.header();
  int64_t pointer = f.head();
  int64_t first = f.data_of<int32_t>("x", 3, {1});
  f.link(pointer, f.begin_table());
  f.entry_cd("/a/b");
  f.entry_variable("x", 3, first, 1);
  f.entry_skip(5);
  // end_table returns the position of the pointer to the following table, which takes the place of
  // the head for the next link.
  pointer = f.end_table();
  int64_t second = f.data_of<int32_t>("x", 3, {2, 3});
  f.link(pointer, f.begin_table());
  f.entry_skip(0);
  f.entry_cd("/a/b/c");
  // From /a/b/c two levels up is /a, so y becomes /a/y; the cd to b then leads to /a/b, where x
  // replaces the entry of the first table.
  f.entry_cd("../..");
  // Reuses the data record of the first x, which is why /a/y reads as 1.
  f.entry_variable("y", 3, first, 1);
  f.entry_cd("b");
  f.entry_variable("x", 3, second, 2);
  f.end_table();
  f.save(dir / "db");

  int h = open_one(dir / "db");
  ASSERT_GE(h, 0);
  int32_t values[2] = {};
  EXPECT_EQ(mirb_read(h, 12, "/a/b/x", 0, 2, values), 2);
  EXPECT_EQ(values[1], 3);
  EXPECT_EQ(mirb_read(h, 12, "/a/y", 0, 1, values), 1);
  EXPECT_EQ(values[0], 1);
  int type = 0;
  int64_t length = 0;
  mirb_query(h, "/a/b/c", &type, &length);
  // Type 0 marks a directory. /a/b/c exists merely because a cd record named it; no variable was
  // ever entered there.
  EXPECT_EQ(type, 0);
}

TEST_F(OpenTest, EmptyChainAndEmptyTableGiveOnlyTheRoot) {
  // Without a table the head's pointer is never linked; with one, the table opens and ends with no
  // entry between. Either way the open succeeds and the root counts 0 entries.
  for (bool with_table : {false, true}) {
    RawFile f;
    f.header();
    int64_t pointer = f.head();
    f.cd("/");
    if (with_table) {
      f.link(pointer, f.begin_table());
      f.end_table();
    }
    f.save(dir / "db");
    int h = open_one(dir / "db");
    ASSERT_GE(h, 0);
    int count = 0;
    EXPECT_EQ(mirb_util_countdir(h, "/", &count), 0);
    EXPECT_EQ(mirb_close(h), 1);
  }
}

TEST_F(OpenTest, FamilyMembersAreFoundBesideTheNamedFile) {
  // base holds /v = 1; base%001 overrides it with 2 and adds /w; base%002 adds /z.
  auto member = [&](const std::string &name, std::vector<std::pair<std::string, int32_t>> vars) {
    RawFile f;
    f.header();
    int64_t pointer = f.head();
    std::vector<int64_t> offsets;
    // The offsets are collected before the table begins, because data records must not fall
    // between its entries; the loop below pairs them up again by index.
    for (auto &[var, value] : vars) offsets.push_back(f.data_of<int32_t>(var, 3, {value}));
    f.link(pointer, f.begin_table());
    f.entry_cd("/");
    for (size_t i = 0; i < vars.size(); ++i) f.entry_variable(vars[i].first, 3, offsets[i], 1);
    f.end_table();
    f.save(dir / name);
  };
  member("base", {{"v", 1}});
  member("base%001", {{"v", 2}, {"w", 3}});
  member("base%002", {{"z", 4}});
  // Neither this name nor base.old is the base name followed by % and digits, so their variables
  // must not appear; the count of 3 below would otherwise be higher.
  member("base%01x", {{"bad", 5}});
  member("base.old", {{"old", 6}});

  int h = open_one(dir / "base/");  // a trailing '/' is dropped
  ASSERT_GE(h, 0);
  int32_t value = 0;
  // Members load in order and a later entry replaces an earlier one of the same path, so /v comes
  // from base%001 and not from the base.
  EXPECT_EQ(mirb_read(h, 12, "/v", 0, 1, &value), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(mirb_read(h, 12, "/z", 0, 1, &value), 1);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(mirb_read(h, 12, "/v", 0, 1, &value), 1);  // switches back to base%001
  EXPECT_EQ(value, 2);
  int count = 0;
  EXPECT_EQ(mirb_util_countdir(h, "/", &count), 3);  // v, w, z
  EXPECT_STREQ(mirb_getbasename(h), "base");
  EXPECT_EQ(mirb_getname(h), dir / "base");
}

// "/name" is the file in the root directory, not the one of that name in the current directory.
TEST_F(OpenTest, NameWithOnlyALeadingSlashIsInTheRootDirectory) {
  // The process id makes it very unlikely that a file of this name exists in the real root
  // directory, which the test needs to be absent there.
  const std::string name = "m2t_open_test_" + std::to_string(getpid());
  small_database({}).save(dir / name);
  const std::string cwd = std::filesystem::current_path();
  // The working directory belongs to the whole process. Only EXPECT checks follow until it is
  // restored, because a failing ASSERT would return and leave later tests in the temporary
  // directory.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  EXPECT_EQ(mirb_test(name.c_str()), 1);
  EXPECT_EQ(mirb_test(("/" + name).c_str()), 0);
  std::string rooted = "/" + name;
  char *names[] = {rooted.data()};
  EXPECT_EQ(mirb_open_many(names, 1), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(OpenTest, MissingOrInvalidFilesAreDroppedQuietly) {
  small_database({}).save(dir / "good");
  std::ofstream(dir / "text") << "this is a plain text file, not a database\n";
  std::string good = dir / "good", missing = dir / "missing", text = dir / "text";

  // The valid file stands between two that cannot be loaded, so a bad name neither stops the
  // search nor discards what was found.
  char *some[] = {missing.data(), good.data(), text.data()};
  int h = mirb_open_many(some, 3);
  ASSERT_GE(h, 0);
  float time = 0;
  EXPECT_EQ(mirb_read(h, 18, "/glstat/time", 0, 1, &time), 1);

  char *none[] = {text.data(), missing.data()};
  EXPECT_EQ(mirb_open_many(none, 2), -1);
  EXPECT_EQ(*_mirb_errno(), 8);

  // Here the directory itself cannot be listed, reported as 7, whereas names that lead to no
  // loadable file in a readable directory give 8.
  std::string no_dir = dir / "nowhere/db";
  char *unlistable[] = {no_dir.data()};
  EXPECT_EQ(mirb_open_many(unlistable, 1), -1);
  EXPECT_EQ(*_mirb_errno(), 7);
}

// Texts laid out back to back, each ended by a NUL, in a page that is then made read-only, as a
// string literal is: writing into one of them ends the process.
class ReadOnlyTexts {
 public:
  explicit ReadOnlyTexts(const std::vector<std::string> &texts) {
    size_t size = 0;
    for (const std::string &text : texts) size += text.size() + 1;
    size_ = size;
    void *page = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    bytes_ = page == MAP_FAILED ? nullptr : static_cast<char *>(page);
    if (!bytes_) return;
    char *at = bytes_;
    for (const std::string &text : texts) {
      starts_.push_back(at);
      at = std::copy(text.begin(), text.end(), at);
      *at++ = '\0';
    }
    if (mprotect(bytes_, size_, PROT_READ) != 0) starts_.clear();
  }
  ~ReadOnlyTexts() {
    if (bytes_) munmap(bytes_, size_);
  }
  ReadOnlyTexts(const ReadOnlyTexts &) = delete;
  ReadOnlyTexts &operator=(const ReadOnlyTexts &) = delete;
  bool ok() const { return !starts_.empty(); }
  char *operator[](size_t i) const { return starts_[i]; }

 private:
  char *bytes_ = nullptr;
  size_t size_ = 0;
  std::vector<char *> starts_;
};

// The library only reads the names it is given: a trailing '/' is left out without writing into
// the caller's text, which may be read-only (a string literal). A NULL entry is refused.
TEST_F(OpenTest, NamesAreOnlyReadAndANullNameIsRefused) {
  small_database({}).save(dir / "db");
  const std::string slashed = dir / "db/";
  const ReadOnlyTexts texts({slashed, slashed});
  ASSERT_TRUE(texts.ok());
  char *names[] = {texts[0], texts[1]};
  const int opens[] = {mirb_open_many(names, 2), mirb_open_many_aes(names, 1, nullptr),
                       mirb_open_many_aes(names, 1, ""), mirb_open(texts[0], READONLY)};
  for (const int h : opens) {
    ASSERT_GE(h, 0);
    float time = 0;
    EXPECT_EQ(mirb_read(h, 18, "/glstat/time", 0, 1, &time), 1);
    EXPECT_EQ(time, 1.5f);
    EXPECT_EQ(mirb_close(h), 1);
  }
  EXPECT_EQ(mirb_test(texts[0]), 1);
  // The Fortran form takes the names back to back in one buffer.
  const int64_t two = 2;
  int64_t ierr = -1;
  const int64_t h = mirb_open_many_c_(texts[0], &two, &ierr);
  EXPECT_GE(h, 0);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(mirb_close(static_cast<int>(h)), 1);
  EXPECT_EQ(names[0], slashed);

  char *with_null[] = {names[0], nullptr};
  EXPECT_EQ(mirb_open_many(with_null, 2), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(mirb_open_many_aes(with_null + 1, 1, "phrase"), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(mirb_open_many(nullptr, 1), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
  EXPECT_EQ(mirb_open_many_c_(nullptr, &two, &ierr), -1);
  EXPECT_EQ(ierr, 8);
  EXPECT_EQ(mirb_nextopen(-1), -1);  // no slot was left taken
}

TEST_F(OpenTest, HandlesAreReusedLowestFirst) {
  small_database({}).save(dir / "db");
  small_database({}).save(dir / "other");
  int a = open_one(dir / "db");
  int b = open_one(dir / "other");
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  // -1 starts the walk over open handles; each call returns the next one above its argument, and
  // -1 ends it.
  EXPECT_EQ(mirb_nextopen(-1), 0);
  EXPECT_EQ(mirb_nextopen(0), 1);
  EXPECT_EQ(mirb_nextopen(1), -1);
  EXPECT_EQ(mirb_getmode(b), READONLY);
  EXPECT_EQ(mirb_gethandle("other"), 1);
  EXPECT_EQ(mirb_gethandle("nothing"), -1);
  EXPECT_EQ(mirb_close(a), 1);
  // Closing a handle twice has its own error number, 13, while other calls on a closed handle,
  // such as mirb_getmode below, report 2.
  EXPECT_EQ(mirb_close(a), -1);
  EXPECT_EQ(*_mirb_errno(), 13);
  EXPECT_EQ(mirb_getmode(a), -1);
  EXPECT_EQ(*_mirb_errno(), 2);
  // Slot 0 is free while 1 is still in use, so the gap is filled before the table is extended.
  EXPECT_EQ(open_one(dir / "db"), 0);
  // Handles 2 to 24 bring the total to 25 open at once. The same file may be opened repeatedly
  // because these are read-only opens.
  for (int i = 2; i < 25; ++i) EXPECT_EQ(open_one(dir / "db"), i);  // the table grows
}

// Damaged files: the loader must neither crash nor hang; a damaged member is dropped.
TEST_F(OpenTest, DamagedFilesAreRefused) {
  // Positions of the fields to damage, noted while the file is built, so that a case need not
  // compute them.
  struct Layout {
    int64_t head_next, table, cd, variable, end_next;
  };
  struct Case {
    const char *what;
    void (*damage)(RawFile &, const Layout &);
  };
  // Each case spoils one thing in a valid file with 8-byte lengths and 1-byte commands. The fixed
  // positions follow from that: the head record starts at 8, so its command is at 16 and its
  // pointer at 17, and 25 is the ids data record, a real record but no table. In a variable entry
  // the type follows 8 + 1 bytes and the 3 letters of the name.
  const Case cases[] = {
      {"width 0", [](RawFile &f, const Layout &) { f.bytes()[1] = 0; }},
      {"width 9", [](RawFile &f, const Layout &) { f.bytes()[3] = 9; }},
      {"byte order 2", [](RawFile &f, const Layout &) { f.bytes()[5] = 2; }},
      {"header cut", [](RawFile &f, const Layout &) { f.bytes().resize(5); }},
      {"head not a pointer record", [](RawFile &f, const Layout &) { f.bytes()[16] = 3; }},
      {"negative pointer", [](RawFile &f, const Layout &l) { f.patch(l.head_next, -8, 8); }},
      {"pointer loops back", [](RawFile &f, const Layout &l) { f.patch(l.end_next, l.table, 8); }},
      {"table length past the end", [](RawFile &f, const Layout &l) { f.patch(l.table, 1 << 20, 8); }},
      {"cut inside the table", [](RawFile &f, const Layout &l) { f.bytes().resize(l.variable + 4); }},
      {"table length too small", [](RawFile &f, const Layout &l) { f.patch(l.table, 3, 8); }},
      {"zero record length", [](RawFile &f, const Layout &l) { f.patch(l.cd, 0, 8); }},
      {"negative record length", [](RawFile &f, const Layout &l) { f.patch(l.cd, -40, 8); }},
      {"name length beyond record", [](RawFile &f, const Layout &l) { f.patch(l.variable, 200, 8); }},
      {"unknown type id", [](RawFile &f, const Layout &l) { f.bytes()[l.variable + 9 + 3] = 99; }},
      {"table pointer not at a table", [](RawFile &f, const Layout &l) { f.patch(l.head_next, 25, 8); }},
      {"end record missing", [](RawFile &f, const Layout &l) { f.bytes()[l.end_next - 1] = 2; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, since the damage is done to the bytes in memory and must not add
    // up.
    RawFile f;
    f.header();
    Layout l{};
    l.head_next = f.head();
    int64_t ids = f.data_of<int32_t>("ids", 3, {1});
    l.table = f.begin_table();
    f.link(l.head_next, l.table);
    // The size before an entry is added is the position where its record, and so its length field,
    // will start.
    l.cd = f.size();
    f.entry_cd("/");
    l.variable = f.size();
    f.entry_variable("ids", 3, ids, 1);
    l.end_next = f.end_table();
    // Must come after the last link and end_table, which write to the same fields and positions a
    // case changes.
    c.damage(f, l);
    f.save(dir / "db");
    // Besides the error number, this relies on the loader returning at all: the case whose last
    // pointer leads back to its own table would keep a loader without a loop check busy forever.
    EXPECT_EQ(open_one(dir / "db"), -1);
    EXPECT_EQ(*_mirb_errno(), 8);
  }
}

// A pointer to a table of which no byte is in the file belongs to a file cut at the end of the
// table before it (a copy taken while the writer was between tables): the chain ends there, and the
// file reads as it did before that table was written. A table that starts inside the file but
// runs past its end is damage, and the member is dropped (see DamagedFilesAreRefused).
TEST_F(OpenTest, PointerBeyondTheEndEndsTheChain) {
  struct Case {
    const char *what;
    void (*damage)(RawFile &, int64_t next, int64_t table);
  };
  // The first case points to 1,048,576, far outside this small file. The second cuts the file
  // exactly where the second table began, so the pointer equals the file size; that boundary must
  // count as outside.
  const Case cases[] = {
      {"pointer past the end", [](RawFile &f, int64_t next, int64_t) { f.patch(next, 1 << 20, 8); }},
      {"pointer at the end", [](RawFile &f, int64_t, int64_t table) { f.bytes().resize(table); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RawFile f;
    f.header();
    const int64_t head_next = f.head();
    const int64_t a = f.data_of<int32_t>("a", 3, {1});
    f.link(head_next, f.begin_table());
    f.entry_cd("/");
    f.entry_variable("a", 3, a, 1);
    // The pointer field that ends the first table; the chain has to stop here in both cases.
    const int64_t next = f.end_table();
    // This data record survives both kinds of damage, but without its table nothing names it, so
    // /b must not be found.
    const int64_t b = f.data_of<int32_t>("b", 3, {2});
    const int64_t table = f.begin_table();
    f.link(next, table);
    f.entry_cd("/");
    f.entry_variable("b", 3, b, 1);
    f.end_table();
    c.damage(f, next, table);
    f.save(dir / "db");
    const int h = open_one(dir / "db");
    ASSERT_GE(h, 0);
    int type_id;
    int64_t length;
    mirb_query(h, "/a", &type_id, &length);
    EXPECT_EQ(type_id, 3);
    mirb_query(h, "/b", &type_id, &length);
    // -1 means there is no such entry, unlike 0, which a directory gives.
    EXPECT_EQ(type_id, -1);
    EXPECT_EQ(mirb_close(h), 1);
  }
}

TEST_F(OpenTest, ChainHeadThatIsNotAPointerLeavesNoErrorBehind) {
  // The loader clears the error number when it skips such a file; the open's own failure then
  // reports that no member could be loaded.
  RawFile f;
  f.header();
  // The argument replaces the usual command of the head record, so the header is valid but no
  // chain of tables starts after it.
  f.head(4);
  f.save(dir / "db");
  EXPECT_EQ(open_one(dir / "db"), -1);
  EXPECT_EQ(*_mirb_errno(), 8);
}

}  // namespace
