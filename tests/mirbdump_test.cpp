// mirbdump_test.cpp -- the mirbdump program as a user runs it: values of every type, one per line
// or in columns, text and links, directories dumped whole, conversions with -t (and the refused
// real/integer one), and what it says about missing paths, dangling links and short data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// The argument list is taken by value, so putting the program name in front leaves the caller's
// table of cases unchanged. The tests name the database simply as "db", which relies on the
// program running inside the temporary directory.
testdb::ProgramResult mirbdump(const testdb::TempDir &dir, std::vector<std::string> args) {
  args.insert(args.begin(), "mirbdump");
  return testdb::run_program(MIRBDUMP_PATH, args, dir.path());
}

// A value right-aligned in a column of `width`.
std::string column(const std::string &value, size_t width) {
  // The subtraction is unsigned, so a value longer than `width` would wrap to a huge count and
  // make the string constructor throw. "-2147483648" in a column of 11 is the tightest case used
  // here and gets no padding.
  return std::string(width - value.size(), ' ') + value;
}

class DumpTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running against a missing database. The
    // smallest int is spelled -2147483647 - 1 because 2147483648 does not fit an int before the
    // minus is applied.
    ASSERT_TRUE(testdb::write_database(
        dir / "db", {
                        {"/s/i", testdb::ints({1, -2, 2147483647, -2147483647 - 1, 0})},
                        {"/s/r", testdb::reals({1.5f, -0.25f, 3e38f, 0.1f})},
                        {"/s/d", testdb::doubles({0.1, -1e-300})},
                        {"/s/l", testdb::longs({int64_t{1} << 40, -5})},
                        {"/s/title", testdb::chars("two\nlines\\")},
                        {"/s/sub/link", testdb::link("../i")},
                        {"/s/sub/dangling", testdb::link("/nowhere")},
                    }));
  }
  testdb::TempDir dir;
};

