// interrupt_test.cpp -- m2t interrupted by SIGINT, SIGTERM or SIGHUP while it writes a result
// file: the file is removed (also one that existed before and was being replaced), the files it
// completed stay, what it printed reaches standard output, and it exits with 128 + the signal.
//
// m2t is held in the middle of its defgeo file, deterministically, by its standard output: a pipe
// of one page that the test fills to leave room for exactly the lines m2t prints up to the one
// after the open message of defgeo. m2t blocks on that line, in the state loop, with ./defgeo
// created; the test waits until it sleeps in that write, then signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testdb::Entry;

// /curvout with one curve and one state, converted before /defgeo, which has 2000 nodes and
// four states.
std::vector<Entry> curves_and_displacements() {
  std::vector<Entry> entries = testdb::title_entries("/curvout/metadata", "curves");
  testdb::append(entries, {{"/curvout/metadata/ids", testdb::ints({7})},
                           {"/curvout/d000001/time", testdb::reals({0.5f})},
                           {"/curvout/d000001/cycle", testdb::ints({10})},
                           {"/curvout/d000001/values", testdb::reals({1})}});
  constexpr int kNodes = 2000;
  std::vector<int32_t> ids(kNodes);
  for (int i = 0; i < kNodes; ++i) ids[static_cast<size_t>(i)] = i + 1;
  entries.push_back({"/defgeo/metadata/ids", testdb::ints(ids)});
  for (int s = 1; s <= 4; ++s) {
    const std::string state = testdb::state_dir("defgeo", s);
    testdb::append(entries, testdb::arrays(state + "/", {"x_displacement", "y_displacement",
                                                         "z_displacement"},
                                           kNodes, [](int k, int i) { return float(k + i); }));
    entries.push_back({state + "/max_displacement", testdb::reals({1.0f})});
  }
  return entries;
}

const std::string kCurvout =
    " curves\n                         zorvane (version R7)     date 2024-02-29\n\n\n"
    "\n curve data for time step         10 ( at time 5.00000E-01 )\n"
    "\n curve id    ordinate\n        7   1.0000E+00\n";

// What m2t prints before it blocks: up to the open message of defgeo. The line it blocks on
// comes next.
const std::string kPrintedBefore =
    "Extracting CURVOUT data\nWriting : ./curvout\n      1 states extracted\n"
    "Extracting DEFGEO data - Writing : ./defgeo\n";
const std::string kBlockedLine = "ZORVANE format\n";

constexpr size_t kPage = 4096;

// True once process pid sleeps in a write to its standard output.
bool sleeps_writing_stdout(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field, state;
  stat >> field >> field >> state;  // pid, (comm) without blanks, state
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd;
  call >> number >> fd;
  return state == "S" && number == SYS_write && fd == "0x1";
}

struct Interrupted {
  int status = -1;  // exit status; -1 when m2t did not exit normally
  std::string out;  // what it printed after the test's filler
  std::string err;
};

// Runs m2t on dir/db, holds it blocked on kBlockedLine, sends it the signals in turn and collects
// what it leaves. With drain_first, standard output is read before m2t is waited for (it can go
// on to where it notices the signal); otherwise only after it has ended.
Interrupted interrupt_m2t(const testdb::TempDir &dir, const std::vector<int> &signals,
                          bool drain_first) {
  Interrupted result;
  int out[2];
  if (pipe(out) != 0) return result;
  fcntl(out[1], F_SETPIPE_SZ, static_cast<int>(kPage));
  const std::string filler(kPage - kPrintedBefore.size(), '#');
  EXPECT_EQ(write(out[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
  const std::string err_path = dir / "stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(out[1], 1) < 0 || dup2(err, 2) < 0 || chdir(dir.path().c_str()) != 0)
      _exit(127);
    close(out[0]);
    unsetenv("KEVO_DEFGEO");
    execl(M2T_PATH, "m2t", "db", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(out[1]);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!sleeps_writing_stdout(pid) && std::chrono::steady_clock::now() < give_up &&
         waitpid(pid, nullptr, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(sleeps_writing_stdout(pid)) << "m2t did not block on its standard output";
  EXPECT_TRUE(std::filesystem::exists(dir / "defgeo"));  // held with its file open
  for (int signal : signals) kill(pid, signal);

  std::string printed;
  auto drain = [&] {
    char chunk[4096];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0)
      printed.append(chunk, static_cast<size_t>(n));
  };
  int status = 0;
  if (drain_first) drain();
  waitpid(pid, &status, 0);
  if (!drain_first) drain();
  close(out[0]);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  EXPECT_TRUE(printed.starts_with(filler));
  if (printed.starts_with(filler)) result.out = printed.substr(filler.size());
  result.err = testdb::read_file(err_path);
  return result;
}

TEST(Interrupt, EachSignalRemovesTheFileBeingWrittenAndExitsWith128PlusItsNumber) {
  struct Case {
    int signal;
    bool replaces_a_file;  // ./defgeo exists before the run
  };
  for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, true}, Case{SIGHUP, false}}) {
    SCOPED_TRACE(strsignal(c.signal));
    testdb::TempDir dir;
    ASSERT_TRUE(testdb::write_database(dir / "db", curves_and_displacements()));
    if (c.replaces_a_file) std::ofstream(dir / "defgeo") << "an earlier conversion\n";

    const Interrupted run = interrupt_m2t(dir, {c.signal}, true);

    EXPECT_EQ(run.status, 128 + c.signal);
    EXPECT_FALSE(std::filesystem::exists(dir / "defgeo"));
    EXPECT_EQ(testdb::read_file(dir / "curvout"), kCurvout);  // complete before: kept
    // Every line printed, the one it was blocked on included; no states message for defgeo.
    EXPECT_EQ(run.out, kPrintedBefore + kBlockedLine);
    EXPECT_EQ(run.err, "");
  }
}

TEST(Interrupt, ASecondSignalEndsARunThatCannotGetOn) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "db", curves_and_displacements()));
  // Nothing is read from standard output until m2t has ended: the first signal cannot be acted
  // on, the second ends the run from its handler.
  const Interrupted run = interrupt_m2t(dir, {SIGHUP, SIGTERM}, false);

  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(dir / "defgeo"));
  EXPECT_EQ(testdb::read_file(dir / "curvout"), kCurvout);
  EXPECT_EQ(run.out, kPrintedBefore);
}

}  // namespace
