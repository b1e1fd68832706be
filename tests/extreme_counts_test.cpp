// extreme_counts_test.cpp -- no count read from a database drives a conversion past its data.
//
// Every demo kind is written alone; then each 32-bit integer of its metadata and of its first
// state (every element of every such variable in turn, and each whole variable at once) is set to
// 2^31-1, -1 and -2^31, and the database is converted in a child process that may write no more
// than a small multiple of the database's size and must end within seconds. A loop whose bound
// comes from such an integer instead of from the values read would write far more, or hang.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/group_run.h"
#include "mirb/mirb.h"
#include "tests/support/temp_dir.h"
#include "tools/demo_kinds.h"
#include "translate/run.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kStoredInt32 = 3;     // the base type I*4
constexpr int64_t kSizeFactor = 16;  // output allowed per byte of database
constexpr int64_t kSlack = 64 * 1024;
constexpr unsigned kSecondsAllowed = 20;

struct Kind {
  const char *row;
  void (*write)(DemoWriter &);
};

void PrintTo(const Kind &kind, std::ostream *os) { *os << kind.row; }

const Kind kKinds[] = {
#define M2T_KIND(row, ...) {#row, write_demo_##row},
#include "translate/kinds/kinds.def"
#undef M2T_KIND
};

// A 32-bit integer variable of the kind's tree.
struct IntVariable {
  std::string path;
  int64_t length;
};

// True for a state directory other than the first ("d000002", "d00000003", ...).
bool later_state(const std::string &name) {
  if (name.size() < 7 || name[0] != 'd') return false;
  int64_t number = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = 10 * number + (name[i] - '0');
  }
  return number > 1;
}

void collect(int handle, const std::string &dir, std::vector<IntVariable> &found) {
  MIRBDir *listing = mirb_opendir(handle, dir.c_str());
  ASSERT_NE(listing, nullptr) << dir;
  char name[64];
  int type_id = 0;
  int64_t length = 0;
  int file_number = 0;
  std::vector<std::string> subdirs;
  for (;;) {
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (type_id < 0) break;
    const std::string path = dir + "/" + name;
    if (type_id == 0 && !later_state(name)) subdirs.push_back(path);
    if (type_id == kStoredInt32 && length > 0) found.push_back({path, length});
  }
  mirb_closedir(listing);
  for (const std::string &sub : subdirs) collect(handle, sub, found);
}

// Converts db in a child process, outputs in out/; the bytes written, or -1 when the child did
// not end normally (killed at the file-size limit, or by the alarm).
int64_t converted_size(const std::string &db, const std::string &out, int64_t limit) {
  std::fflush(stdout);  // nothing of the parent's buffer is written again by the child
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit size = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_FSIZE, &size);
    setrlimit(RLIMIT_CORE, &no_core);
    alarm(kSecondsAllowed);
    if (!freopen("/dev/null", "w", stdout)) _exit(3);
    m2t::Run m2t_run;
    m2t_run.m2t_set_output_path((out + "/").c_str());
    char *names[] = {const_cast<char *>(db.c_str())};
    m2t::run_group(m2t_run, names, 1, "");
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  int64_t written = 0;
  for (const auto &entry : std::filesystem::directory_iterator(out)) {
    written += static_cast<int64_t>(entry.file_size());
    std::filesystem::remove(entry.path());
  }
  return written;
}

class ExtremeCounts : public ::testing::TestWithParam<Kind> {};

TEST_P(ExtremeCounts, ConversionStaysWithinTheData) {
  const Kind &kind = GetParam();
  testdb::TempDir dir;
  const std::string base = dir / "base.mirb";
  const std::string db = dir / "case.mirb";
  const std::string out = dir / "out";
  std::filesystem::create_directory(out);

  int handle = mirb_open(base.c_str(), WRITEONLY);
  ASSERT_GE(handle, 0);
  DemoWriter writer(handle);
  kind.write(writer);
  ASSERT_TRUE(writer.ok());
  ASSERT_EQ(mirb_close(handle), 1);
  const Bytes bytes = testdb::file_bytes(base);
  const int64_t limit = kSizeFactor * static_cast<int64_t>(bytes.size()) + kSlack;

  handle = mirb_open(base.c_str(), READONLY);
  ASSERT_GE(handle, 0);
  std::vector<IntVariable> variables;
  collect(handle, std::string("/") + kind.row, variables);
  mirb_close(handle);
  if (variables.empty()) GTEST_SKIP() << "the demo writes no integers for " << kind.row;

  ASSERT_GE(converted_size(base, out, limit), 0) << "the demo itself";
  for (const IntVariable &variable : variables) {
    for (const int32_t value : {INT32_MAX, int32_t{-1}, INT32_MIN}) {
      // Element e alone, for every e; then (e = length) all of them.
      for (int64_t e = 0; e <= variable.length; ++e) {
        std::filesystem::copy_file(base, db, std::filesystem::copy_options::overwrite_existing);
        handle = mirb_open(db.c_str(), READWRITE);
        ASSERT_GE(handle, 0);
        const bool whole = e == variable.length;
        const std::vector<int32_t> values(whole ? static_cast<size_t>(variable.length) : 1, value);
        ASSERT_EQ(mirb_rewrite(handle, 12, variable.path.c_str(), whole ? 0 : e,
                               static_cast<int64_t>(values.size()), values.data()),
                  static_cast<int64_t>(values.size()));
        ASSERT_EQ(mirb_close(handle), 1);
        std::ostringstream what;
        what << variable.path;
        if (whole) what << " (all)";
        else what << '[' << e << ']';
        what << " = " << value;
        SCOPED_TRACE(what.str());
        const int64_t written = converted_size(db, out, limit);
        EXPECT_GE(written, 0) << "killed: over " << limit << " bytes or " << kSecondsAllowed << " s";
        EXPECT_LE(written, limit);
        if (written < 0) return;  // one runaway is enough to show; the rest would time out too
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ExtremeCounts, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                           return std::string(info.param.row);
                         });

}  // namespace
