// open_failure_test.cpp -- m2t run as a program on a group that cannot be opened: standard output
// keeps its one line, and standard error says which file and why: it cannot be read (with the
// system's reason), it is not a database, a member is damaged at a byte, the pass phrase is
// missing or wrong, its directory cannot be listed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kNotMirb = "One of the arguments does not appear to be a valid MIRB file\n";

void write_bytes(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(OpenFailure, SaysWhichFileAndWhy) {
  testdb::TempDir dir;
  std::ofstream(dir / "notes") << "hello world\n";
  // The worked example's table pointer leads to byte 54, whose record should be command 5.
  std::vector<unsigned char> damaged = testdb::kWorkedExample;
  damaged[54 + 8] = 9;
  write_bytes(dir / "damaged", damaged);
  ASSERT_EQ(symlink("loop", (dir / "loop").c_str()), 0);
  const int handle = mirb_open_aes((dir / "secret").c_str(), WRITEONLY, "hunter2x");
  ASSERT_GE(handle, 0);
  ASSERT_TRUE(testdb::write_entries(handle, {{"/glstat/d000001/time", testdb::reals({1.5f})}},
                                    testdb::FlushEvery::end));
  ASSERT_EQ(mirb_close(handle), 1);
  std::ofstream(dir / "wrong") << "hunter3y\n";

  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {"no such file", {"nodb"}, "m2t: nodb: No such file or directory\n"},
      {"no such directory", {"nodir/db"}, "m2t: nodir/db: No such file or directory\n"},
      {"cannot be read", {"loop"}, "m2t: loop: cannot be read: Too many levels of symbolic links\n"},
      {"not a database", {"notes"}, "m2t: notes: not a MIRB database\n"},
      {"damaged member", {"damaged"},
       "m2t: damaged: damaged at byte 54: record at a symbol-table pointer has command 9, not 5\n"},
      {"no pass phrase", {"secret"},
       "m2t: secret: not a MIRB database (or an encrypted one, and no pass phrase was given)\n"},
      {"wrong pass phrase", {"-p", "wrong", "secret"},
       "m2t: secret: not a MIRB database (or a wrong pass phrase)\n"},
      {"directory cannot be listed", {"notes/db"},
       "m2t: notes/db: its directory cannot be listed: Not a directory\n"},
      // One group of two files, sorted: each one's reason.
      {"a group", {"notes", "damaged"},
       "m2t: damaged: damaged at byte 54: record at a symbol-table pointer has command 9, not 5\n"
       "m2t: notes: not a MIRB database\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "m2t");
    const testdb::ProgramResult result = testdb::run_program(M2T_PATH, args, dir.path());
    EXPECT_EQ(result.out, kNotMirb);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 1);
  }
}

// A group of which one file opens is converted without a word about the other.
TEST(OpenFailure, SilentWhenTheGroupOpens) {
  testdb::TempDir dir;
  std::ofstream(dir / "notes") << "hello world\n";
  ASSERT_TRUE(testdb::write_database(dir / "db", {{"/extra/x", testdb::ints({1})}}));
  const testdb::ProgramResult result =
      testdb::run_program(M2T_PATH, {"m2t", "db", "notes"}, dir.path());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
