// ordered_print_test.cpp -- the output engine on several threads: states printed by worker threads
// reach the file in the order they were submitted, between the lines printed into the file before
// and after them, whatever the number of threads and the sizes of the states; a write that fails
// in the middle stops the file there; without threads the same bytes come from the caller's
// thread. And the thread count: its parsing and the cgroup quotas that bound it.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "translate/line_block.h"
#include "translate/ordered_states.h"
#include "translate/outfile.h"
#include "translate/thread_count.h"

namespace {

// A state of the test: its number and how many lines it prints. Sizes from one line to far more
// than a job's block budget allows two of, so that batches, single large jobs and the growth of
// blocks all happen.
struct Numbered {
  int number = 0;
  int lines = 0;
};

int lines_of(int number) {
  if (number % 97 == 0) return 150000;  // about 3.6 MB: fewer slots
  if (number % 13 == 0) return 2000;
  return 1 + number % 5;
}

void print_numbered(const Numbered &s, m2t::Lines &out) {
  for (int i = 0; i < s.lines; ++i) out.print("%8d%12.4E\n", s.number, 0.25 * i);
}

// What the file holds: the lines written by hand from the format, "%8d" then "%12.4E".
std::string expected_lines(int states) {
  std::string text = "title\n";
  char line[32];
  for (int n = 1; n <= states; ++n)
    for (int i = 0; i < lines_of(n); ++i) {
      std::snprintf(line, sizeof line, "%8d%12.4E\n", n, 0.25 * i);
      text += line;
    }
  return text + "end\n";
}

// Prints the title, states 1..states through the engine with `threads` threads, and the end line.
// False when the file reports a failure.
bool write_numbered(const std::string &path, int threads, int states) {
  m2t::OutputFile out;
  if (!out.open(path.c_str())) return false;
  out.print("title\n");
  {
    auto engine = m2t::ordered_states<Numbered>(out, threads, print_numbered);
    for (int n = 1; n <= states; ++n) {
      Numbered &s = engine.next();
      s.number = n;
      s.lines = lines_of(n);
      engine.submit();
    }
    engine.finish();
  }
  out.print("end\n");
  return out.close();
}

TEST(OrderedPrint, EveryThreadCountWritesTheStatesInOrder) {
  testdb::TempDir dir;
  const std::string expected = expected_lines(400);
  for (int threads : {1, 2, 3, 4, 8, 16}) {
    SCOPED_TRACE(threads);
    ASSERT_TRUE(write_numbered(dir / "out", threads, 400));
    EXPECT_TRUE(testdb::read_file(dir / "out") == expected);
  }
}

// A state that was handed over is printed even when its batch is not full: by finish(), and by
// the engine's end when finish() is not called.
TEST(OrderedPrint, ASmallLastBatchIsWritten) {
  testdb::TempDir dir;
  const std::string path = dir / "out";
  {
    m2t::OutputFile out;
    ASSERT_TRUE(out.open(path.c_str()));
    // A state of many lines first, so that the batches after it grow to many states.
    auto engine = m2t::ordered_states<Numbered>(out, 4, print_numbered);
    for (int n = 1; n <= 30; ++n) {
      Numbered &s = engine.next();
      s = {n, n == 1 ? 5000 : 1};
      engine.submit();
    }
  }
  std::string expected;
  char line[32];
  for (int n = 1; n <= 30; ++n)
    for (int i = 0; i < (n == 1 ? 5000 : 1); ++i) {
      std::snprintf(line, sizeof line, "%8d%12.4E\n", n, 0.25 * i);
      expected += line;
    }
  EXPECT_TRUE(testdb::read_file(path) == expected);
}

// States printed in parts: unit 0 of a state is its head line, units 1..rows its rows. Large
// states span several jobs, formatted at once on several threads, while the states after them
// are filled into other state objects; small ones share a job.
struct Rows {
  int number = 0;
  int rows = 0;
};

int rows_of(int number) {
  if (number % 7 == 0) return 60000;  // about 1.2 MB: parts of it in several jobs
  return number % 3 == 0 ? 300 : 0;
}

TEST(OrderedPrint, StatesInPartsAreWrittenWhole) {
  testdb::TempDir dir;
  constexpr int kStates = 60;
  std::string expected = "title\n";
  char line[32];
  for (int n = 1; n <= kStates; ++n) {
    expected += "state " + std::to_string(n) + "\n";
    for (int i = 1; i <= rows_of(n); ++i) {
      std::snprintf(line, sizeof line, "%8d%12.4E\n", n, 0.25 * i);
      expected += line;
    }
  }
  const auto print = [](const Rows &s, m2t::Lines &out, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      if (i == 0)
        out.print("state %d\n", s.number);
      else
        out.print("%8d%12.4E\n", s.number, 0.25 * static_cast<double>(i));
    }
  };
  const auto units = [](const Rows &s) { return static_cast<size_t>(s.rows) + 1; };
  for (int threads : {1, 2, 5, 16}) {
    SCOPED_TRACE(threads);
    m2t::OutputFile out;
    ASSERT_TRUE(out.open((dir / "out").c_str()));
    out.print("title\n");
    {
      auto engine = m2t::ordered_states<Rows>(out, threads, print, units);
      for (int n = 1; n <= kStates; ++n) {
        Rows &s = engine.next();
        s = {n, rows_of(n)};
        engine.submit();
      }
    }
    ASSERT_TRUE(out.close());
    EXPECT_TRUE(testdb::read_file(dir / "out") == expected);
  }
}

