// framework_test.cpp -- what every translator shares: the walks over state directories, the
// title lines in both version forms, the legend block, typed reads, arrays read together and
// value lines, the output files with their names and messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "translate/array_block.h"
#include "translate/legend.h"
#include "translate/run.h"
#include "translate/state_dirs.h"
#include "translate/title.h"
#include "translate/translation.h"
#include "translate/value_lines.h"

namespace {

// A kind of the framework's tests: /k, its file k.
constexpr m2t::KindInfo kKind = {"k", "/k", "k", "Extracting K data", m2t::StatesBy::listing,
                                 m2t::FailedRead::ends_walk};

// The run the framework's steps are taken in.
m2t::Run m2t_run;

using testdb::Entry;

// A database written from entries and opened read-only; closed at the end of the test.
class Database {
 public:
  // Written and opened in the constructor body, where googletest's fatal ASSERT macros cannot be
  // used because they return. A failed write or open is therefore recorded and the test runs on,
  // with a negative handle if the open failed.
  Database(const testdb::TempDir &dir, const std::vector<Entry> &entries) : path_(dir / "db") {
    EXPECT_TRUE(testdb::write_database(path_, entries));
    handle_ = testdb::open_one(path_);
    EXPECT_GE(handle_, 0);
  }
  // The tests declare the TempDir before the Database. Locals are destroyed in reverse order, so
  // the handle is closed before the directory object goes.
  ~Database() { mirb_close(handle_); }
  int handle() const { return handle_; }

 private:
  std::string path_;
  int handle_;
};

// Writes the output of `write` into a fresh file and returns the file's text.
template <class Write>
std::string written(const testdb::TempDir &dir, Write write) {
  // The name "out" is used again by each call in the same directory, and the text returned is that
  // of the latest call alone. GroupsShareOneBlock relies on this when it calls legend() twice.
  m2t::OutputFile file;
  EXPECT_TRUE(file.open((dir / "out").c_str()));
  write(file);
  // Closed before the file is read back, so that text still buffered has reached the disk. The
  // result is checked because a write error may first show here.
  EXPECT_TRUE(file.close());
  return testdb::read_file(dir / "out");
}

TEST(NextDir, VisitsStatesInNumericOrderAndEntersEach) {
  testdb::TempDir dir;
  // Listed by name (d1, d10, d1000000, d2, ...); visited by number. dx, data and metadata are
  // not states; d7abc is state 7.
  Database db(dir, {{"/k/d2/v", testdb::ints({2})},
                    {"/k/d10/v", testdb::ints({10})},
                    {"/k/metadata/v", testdb::ints({0})},
                    {"/k/d1000000/v", testdb::ints({1000000})},
                    {"/k/d1/v", testdb::ints({1})},
                    {"/k/dx/v", testdb::ints({-1})},
                    {"/k/data/v", testdb::ints({-1})},
                    {"/k/d7abc/v", testdb::ints({7})},
                    {"/k/d999999/v", testdb::ints({999999})}});
  std::vector<std::string> visited;
  std::vector<int32_t> values;
  m2t::state_dir_iter *iter = nullptr;
  // The iterator goes in as null to start and is handed back on each round. The call that finds no
  // further state returns null, so a loop run to its end holds nothing to release.
  while ((iter = m2t::next_dir(db.handle(), "/k", iter)) != nullptr) {
    visited.push_back(mirb_getpwd(db.handle()));
    int32_t v = 0;
    mirb_read(db.handle(), 12, "v", 0, 1, &v);  // a plain name reads from the state entered
    values.push_back(v);
  }
  // By name d1000000 would come before d2; by number it comes last. d7abc falls between d2 and
  // d10, since the digits after the d are read up to the first other character.
  EXPECT_EQ(visited, (std::vector<std::string>{"/k/d1", "/k/d2", "/k/d7abc", "/k/d10", "/k/d999999",
                                               "/k/d1000000"}));
  // Each value equals the number of its state, so a read from the wrong directory would show here.
  // The -1 entries belong to names that must be passed over.
  EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 7, 10, 999999, 1000000}));
}

