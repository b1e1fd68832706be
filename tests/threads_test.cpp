// threads_test.cpp -- m2t run as a program with its lines formatted on several threads: every
// file and standard output are byte for byte those of -t 1, on the demo database (every kind)
// and on a nodout and an elout large enough for many jobs in flight (the elout's states each in
// several parts); the thread count's usage errors; and an
// interruption while the worker threads are busy removes the file being written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every file m2t wrote into dir (the database files left out), by name, and what it printed.
struct Converted {
  std::map<std::string, std::string> files;
  testdb::ProgramResult run;
};

Converted convert(const std::string &db, const std::vector<std::string> &options) {
  testdb::TempDir out;
  std::vector<std::string> argv = {"m2t"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(db);
  Converted c;
  c.run = testdb::run_program(M2T_PATH, argv, out.path());
  for (const fs::directory_entry &entry : fs::directory_iterator(out.path()))
    c.files[entry.path().filename()] = testdb::read_file(entry.path());
  return c;
}

// Converts db with -t 1 and with 2, 4 and 8 threads: the same files and messages.
void expect_same_at_every_thread_count(const std::string &db) {
  const Converted serial = convert(db, {"-t", "1"});
  ASSERT_EQ(serial.run.status, 0) << serial.run.err;
  ASSERT_FALSE(serial.files.empty());
  for (const char *threads : {"2", "4", "8"}) {
    SCOPED_TRACE(threads);
    const Converted threaded = convert(db, {"-t", threads});
    EXPECT_EQ(threaded.run.status, 0);
    EXPECT_EQ(threaded.run.out, serial.run.out);
    EXPECT_EQ(threaded.run.err, serial.run.err);
    ASSERT_EQ(threaded.files.size(), serial.files.size());
    for (const auto &[name, text] : serial.files) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(threaded.files.at(name) == text);
    }
  }
}

TEST(Threads, TheDemoDatabaseConvertsTheSameOnEveryThreadCount) {
  testdb::TempDir dir;
  ASSERT_EQ(testdb::run_program(DEMO_DB_PATH, {"m2t_demo_db", "demo.mirb"}, dir.path()).status, 0);
  expect_same_at_every_thread_count(dir / "demo.mirb");
}

// /nodout with `nodes` nodes, rotations, and `states` states: about 270 bytes of lines per node
// and state.
std::vector<testdb::Entry> large_nodout(int nodes, int states) {
  std::vector<testdb::Entry> entries = testdb::title_entries("/nodout/metadata", "nodes");
  std::vector<int32_t> ids(static_cast<size_t>(nodes));
  for (int i = 0; i < nodes; ++i) ids[static_cast<size_t>(i)] = 1000 + 3 * i;
  entries.push_back({"/nodout/metadata/ids", testdb::ints(ids)});
  const std::vector<std::string> quantities = {
      "x_displacement",  "y_displacement",  "z_displacement",  "x_velocity",      "y_velocity",
      "z_velocity",      "x_acceleration",  "y_acceleration",  "z_acceleration",  "x_coordinate",
      "y_coordinate",    "z_coordinate",    "rx_displacement", "ry_displacement", "rz_displacement",
      "rx_velocity",     "ry_velocity",     "rz_velocity",     "rx_acceleration", "ry_acceleration",
      "rz_acceleration"};
  for (int s = 1; s <= states; ++s) {
    const std::string state = testdb::state_dir("nodout", s);
    entries.push_back({state + "/time", testdb::doubles({0.001 * s})});
    entries.push_back({state + "/cycle", testdb::ints({10 * s})});
    testdb::append(entries, testdb::arrays(state + "/", quantities, nodes, [s](int k, int i) {
                     return static_cast<float>((k + 1) * 0.37 * i - s * 1.5e3);
                   }));
  }
  return entries;
}

TEST(Threads, ALargeNodoutConvertsTheSameOnEveryThreadCount) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "db", large_nodout(3000, 40)));  // about 32 MB out
  expect_same_at_every_thread_count(dir / "db");
}