// Runs body in a child process and gives its exit status (-1 when it did not exit).
template <class Body>
int in_child(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file size limit stops the writing in the middle of a state: the file is the first bytes of
// what it would have held, with nothing written after the failure, and close() reports it.
TEST(OrderedPrint, AFailedWriteStopsTheFileWhereItFailed) {
  testdb::TempDir dir;
  const std::string path = dir / "out";
  constexpr rlim_t kLimit = 3'000'000;
  const int status = in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    m2t::OutputFile out;
    if (!out.open(path.c_str())) return 11;
    out.print("title\n");
    {
      auto engine = m2t::ordered_states<Numbered>(out, 4, print_numbered);
      for (int n = 1; n <= 400; ++n) {
        Numbered &s = engine.next();
        s = {n, lines_of(n)};
        engine.submit();
      }
    }
    out.print("end\n");
    if (out.close()) return 12;
    return out.error() == EFBIG ? 0 : 13;
  });
  EXPECT_EQ(status, 0);
  const std::string written = testdb::read_file(path);
  EXPECT_EQ(written.size(), kLimit);
  EXPECT_TRUE(expected_lines(400).starts_with(written));
  EXPECT_FALSE(write_numbered("/dev/full", 4, 100));
}

// Where no thread can be started (the address space has no room for a thread's stack), the
// states are printed on the caller's thread, with the same bytes. In a freshly started copy of
// this program ("threadsafe" death test), which has no stacks of earlier threads kept for reuse.
TEST(OrderedPrint, WithoutThreadsTheCallerPrints) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto convert_without_threads = [] {
    const std::string expected = expected_lines(60);
    // Room for the file's buffers and a few megabytes of heap, not for an 8 MiB stack.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const rlim_t bytes = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (6u << 20);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
    try {
      std::thread([] {}).join();
      _exit(12);  // a thread could still be started: the case is not made
    } catch (const std::system_error &) {
    }
    int status;
    {
      testdb::TempDir dir;
      status = !write_numbered(dir / "out", 8, 60)                ? 11
               : testdb::read_file(dir / "out") != expected ? 13
                                                                 : 0;
    }
    _exit(status);
  };
  EXPECT_EXIT(convert_without_threads(), testing::ExitedWithCode(0), "");
#endif
}