TEST(NextDir, AKindWithoutStatesGivesNoIteration) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/metadata/v", testdb::ints({0})}, {"/k/dx/v", testdb::ints({0})}});
  // Two ways to have no states: /k exists but holds only names that are not states, while /absent
  // does not exist. Both give null on the first call, so a caller's loop body never runs.
  EXPECT_EQ(m2t::next_dir(db.handle(), "/k", nullptr), nullptr);
  EXPECT_EQ(m2t::next_dir(db.handle(), "/absent", nullptr), nullptr);
}

TEST(NextDir, AnIteratorLeftBeforeItsEndIsReleased) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/d000001/v", testdb::ints({1})}, {"/k/d000002/v", testdb::ints({2})}});
  m2t::state_dir_iter *iter = m2t::next_dir(db.handle(), "/k", nullptr);
  ASSERT_NE(iter, nullptr);
  // The first call already enters the state it returns; no second step is needed before reading.
  EXPECT_STREQ(mirb_getpwd(db.handle()), "/k/d000001");
  m2t::release_state_dir_iter(iter);  // the leak checker of the sanitizer build watches this
}

TEST(StateWalk, VisitsOnlyDirectoriesAndLeavesTheHandleInEach) {
  testdb::TempDir dir;
  // d5 is a variable named like a state: not a state, and the lines of d000003 must not come twice.
  Database db(dir, {{"/k/d000003/v", testdb::ints({3})},
                    {"/k/d5", testdb::ints({5})},
                    {"/k/d000007/v", testdb::ints({7})},
                    {"/k/metadata/v", testdb::ints({0})}});
  // With Start::own the constructor does not print the kind's progress text; the test
  // WithoutAnAnnouncedFileThereIsNoStatesMessage captures exactly that.
  m2t::Translation run(m2t_run, db.handle(), kKind, m2t::Start::own);
  std::vector<std::string> names;
  std::vector<long long> numbers;
  std::vector<int32_t> values;
  for (const m2t::State &state : run.states("/k")) {
    names.push_back(state.name);
    numbers.push_back(state.number);
    int32_t v = 0;
    // A plain name is looked up in the current directory, so this succeeds only if the walk has
    // entered the state before handing it out.
    EXPECT_TRUE(m2t::read_value(db.handle(), "v", v));
    values.push_back(v);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"d000003", "d000007"}));
  EXPECT_EQ(numbers, (std::vector<long long>{3, 7}));
  EXPECT_EQ(values, (std::vector<int32_t>{3, 7}));

  for (const m2t::State &state : run.states("/k")) {  // left at once: released by the walk
    EXPECT_STREQ(state.name, "d000003");
    break;
  }
  // The two iterators come from separate walks, so they must compare equal for being at the end,
  // not for belonging to the same walk.
  EXPECT_TRUE(run.states("/absent").begin() == run.states("/absent").end());
}

TEST(StatePath, SixDigitsUpTo999999AndEightAbove) {
  m2t::StatePath path;
  EXPECT_STREQ(path.of("/nodout_psd", 1), "/nodout_psd/d000001");
  EXPECT_STREQ(path.of("/elout/solid", 999999), "/elout/solid/d999999");
  // 1000000 has seven digits and is padded to eight, which gives d01000000. Up to 999999 the
  // padding is to six.
  EXPECT_STREQ(path.of("/elout/solid", 1000000), "/elout/solid/d01000000");
  // Eight is a minimum width, not a limit: nine digits are written in full. The parent directory
  // is taken as given, with or without a leading slash.
  EXPECT_STREQ(path.of("k", 123456789), "k/d123456789");
}

TEST(EnterDirectory, OnlyDirectoriesAreEntered) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/d000001/v", testdb::ints({1})}, {"/k/d000002", testdb::ints({2})}});
  EXPECT_TRUE(m2t::enter_directory(db.handle(), "/k/d000001"));
  EXPECT_FALSE(m2t::enter_directory(db.handle(), "/k/d000002"));  // a variable
  EXPECT_FALSE(m2t::enter_directory(db.handle(), "/k/d000003"));  // absent
  // The two refused calls leave the handle in the directory entered before them, so a caller can
  // go on reading there after a failure.
  EXPECT_STREQ(mirb_getpwd(db.handle()), "/k/d000001");
}