// -t takes a whole number from 1 to 1024, and so does M2T_THREADS where -t is not given; an
// empty M2T_THREADS counts as unset. Refusals are usage errors: status 2, the reason on
// standard error, nothing converted.
// /elout/solid with `solids` solids, named material states and `states` states: strains in
// every state but each third, and a last state whose strains are short (printed without them).
// About 120 bytes of lines per solid and block, so that a state is printed in several parts.
std::vector<testdb::Entry> large_elout(int solids, int states) {
  std::vector<testdb::Entry> entries = testdb::title_entries("/elout/solid/metadata", "solids");
  entries.push_back({"/elout/solid/metadata/states", testdb::chars("elastic,plastic,failed")});
  const int n = solids;
  std::vector<int32_t> ids(static_cast<size_t>(n)), mtype(ids.size()), codes(ids.size());
  for (int i = 0; i < n; ++i) {
    ids[static_cast<size_t>(i)] = 7 + 2 * i;
    mtype[static_cast<size_t>(i)] = 1 + i % 4;
    codes[static_cast<size_t>(i)] = i % 5;  // 0 and 4: no name
  }
  const std::vector<std::string> sig = {"sig_xx", "sig_yy", "sig_zz", "sig_xy", "sig_yz",
                                        "sig_zx", "yield",  "effsg"};
  const std::vector<std::string> eps = {"eps_xx", "eps_yy", "eps_zz",
                                        "eps_xy", "eps_yz", "eps_zx"};
  for (int s = 1; s <= states; ++s) {
    const std::string state = testdb::state_dir("elout/solid", s);
    entries.push_back({state + "/time", testdb::reals({0.002f * static_cast<float>(s)})});
    entries.push_back({state + "/cycle", testdb::ints({5 * s})});
    entries.push_back({state + "/ids", testdb::ints(ids)});
    entries.push_back({state + "/mtype", testdb::ints(mtype)});
    entries.push_back({state + "/state", testdb::ints(codes)});
    const auto value = [s](int k, int i) { return static_cast<float>((k + 1) * 1.3 * i - s * 7e2); };
    testdb::append(entries, testdb::arrays(state + "/", sig, n, value));
    if (s % 3 != 0)
      testdb::append(entries, testdb::arrays(state + "/", eps, s == states ? n - 1 : n, value));
  }
  return entries;
}

TEST(Threads, ALargeEloutConvertsTheSameOnEveryThreadCount) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "db", large_elout(8000, 12)));  // about 20 MB out
  expect_same_at_every_thread_count(dir / "db");
}

TEST(Threads, CountsThatAreNoneAreRefused) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "db", large_nodout(2, 1)));
  struct Case {
    std::vector<std::string> options;
    const char *environment;  // M2T_THREADS, or null for unset
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"-t", "0"}, nullptr, 2, "m2t: -t wants a number of threads from 1 to 1024, not '0'\n"},
      {{"-t", "many"}, nullptr, 2,
       "m2t: -t wants a number of threads from 1 to 1024, not 'many'\n"},
      {{"-t1025"}, nullptr, 2, "m2t: -t wants a number of threads from 1 to 1024, not '1025'\n"},
      {{"-t"}, nullptr, 2, "m2t: option -t needs a number of threads: -t N\n"},
      {{}, "0", 2, "m2t: M2T_THREADS wants a number of threads from 1 to 1024, not '0'\n"},
      {{}, "4 ", 2, "m2t: M2T_THREADS wants a number of threads from 1 to 1024, not '4 '\n"},
      {{"-t", "3"}, "bad", 0, ""},  // -t comes first: M2T_THREADS is not looked at
      {{}, "", 0, ""},
      {{}, "1024", 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.environment ? c.environment : "(unset)");
    if (c.environment)
      setenv("M2T_THREADS", c.environment, 1);
    else
      unsetenv("M2T_THREADS");
    std::vector<std::string> argv = {"m2t", dir / "db"};  // options after it: -t may end the line
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    testdb::TempDir out;
    const testdb::ProgramResult run = testdb::run_program(M2T_PATH, argv, out.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(fs::exists(out / "nodout"), c.status == 0);
  }
  unsetenv("M2T_THREADS");
}

// The number of threads of process pid.
size_t threads_of(pid_t pid) {
  size_t n = 0;
  std::error_code ignored;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored);
       it != fs::directory_iterator(); ++it)
    ++n;
  return n;
}

// SIGTERM while nodout is being written with 4 threads, its workers started: the file is removed
// and m2t exits with 128 + 15, as without threads.
TEST(Threads, AnInterruptionRemovesTheFileTheThreadsWrite) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "db", large_nodout(10000, 60)));  // about 160 MB out
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    execl(M2T_PATH, "m2t", "-t", "4", "db", static_cast<char *>(nullptr));
    _exit(127);
  }
  const std::string nodout = dir / "nodout";
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ignored;
  while (!(fs::file_size(nodout, ignored) > (4u << 20) && threads_of(pid) >= 3) &&
         std::chrono::steady_clock::now() < give_up && waitpid(pid, nullptr, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  EXPECT_GE(threads_of(pid), 3u) << "m2t was not caught with its threads busy";
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_FALSE(fs::exists(nodout));
}

}  // namespace
