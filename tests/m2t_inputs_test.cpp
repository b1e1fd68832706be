// m2t never writes to its inputs: the demo database, as one file and spread over a family, made
// read-only, is converted from another directory, and every input file keeps its bytes, its
// modification time and its mode.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct FileState {
  std::vector<unsigned char> bytes;
  struct timespec modified;
  mode_t mode;
  friend bool operator==(const FileState &a, const FileState &b) {
    return a.bytes == b.bytes && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec && a.mode == b.mode;
  }
};

// Every file of a directory, by name.
std::map<std::string, FileState> state_of(const std::string &dir) {
  std::map<std::string, FileState> files;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
    struct stat info;
    if (stat(entry.path().c_str(), &info) != 0) continue;
    files[entry.path().filename()] = {testdb::file_bytes(entry.path()), info.st_mtim, info.st_mode};
  }
  return files;
}

void make_read_only(const std::string &dir) {
  for (const fs::directory_entry &entry : fs::directory_iterator(dir))
    fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
}

// The demo database copied into a family of members of at most `max_size` bytes.
bool copy_into_family(const std::string &from, const std::string &to, int64_t max_size) {
  std::string name = from;
  char *names[] = {name.data()};
  const int source = mirb_open_many(names, 1);
  const int target = mirb_open(to.c_str(), WRITEONLY);
  const bool copied = source >= 0 && target >= 0 && mirb_setmaxsize(target, max_size) == 1 &&
                      mirb_copydir(source, "/", target, "/") == 0;
  const bool closed = mirb_close(target) == 1 && mirb_close(source) == 1;
  return copied && closed;
}

TEST(M2tInputs, NeverWrittenAsOneFileOrAsAFamily) {
  testdb::TempDir work;
  const std::string single = work / "single", family = work / "family";
  fs::create_directory(single);
  fs::create_directory(family);
  const testdb::ProgramResult made =
      testdb::run_program(DEMO_DB_PATH, {"m2t_demo_db", "demo.mirb"}, single);
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_TRUE(copy_into_family(single + "/demo.mirb", family + "/demo.mirb", 16 * 1024));
  ASSERT_TRUE(fs::exists(family + "/demo.mirb%002"));
  free_all_mirb();

  for (const std::string &inputs : {single, family}) {
    SCOPED_TRACE(inputs);
    make_read_only(inputs);
    const auto before = state_of(inputs);
    const std::string out = inputs + "_out";
    fs::create_directory(out);
    const testdb::ProgramResult run =
        testdb::run_program(M2T_PATH, {"m2t", inputs + "/demo.mirb"}, out);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Writing : ./glstat\n"), std::string::npos);
    EXPECT_FALSE(testdb::read_file(out + "/glstat").empty());
    EXPECT_EQ(state_of(inputs), before);
    fs::permissions(inputs, fs::perms::owner_all);  // so that the work directory can be removed
  }
}

}  // namespace