TEST(ReadArray, ReadsCountsOfZeroOfAnyNameAndFailsForAbsentOrShortVariables) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/three", testdb::reals({1.0f, 2.0f, 3.0f})},
                    {"/k/empty", testdb::reals({})}});
  ASSERT_NE(mirb_cd(db.handle(), "/k"), -1);
  m2t::ArrayBuffer<float> buffer;
  EXPECT_TRUE(m2t::read_array(db.handle(), "three", buffer));
  EXPECT_EQ(std::vector<float>(buffer.begin(), buffer.end()), (std::vector<float>{1, 2, 3}));
  // Kept to compare with the address after the next read: asking for 2 values after 3 must reuse
  // the buffer's storage, not allocate again.
  const float *storage = buffer.data();
  EXPECT_TRUE(m2t::read_array(db.handle(), "three", 2, buffer));  // smaller: same storage
  EXPECT_EQ(buffer.size(), 2u);
  EXPECT_EQ(buffer.data(), storage);
  EXPECT_FALSE(m2t::read_array(db.handle(), "three", 4, buffer));  // short
  EXPECT_TRUE(m2t::read_array(db.handle(), "empty", 0, buffer));
  // Without a count the length comes from the variable itself. Zero elements is a success here,
  // whereas an absent variable has no length to take and fails below.
  EXPECT_TRUE(m2t::read_array(db.handle(), "empty", buffer));
  EXPECT_TRUE(buffer.empty());
  EXPECT_TRUE(m2t::read_array(db.handle(), "absent", 0, buffer));  // nothing asked: no failure
  EXPECT_TRUE(buffer.empty());
  EXPECT_FALSE(m2t::read_array(db.handle(), "absent", 1, buffer));
  EXPECT_FALSE(m2t::read_array(db.handle(), "absent", buffer));  // its length is not known
  EXPECT_FALSE(m2t::read_array(db.handle(), "three", -1, buffer));

  // A count from damaged metadata: refused before the buffer grows for it.
  m2t::ArrayBuffer<double> fresh;
  // 2^60 doubles are 2^63 bytes, one more than int64_t can hold. The capacity of 0 checked next
  // shows that the count was refused before memory was asked for.
  EXPECT_FALSE(m2t::read_array(db.handle(), "three", int64_t{1} << 60, fresh));
  EXPECT_EQ(fresh.capacity(), 0u);
}

// Arrays read together (ArrayBlock, each variable's first n values at k·n) and the metadata
// lists (read_list, read_or_zeros), on integer arrays of three lengths below /i and real ones
// below /r.
const std::vector<Entry> kArrayBlockEntries = {
    {"/i/a", testdb::ints({1, 2, 3})},     {"/i/b", testdb::ints({4, 5})},
    {"/i/c", testdb::ints({6})},           {"/r/a", testdb::reals({1, 2, 3})},
    {"/r/b", testdb::reals({4, 5, 6})},    {"/r/short", testdb::reals({7, 8})},
    {"/r/ids", testdb::ints({9, 10})}};

