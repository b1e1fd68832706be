// Crash consistency: a database whose writing stopped at any byte reads exactly as of its last
// linked symbol table -- every variable absent or complete -- or fails to open cleanly; writing
// resumed after a failure loses nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_dir.h"

using testdb::Contents;
using testdb::Entry;
using testdb::file_bytes;
using testdb::TempDir;

namespace {

// Five directory runs, each flushed into a table of its own; a later table holds a new version of
// a variable of an earlier one.
const std::vector<std::vector<Entry>> kRuns = {
    {{"/glstat/metadata/title", testdb::chars("crash test")},
     {"/glstat/metadata/ids", testdb::ints({1, 2, 3})}},
    {{"/glstat/d000001/time", testdb::reals({0.5f})},
     {"/glstat/d000001/ke", testdb::doubles({1.5, 2.5})}},
    {{"/glstat/d000002/time", testdb::reals({1.0f})},
     {"/glstat/d000002/ke", testdb::doubles({3.5, 4.5})}},
    {{"/glstat/metadata/title", testdb::chars("crash test, second version")}},
    {{"/nodout/d000001/x", testdb::longs({7, 8})},
     {"/nodout/d000001/title", testdb::link("/glstat/metadata/title")}},
};

std::vector<Entry> all_entries() {
  std::vector<Entry> entries;
  for (const auto &run : kRuns) entries.insert(entries.end(), run.begin(), run.end());
  return entries;
}

// What the database holds after each table: nothing, then one more run at a time.
std::vector<Contents> states_of_runs() {
  std::vector<Contents> states(1);
  for (const auto &run : kRuns) {
    Contents next = states.back();
    for (const Entry &e : run) next[e.path] = e.value;
    states.push_back(next);
  }
  return states;
}

// Writes the runs, a table after each, under a file-size limit. A step that fails (a write, a
// flush, the close) is done again once the limit is lifted, as a program might once space was
// freed on a full disk; before that, the file as the failure left it is copied to `path` +
// ".failed". 0 when nothing failed, else the first error number.
int write_limited(const std::string &path, int64_t limit, const rlimit &unlimited) {
  const rlimit limited = {static_cast<rlim_t>(limit), unlimited.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limited);
  int error = 0;
  auto step = [&](const std::function<bool()> &attempt) {
    if (attempt()) return;
    if (!error) {
      error = *_mirb_errno() ? *_mirb_errno() : -1;
      setrlimit(RLIMIT_FSIZE, &unlimited);
      std::filesystem::copy_file(path, path + ".failed");
    }
    attempt();
  };
  const int handle = mirb_open(path.c_str(), WRITEONLY);
  if (handle < 0) return -1;
  for (const auto &run : kRuns) {
    // Each run is one directory.
    const std::string &first = run.front().path;
    if (mirb_cd(handle, first.substr(0, first.rfind('/')).c_str()) != 1) return -1;
    for (const Entry &e : run) {
      const std::string name = e.path.substr(e.path.rfind('/') + 1);
      step([&] {
        return mirb_write(handle, e.value.type_id, name.c_str(), e.value.count(),
                          e.value.bytes.data()) == e.value.count();
      });
    }
    step([&] { return mirb_flush(handle) == 0; });
  }
  step([&] { return mirb_close(handle) == 1; });
  setrlimit(RLIMIT_FSIZE, &unlimited);
  return error;
}

// The state a database reads as, or -1 when it matches none.
int state_index(const std::vector<Contents> &states, const Contents &contents) {
  for (size_t k = 0; k < states.size(); ++k)
    if (states[k] == contents) return static_cast<int>(k);
  return -1;
}

constexpr int64_t kHeadEnd = 25;  // header and chain head: from here on a file always opens

class CrashTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  TempDir dir;
  const std::vector<Contents> states = states_of_runs();
  const testdb::WriteOptions options{.flush_every = testdb::FlushEvery::directory};
};

// The finished file cut at every length. Its tables are all linked, each pointing at the next, so
// in practice a cut file fails to open unless it is whole; none may crash or read wrongly.
TEST_F(CrashTest, FinishedFileCutAtEveryLength) {
  ASSERT_EQ(states.size(), 6u);
  ASSERT_TRUE(testdb::write_database(dir / "db", all_entries(), options));
  const std::vector<unsigned char> bytes = file_bytes(dir / "db");
  for (size_t length = 0; length <= bytes.size(); ++length) {
    const std::string cut = dir / ("cut" + std::to_string(length));
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(length));
    const auto contents = testdb::read_database(cut);
    if (!contents) {
      EXPECT_EQ(*_mirb_errno(), 8) << length;
      continue;
    }
    EXPECT_NE(state_index(states, *contents), -1) << "cut at " << length;
  }
  EXPECT_EQ(testdb::read_database(dir / ("cut" + std::to_string(bytes.size()))), states.back());
}

// Writing stopped by a file-size limit at every length (in a child process, SIGXFSZ ignored), and
// resumed once the limit is lifted: the writer reports the failure, the file as the failure left
// it reads as of its last table linked before, and the resumed writing loses nothing.
TEST_F(CrashTest, WritingStoppedAtEveryLength) {
  ASSERT_TRUE(testdb::write_database(dir / "whole", all_entries(), options));
  const int64_t size = static_cast<int64_t>(std::filesystem::file_size(dir / "whole"));

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    std::vector<int> outcome;
    for (int64_t limit = 0; limit <= size; ++limit)
      outcome.push_back(write_limited(dir / ("limit" + std::to_string(limit)), limit, unlimited));
    std::ofstream out(dir / "outcome");
    for (int o : outcome) out << o << '\n';
    out.close();
    _exit(out ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::ifstream outcomes(dir / "outcome");
  int last_state = 0;
  std::set<int> seen;
  for (int64_t limit = 0; limit <= size; ++limit) {
    SCOPED_TRACE(testing::Message() << "limit " << limit);
    const std::string name = dir / ("limit" + std::to_string(limit));
    int outcome = -1;
    ASSERT_TRUE(outcomes >> outcome);
    EXPECT_EQ(testdb::read_database(name), states.back());
    if (limit == size) {
      EXPECT_EQ(outcome, 0);
      continue;
    }
    EXPECT_TRUE(outcome == 5 || outcome == 13) << "error " << outcome;
    const auto contents = testdb::read_database(name + ".failed");
    if (!contents) {
      EXPECT_LT(limit, kHeadEnd);
      continue;
    }
    const int state = state_index(states, *contents);
    ASSERT_NE(state, -1);
    EXPECT_GE(state, last_state);
    last_state = state;
    seen.insert(state);
  }
  EXPECT_EQ(last_state, static_cast<int>(states.size()) - 2);
  EXPECT_EQ(seen.size(), states.size() - 1) << "every table but the last was the last linked one";
}

}  // namespace