TEST(LineBlock, GrowsForLinesAndBytesAndIsReused) {
  m2t::LineBlock block;
  const std::string big(300000, 'b');
  block.print("%5d|", 42);
  block.write(big.data(), big.size());
  block.print("%200000d|\n", 7);
  const std::string expected = "   42|" + big + std::string(199999, ' ') + "7|\n";
  ASSERT_EQ(block.size(), expected.size());
  EXPECT_TRUE(std::string(block.data(), block.size()) == expected);
  const size_t capacity = block.capacity();
  block.clear();
  block.print("%d\n", 1);
  EXPECT_EQ(std::string(block.data(), block.size()), "1\n");
  EXPECT_EQ(block.capacity(), capacity);
}

TEST(ThreadCount, Parsing) {
  struct Case {
    const char *text;
    int count;  // 0: refused
  };
  for (const Case c : {Case{"1", 1}, Case{"8", 8}, Case{"1024", 1024}, Case{"0", 0},
                       Case{"1025", 0}, Case{"", 0}, Case{"-2", 0}, Case{"+2", 0}, Case{"2x", 0},
                       Case{" 2", 0}, Case{"99999999999999999999", 0}}) {
    SCOPED_TRACE(c.text);
    int count = -1;
    EXPECT_EQ(m2t::parse_thread_count(c.text, count), c.count != 0);
    if (c.count != 0) {
      EXPECT_EQ(count, c.count);
    }
  }
  EXPECT_GE(m2t::usable_cpus(), 1);
}

// Quotas of cgroup v2 (cpu.max) and v1 (cpu.cfs_quota_us, cpu.cfs_period_us) files under mount
// points in a temporary directory: the strictest of the process's cgroup and those above it, in
// CPUs rounded up.
TEST(ThreadCount, CgroupQuotas) {
  testdb::TempDir dir;
  const auto put = [&](const std::string &file, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(dir / file).parent_path());
    std::ofstream(dir / file) << text;
  };
  put("v2/cpu.max", "max 100000\n");
  put("v2/job/cpu.max", "250000 100000\n");   // 2.5 CPUs: 3
  put("v2/job/step/cpu.max", "max 100000\n");  // no limit of its own
  put("v1/cpu.cfs_quota_us", "-1\n");
  put("v1/cpu.cfs_period_us", "100000\n");
  put("v1/box/cpu.cfs_quota_us", "200000\n");
  put("v1/box/cpu.cfs_period_us", "100000\n");
  const std::string v2_mount = "30 20 0:26 / " + dir.path() + "/v2 rw - cgroup2 cgroup2 rw\n";
  const std::string v1_mount =
      "31 20 0:27 / " + dir.path() + "/v1 rw shared:9 - cgroup cgroup rw,cpu,cpuacct\n";
  const std::string other = "32 20 0:28 / " + dir.path() + "/v1 rw - cgroup cgroup rw,memory\n";

  EXPECT_EQ(m2t::cgroup_cpu_limit(v2_mount, "0::/job/step\n"), 3);
  EXPECT_EQ(m2t::cgroup_cpu_limit(v2_mount, "0::/\n"), 0);
  EXPECT_EQ(m2t::cgroup_cpu_limit(v1_mount, "4:cpu,cpuacct:/box\n0::/job/step\n"), 2);
  EXPECT_EQ(m2t::cgroup_cpu_limit(v1_mount + v2_mount, "4:cpu,cpuacct:/box\n0::/job/step\n"), 2);
  EXPECT_EQ(m2t::cgroup_cpu_limit(other, "5:memory:/box\n"), 0);
  // A mount whose root is the cgroup itself (as in a container without its own namespace).
  const std::string rooted = "33 20 0:26 /job " + dir.path() + "/v2/job rw - cgroup2 none rw\n";
  EXPECT_EQ(m2t::cgroup_cpu_limit(rooted, "0::/job/step\n"), 3);
  EXPECT_EQ(m2t::cgroup_cpu_limit(rooted, "0::/elsewhere\n"), 0);
}

}  // namespace