TEST(ArrayBlock, ReadsEachVariablesFirstNValuesAndFailsOnAShortOrMissingOneUnlessNIsZero) {
  testdb::TempDir dir;
  Database db(dir, kArrayBlockEntries);
  const int h = db.handle();

  ASSERT_EQ(mirb_cd(h, "/i"), 1);
  static constexpr const char *kAB[] = {"a", "b"};
  static constexpr const char *kABC[] = {"a", "b", "c"};
  static constexpr const char *kMissing[] = {"a", "zz"};
  m2t::ArrayBlock<int32_t> ab(kAB), abc(kABC), missing(kMissing);
  // With n = 2 the block holds 1, 2, 4, 5: the third value of a is left out, and ab[1] starts at
  // position 1·2.
  ASSERT_TRUE(ab.read(h, 2));
  EXPECT_EQ(ab.count(), 2u);
  EXPECT_EQ(std::vector<int32_t>(ab[0], ab[0] + 2), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(std::vector<int32_t>(ab[1], ab[1] + 2), (std::vector<int32_t>{4, 5}));
  // One short variable fails the whole read: c holds a single value, so n = 2 is refused although
  // a and b have enough. With n = 1 the same block succeeds.
  EXPECT_FALSE(abc.read(h, 2));
  EXPECT_TRUE(abc.read(h, 1));
  EXPECT_EQ(abc[2][0], 6);
  EXPECT_FALSE(missing.read(h, 1));
  EXPECT_TRUE(missing.read(h, 0));  // no values asked: absent variables do not fail it
  EXPECT_EQ(missing.count(), 0u);
  EXPECT_FALSE(ab.read(h, -1));
  // For two variables this n makes 2^63 - 2 values, which still fits int64_t, but their size at 4
  // bytes each does not. The read must fail without relying on that product.
  EXPECT_FALSE(ab.read(h, INT64_MAX / 2));
  // The count is the length of the named variable, and 0 when there is none, so a caller cannot
  // tell a missing variable from an empty one by it.
  EXPECT_EQ(m2t::entity_count(h, "a"), 3);
  EXPECT_EQ(m2t::entity_count(h, "zz"), 0);

  ASSERT_EQ(mirb_cd(h, "/r"), 1);
  m2t::ArrayBlock<float> both({"a", "b"});
  ASSERT_TRUE(both.read(h, 3));
  // Row 1, value 2 lies at 1·3 + 2 = 5 in the block, the last of its six values.
  EXPECT_EQ(both[1][2], 6.0f);
  using Pair = m2t::ArrayBlock<float>;
  EXPECT_FALSE(Pair({"a", "short"}).read(h, 3));
  EXPECT_FALSE(Pair({"a", "missing"}).read(h, 3));
}

TEST(ArrayBlock, ReadListAndReadOrZerosReadMetadataLists) {
  testdb::TempDir dir;
  Database db(dir, kArrayBlockEntries);
  const int h = db.handle();
  ASSERT_EQ(mirb_cd(h, "/r"), 1);

  m2t::ArrayBuffer<int32_t> list;
  EXPECT_EQ(m2t::read_list(h, "ids", list), 2u);
  EXPECT_EQ(list[1], 10);
  // The list still holds the two ids of the call before. A missing variable must empty it, or
  // stale ids would pass for this one's.
  EXPECT_EQ(m2t::read_list(h, "missing", list), 0u);
  EXPECT_TRUE(list.empty());

  m2t::ArrayBuffer<float> values;
  m2t::read_or_zeros(h, "short", 2, values);
  EXPECT_EQ(values[1], 8.0f);
  m2t::read_or_zeros(h, "short", 3, values);  // holds fewer than asked: zeros
  ASSERT_EQ(values.size(), 3u);
  // The variable begins with 7, so a zero here shows that its two values were dropped and not
  // merely padded with a zero at the end.
  EXPECT_EQ(values[0], 0.0f);
  EXPECT_EQ(values[2], 0.0f);
}

TEST(ValueLines, OptionalLinesAreLeftOutAndMandatoryOnesEndTheState) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/t", testdb::reals({0.5f})}, {"/k/n", testdb::ints({42})}});
  ASSERT_NE(mirb_cd(db.handle(), "/k"), -1);
  // Filled inside the lambda and checked after the file has been closed and its text compared.
  bool results[4];
  const std::string text = written(dir, [&](m2t::OutputFile &out) {
    m2t::ValueLines lines(db.handle(), out);
    results[0] = lines.real(m2t::Need::mandatory, "t", " t =%14.5E\n");
    // There is no u in /k. An optional line that is missing writes nothing and still returns true,
    // so the caller goes on with the state.
    results[1] = lines.real(m2t::Need::optional, "u", " u =%14.5E\n");
    results[2] = lines.integer(m2t::Need::mandatory, "n", " n =%5d\n");
    // There is no m either, but this line is mandatory: nothing is written and false tells the
    // caller to end the state. The lines written before it stay in the file.
    results[3] = lines.integer(m2t::Need::mandatory, "m", " m =%5d\n");
  });
  EXPECT_EQ(text, " t =   5.00000E-01\n n =   42\n");
  EXPECT_TRUE(results[0] && results[1] && results[2]);
  EXPECT_FALSE(results[3]);
}