TEST_F(DumpTest, ShowsEveryTypeOneValuePerLine) {
  struct Case {
    std::string path, out;
  };
  // Each output is a header of type, count and path, then one tab-indented line per value. A path
  // given without its leading slash is still reported as absolute. In text, the newline and
  // backslash come out as octal escapes while the count stays at the 10 stored characters; for a
  // link, the count is the length of its target, 4 for "../i".
  const Case cases[] = {
      {"/s/i", "I*4\t5\t/s/i\n\t1\n\t-2\n\t2147483647\n\t-2147483648\n\t0\n"},
      {"s/r", "R*4\t4\t/s/r\n\t1.5\n\t-0.25\n\t3e+38\n\t0.1\n"},
      {"/s/d", "R*8\t2\t/s/d\n\t0.1\n\t-1e-300\n"},
      {"/s/l", "I*8\t2\t/s/l\n\t1099511627776\n\t-5\n"},
      {"/s/title", "I*1\t10\t/s/title\n\ttwo\\012lines\\134\n"},
      {"/s/sub/link", "LINK\t4\t/s/sub/link\n\t-> ../i\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const testdb::ProgramResult result = mirbdump(dir, {"db", c.path});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

TEST_F(DumpTest, ColumnsAreAlignedToTheWidthOfTheType) {
  // Five values in two columns make rows of 2, 2 and 1, and the short last row ends without
  // filler. The width of 11 is exactly what "-2147483648" needs.
  const testdb::ProgramResult ints = mirbdump(dir, {"-c", "2", "db", "/s/i"});
  EXPECT_EQ(ints.out,
            "I*4\t5\t/s/i\n"
            "\t" +
                column("1", 11) + " " + column("-2", 11) +
                "\n"
                "\t" +
                column("2147483647", 11) + " " + column("-2147483648", 11) +
                "\n"
                "\t" +
                column("0", 11) + "\n");
  const testdb::ProgramResult reals = mirbdump(dir, {"-c", "3", "db", "/s/r"});
  EXPECT_EQ(reals.out,
            "R*4\t4\t/s/r\n"
            "\t" +
                column("1.5", 15) + " " + column("-0.25", 15) + " " + column("3e+38", 15) +
                "\n"
                "\t" +
                column("0.1", 15) + "\n");
}

TEST_F(DumpTest, ConvertsWithTypeOption) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The type may be given as a name, a number or the form used in the header. Widening to R*8
  // exposes the digits the float really holds, so 0.1f becomes 0.10000000149011612, and
  // 1099511627776 is clamped to 2147483647. Asking for I*1 on text that is already I*1 still
  // changes the output, from escaped characters to numbers.
  const Case cases[] = {
      // Narrowing saturates; widening a real is exact.
      {{"-t", "int", "db", "/s/l"}, "I*4\t2\t/s/l\n\t2147483647\n\t-5\n"},
      {{"-t", "19", "db", "/s/r"},
       "R*8\t4\t/s/r\n\t1.5\n\t-0.25\n\t3.0000000054977558e+38\n\t0.10000000149011612\n"},
      // Characters as numbers; a link stays a link.
      {{"-t", "I*1", "db", "/s/title"},
       "I*1\t10\t/s/title\n\t116\n\t119\n\t111\n\t10\n\t108\n\t105\n\t110\n\t101\n\t115\n\t92\n"},
      {{"-t", "U*2", "db", "/s/sub/link"}, "LINK\t4\t/s/sub/link\n\t-> ../i\n"},
  };
  for (const Case &c : cases) {
    // Element 1 is the word after -t, so a failure names the conversion that was asked for.
    SCOPED_TRACE(c.args[1]);
    const testdb::ProgramResult result = mirbdump(dir, c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, 0);
  }
}

TEST_F(DumpTest, DirectoryDumpsItsSubtreeAndReportsEachFailure) {
  // /s/sub in name order: the dangling link (reported), then the good one.
  const testdb::ProgramResult sub = mirbdump(dir, {"db", "/s/sub", "/s/none"});
  // A dangling link is still shown with its target on standard output; only the complaint goes to
  // standard error.
  EXPECT_EQ(sub.out,
            "LINK\t8\t/s/sub/dangling\n\t-> /nowhere\n"
            "LINK\t4\t/s/sub/link\n\t-> ../i\n");
  EXPECT_EQ(sub.err,
            "mirbdump: /s/sub/dangling: the link leads to nothing\n"
            "mirbdump: /s/none: no such directory or variable\n");
  // One failure is enough for status 1, even though the other entries were dumped.
  EXPECT_EQ(sub.status, 1);

  // Converting the whole of /s to a real refuses the integers and shows the rest.
  const testdb::ProgramResult real = mirbdump(dir, {"-t", "double", "db", "s"});
  // Entries come in name order, not in the order SetUp wrote them, and the contents of sub take
  // their place between r and title.
  EXPECT_EQ(real.out,
            "R*8\t2\t/s/d\n\t0.1\n\t-1e-300\n"
            "R*8\t4\t/s/r\n\t1.5\n\t-0.25\n\t3.0000000054977558e+38\n\t0.10000000149011612\n"
            "LINK\t8\t/s/sub/dangling\n\t-> /nowhere\n"
            "LINK\t4\t/s/sub/link\n\t-> ../i\n");
  // Messages follow the same walk. The text in title is refused as well, since its type is an
  // integer one.
  EXPECT_EQ(real.err,
            "mirbdump: /s/i: cannot convert I*4 to double\n"
            "mirbdump: /s/l: cannot convert I*8 to double\n"
            "mirbdump: /s/sub/dangling: the link leads to nothing\n"
            "mirbdump: /s/title: cannot convert I*1 to double\n");
  EXPECT_EQ(real.status, 1);
}

// A variable whose elements run past the end of its file shows what is there.
TEST(MirbdumpDamaged, ShowsTheElementsPresentAndSaysHowManyAreMissing) {
  testdb::TempDir dir;
  testdb::cut_variable_file().save(dir / "db");
  const testdb::ProgramResult result = mirbdump(dir, {"db", "x"});
  // The header keeps the declared count of 4 although only two values follow it.
  EXPECT_EQ(result.out, "I*4\t4\t/x\n\t7\n\t8\n");
  EXPECT_EQ(result.err, "mirbdump: /x: only 2 of 4 elements could be read\n");
  EXPECT_EQ(result.status, 1);
}

TEST(MirbdumpCommandLine, RefusesBadOptionValues) {
  testdb::TempDir dir;
  const std::string hint = "Try 'mirbdump --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // A trailing letter, as in 2x, spoils the whole number instead of being dropped. LINK is a type
  // the dump itself prints, yet it is no target for a conversion.
  const Case cases[] = {
      {{"db"}, "mirbdump: no PATH named\n" + hint},
      {{"-c", "0", "db", "/"}, "mirbdump: -c 0: the number of columns must be 1 to 1000\n" + hint},
      {{"-c", "2x", "db", "/"},
       "mirbdump: -c 2x: the number of columns must be 1 to 1000\n" + hint},
      {{"-t", "LINK", "db", "/"}, "mirbdump: -t LINK: not a type of values\n" + hint},
      {{"-t", "23", "db", "/"}, "mirbdump: -t 23: not a type of values\n" + hint},
  };
  // The directory holds no database at all, so these messages can only appear if the command line
  // is checked before anything is opened. Status 64 keeps usage errors apart from the 1 of a
  // failed dump.
  for (const Case &c : cases) {
    const testdb::ProgramResult result = mirbdump(dir, c.args);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 64);
  }
}

// Values that never reached standard output are a failure (exit status 74); a path that failed
// keeps its own status.
TEST_F(DumpTest, LostStandardOutputFails) {
  const std::string lost = "mirbdump: error writing standard output: No space left on device\n";
  const testdb::ProgramResult dumped = testdb::run_program(
      MIRBDUMP_PATH, {"mirbdump", "db", "/s"}, dir.path(), testdb::StandardOutput::full);
  EXPECT_EQ(dumped.err, "mirbdump: /s/sub/dangling: the link leads to nothing\n" + lost);
  EXPECT_EQ(dumped.status, 1);
  const testdb::ProgramResult whole = testdb::run_program(
      MIRBDUMP_PATH, {"mirbdump", "db", "/s/i"}, dir.path(), testdb::StandardOutput::full);
  EXPECT_EQ(whole.err, lost);
  EXPECT_EQ(whole.status, 74);
}

}  // namespace