TEST(Translation, EachFileReportsItsOwnWriteErrorAndTheStatesMessageComesLast) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/metadata/v", testdb::ints({0})}});
  // The output path is put in front of file names as it stands, so "/dev/" and "full" make
  // /dev/full. The trailing slash is part of the prefix.
  ASSERT_TRUE(m2t_run.m2t_set_output_path("/dev/"));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // m2t_run is shared by the tests of this file and its count of failures carries over from one to
  // the next, so the test compares against the value at its start.
  const int failures = m2t_run.output_failures();
  {
    // Lives in a block of its own because its end prints the states message. It must be gone
    // before the captured output is fetched.
    m2t::Translation run(m2t_run, db.handle(), kKind);
    m2t::OutputFile *full = run.open("full");  // every write fails: disk full
    // Silent files get no "Writing" line: the expected output names /dev/full alone. This one
    // takes its text without error, so that the failure of the other can be told apart.
    m2t::OutputFile *null = run.open("null", m2t::Announce::silent);
    ASSERT_TRUE(full && null);
    full->print_cold("a line\n");
    null->print_cold("a line\n");
    run.set_state_count(4);
  }
  // The count is printed right-aligned in seven columns, hence six blanks before the 4. The
  // message appears even though the announced file could not be written.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Extracting K data\nWriting : /dev/full\n      4 states extracted\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "m2t: error writing /dev/full: No space left on device\n");
  EXPECT_EQ(m2t_run.output_failures(), failures + 1);
  // Put back to empty because the path stays in m2t_run, where later tests would otherwise write
  // below /dev/.
  m2t_run.m2t_set_output_path("");
}

TEST(Translation, WithoutAnAnnouncedFileThereIsNoStatesMessage) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/metadata/v", testdb::ints({0})}});
  ASSERT_TRUE(m2t_run.m2t_set_output_path((dir.path() + "/").c_str()));
  testing::internal::CaptureStdout();
  {
    m2t::Translation run(m2t_run, db.handle(), kKind, m2t::Start::own);
    EXPECT_TRUE(run.enter("/k"));
    // A directory that is absent gives false and prints nothing, as the captured output below
    // confirms.
    EXPECT_FALSE(run.enter("/absent"));
    run.progress_text("Extracting K data - ");
    // The file does open, but silently. It is the announcement, not the open file, that brings the
    // states message at the end.
    EXPECT_NE(run.open("side", m2t::Announce::silent), nullptr);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Extracting K data - ");
  m2t_run.m2t_set_output_path("");
}

TEST(SortedDirComp, ComparesTheNumbersAfterTheD) {
  const char *names[] = {"d999999", "d1000000", "d7abc", "d000007", "d8"};
  // The arguments are pointers to the name pointers, the form qsort passes for an array of
  // strings. Compared as text, d1000000 would sort before d999999.
  EXPECT_LT(m2t::sorted_dir_comp(&names[0], &names[1]), 0);
  EXPECT_GT(m2t::sorted_dir_comp(&names[1], &names[0]), 0);
  // Both names read as 7: neither leading zeros nor trailing letters count, so distinct names can
  // compare equal.
  EXPECT_EQ(m2t::sorted_dir_comp(&names[2], &names[3]), 0);
  EXPECT_LT(m2t::sorted_dir_comp(&names[3], &names[4]), 0);
}

TEST(OutputTitle, WritesTitleAndVersionLineInBothForms) {
  const std::string blanks25(25, ' ');
  struct Case {
    std::string title;
    std::string version;
    // The presence of the variable chooses the form, not its content: "x7" and the empty text both
    // give the second form, though neither adds a number to the line.
    const char *revision;  // null: no "revision" variable
    // In the second form the revision follows the first word: 12.3 gives .12.003, and 1234567.123
    // is cut to 1234567.12 and gives .1234567.012. Two words of the version are kept. The result
    // is padded to 22 columns: "abc.12.003 def" has 14 and gets 8 blanks, then one more before
    // "date". A longer text, such as the 23 columns of "abcde.1234567.012 fghijk", is written
    // whole.
    std::string expected;
  };
  const Case cases[] = {
      {"crash run", "R1", nullptr,
       " crash run\n" + blanks25 + "zorvane (version R1)     date 2024-01-15\n"},
      {"crash run", "R1234567890xyz", nullptr,  // read as 10 characters
       " crash run\n" + blanks25 + "zorvane (version R123456789)     date 2024-01-15\n"},
      {std::string(72, 't') + "CUTCUTCU", "R1", nullptr,  // 80 characters, 72 kept
       std::string(1, ' ').append(72, 't') + "\n" + blanks25 +
           "zorvane (version R1)     date 2024-01-15\n"},
      {"crash run", "abc def", "12.3",
       " crash run\n" + blanks25 + "zorvane abc.12.003 def         date 2024-01-15\n"},
      {"crash run", "abc", "4500",
       " crash run\n" + blanks25 + "zorvane abc.4500 " + std::string(13, ' ') +
           " date 2024-01-15\n"},
      {"crash run", "abc", "7.1",
       " crash run\n" + blanks25 + "zorvane abc.7.001 " + std::string(12, ' ') +
           " date 2024-01-15\n"},
      {"crash run", "abcde fghijk", "1234567.123",  // revision read as 10 characters; not cut
       " crash run\n" + blanks25 + "zorvane abcde.1234567.012 fghijk date 2024-01-15\n"},
      {"crash run", "  abc  def ghi", "x7",  // no number in the revision: the words alone
       " crash run\n" + blanks25 + "zorvane abc def" + std::string(15, ' ') + " date 2024-01-15\n"},
      {"", "", "", " \n" + blanks25 + "zorvane  " + std::string(21, ' ') + " date 2024-01-15\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    testdb::TempDir dir;
    // The date is stored with a time after it; the expected lines keep its first ten characters,
    // 2024-01-15.
    std::vector<Entry> entries = {{"/glstat/metadata/title", testdb::chars(c.title)},
                                  {"/glstat/metadata/date", testdb::chars("2024-01-15T10:00")},
                                  {"/glstat/metadata/version", testdb::chars(c.version)}};
    if (c.revision) entries.push_back({"/glstat/metadata/revision", testdb::chars(c.revision)});
    Database db(dir, entries);
    // Made the current directory, which is not the metadata directory, so that the check after the
    // write can tell whether output_title came back to it.
    ASSERT_EQ(mirb_cd(db.handle(), "/glstat"), 1);
    EXPECT_EQ(
        written(dir,
                [&](m2t::OutputFile &f) { m2t::output_title(db.handle(), "/glstat/metadata", f); }),
        c.expected);
    EXPECT_STREQ(mirb_getpwd(db.handle()), "/glstat");  // the current directory is kept
  }
}

TEST(OutputTitle, AMissingMetadataDirectoryLeavesTheTextsToTheCurrentDirectory) {
  // As entering a directory that is not there would leave the handle where it is.
  const std::string blanks25(25, ' ');
  for (const char *current : {"/k", "/"}) {
    SCOPED_TRACE(current);
    testdb::TempDir dir;
    // For the root the prefix must be empty: "/" followed by "/title" would make "//title".
    const std::string at = current == std::string("/") ? "" : current;
    // The entry below /k/sub makes /k exist in the round for the root too, so in both rounds it is
    // just the last component of /k/metadata that is missing.
    Database db(dir, {{at + "/title", testdb::chars("here")},
                      {at + "/date", testdb::chars("2024-03-01")},
                      {at + "/version", testdb::chars("R9")},
                      {"/k/sub/v", testdb::ints({0})}});
    ASSERT_NE(mirb_cd(db.handle(), current), -1);
    EXPECT_EQ(written(dir, [&](m2t::OutputFile &f) {
                m2t::output_title(db.handle(), "/k/metadata", f);
              }),
              " here\n" + blanks25 + "zorvane (version R9)     date 2024-03-01\n");
    EXPECT_STREQ(mirb_getpwd(db.handle()), current);
  }
}

class OutputLegend : public ::testing::Test {
 protected:
  // The three titles of /k/metadata lie end to end in one variable, 70 characters each: 8 + 62, 11
  // + 59 and 5 + 65. Blanks after a title are written out, whereas a NUL ends it, so the second
  // row stops right after its text. The title of group2 has 4 characters instead of 70 and is
  // written as far as it goes.
  OutputLegend()
      : db_(dir_, {{"/k/metadata/legend_ids", testdb::ints({1, 22, 333})},
                   {"/k/metadata/legend",
                    testdb::chars(std::string("Part one") + std::string(62, ' ') +
                                  std::string("Second part") + std::string(59, '\0') +
                                  std::string("Third") + std::string(65, ' '))},
                   {"/k/group2/legend_ids", testdb::ints({4})},
                   {"/k/group2/legend", testdb::chars("four")},
                   {"/k/empty/other", testdb::ints({0})}}) {}

  // Calls output_legend in each (directory, first, last) given, all into one file.
  std::string legend(const std::vector<std::tuple<const char *, int, int>> &calls) {
    // The calls of one list share one OutputFile, so a block opened by one group can be continued
    // and closed by a later one.
    return written(dir_, [&](m2t::OutputFile &f) {
      for (const auto &[directory, first, last] : calls) {
        // output_legend is given no path; it reads legend_ids and legend from the current
        // directory.
        EXPECT_EQ(mirb_cd(db_.handle(), directory), 1);
        m2t::output_legend(db_.handle(), f, first, last);
      }
    });
  }

  const std::string header_ = "\n{BEGIN LEGEND}\n Entity #        Title\n";
  // Ids are right-aligned in nine columns (8 + 1, 7 + 2, 6 + 3), followed by five blanks and the
  // title.
  const std::string rows_ = "        1     Part one" + std::string(62, ' ') + "\n" +
                            "       22     Second part\n" + "      333     Third" +
                            std::string(65, ' ') + "\n";
  // Must stay above db_: members are built in this order and destroyed in reverse, and db_ is
  // written into this directory.
  testdb::TempDir dir_;
  Database db_;
};

TEST_F(OutputLegend, WritesHeaderRowsAndEnd) {
  EXPECT_EQ(legend({{"/k/metadata", 1, 1}}), header_ + rows_ + "{END LEGEND}\n\n");
}

TEST_F(OutputLegend, GroupsShareOneBlock) {
  // The first call has last = 0 and leaves the block open. The second adds its row without another
  // header and closes the block.
  EXPECT_EQ(legend({{"/k/metadata", 1, 0}, {"/k/group2", 0, 1}}),
            header_ + rows_ + "        4     four\n" + "{END LEGEND}\n\n");
  // The block was closed: the next file's legend opens a new one.
  EXPECT_EQ(legend({{"/k/group2", 1, 1}}), header_ + "        4     four\n{END LEGEND}\n\n");
}

TEST_F(OutputLegend, WithoutRowsOnlyTheClosingBlankLines) {
  // No row means no header and no end mark, but the last call still writes the two line ends.
  EXPECT_EQ(legend({{"/k/empty", 1, 1}}), "\n\n");
  // The header waits for the first group that has rows: it is written here by the second call,
  // although that call has first = 0.
  EXPECT_EQ(legend({{"/k/empty", 1, 0}, {"/k/metadata", 0, 1}}),
            header_ + rows_ + "{END LEGEND}\n\n");
}

TEST(OutputPath, NamesThatDoNotFitAreRefused) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/metadata/v", testdb::ints({0})}});
  // Makes the prefix 250 characters whatever the length of the directory's path, which must not
  // exceed 249: the path, a slash and 249 minus its length. With "short" the name has 255
  // characters, with "longer" 256.
  const std::string prefix = dir.path() + "/" + std::string(249 - dir.path().size(), 'p');
  ASSERT_TRUE(m2t_run.m2t_set_output_path(prefix.c_str()));
  EXPECT_FALSE(m2t_run.m2t_set_output_path(std::string(256, 'x').c_str()));
  // The refused path of 256 characters must leave the one set before untouched, neither emptied
  // nor cut.
  EXPECT_EQ(std::string(m2t_run.output_path), prefix);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int failures = m2t_run.output_failures();
  {
    m2t::Translation run(m2t_run, db.handle(), kKind);
    ASSERT_TRUE(run.entered());
    EXPECT_TRUE(run.open("short"));  // 255 characters in all
    // Destroyed before run, being declared after it. It announced no file and so prints no states
    // message; the single "0 states extracted" comes from run, whose count was never set.
    m2t::Translation other(m2t_run, db.handle(), kKind);
    EXPECT_FALSE(other.open("longer"));  // 256
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Extracting K data\nWriting : " + prefix +
                     "short\nExtracting K data\n"
                     "      0 states extracted\n");
  EXPECT_EQ(err, "m2t: output file name longer than 255 characters: " + prefix + "longer\n");
  // A name that is refused counts as an output failure just like a failed write, and the message
  // gives the name in full.
  EXPECT_EQ(m2t_run.output_failures(), failures + 1);
}

TEST(Translation, AKindWithoutMetadataIsSkippedSilently) {
  testdb::TempDir dir;
  Database db(dir, {{"/k/d000001/v", testdb::ints({0})}});
  testing::internal::CaptureStdout();
  m2t::Translation run(m2t_run, db.handle(), kKind);
  // The state d000001 does not make up for the missing /k/metadata. Even the progress text, which
  // this way of starting prints for a kind that is there, must not appear.
  EXPECT_FALSE(run.entered());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
