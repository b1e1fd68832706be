// walk_ahead_test.cpp -- a chain walked ahead on a thread of its own makes the same calls to its
// visitor, in the same order, and ends the same, as the walk on the caller's thread: whole files,
// files cut or overwritten anywhere, batches of any size, a visitor that ends the walk anywhere;
// and a large database loaded that way reads back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mirb/format/chain_reader.h"
#include "mirb/format/member_stream.h"
#include "mirb/members/walk_ahead.h"
#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Logs every call; answers as the loader does (a fault that is not irregular ends the walk), and
// from the call numbered `stop_at` on (when not negative) ends the walk at the first call that
// can.
class CallLog : public mirb::ChainVisitor {
 public:
  explicit CallLog(long stop_at = -1) : stop_at_(stop_at) {}

  void begin(const mirb::ChainReader &reader) override {
    log("begin, lengths of " + std::to_string(reader.header().bytes[1]) + " bytes");
  }
  bool fault(const mirb::ChainFault &fault) override {
    log("fault " + std::to_string(static_cast<int>(fault.kind)) + " at " +
        std::to_string(fault.position) + " error " + std::to_string(fault.error) + ": " +
        fault.text);
    return fault.kind == mirb::ChainFault::Kind::kIrregular && going();
  }
  void table(int64_t position) override { log("table " + std::to_string(position)); }
  bool directory(int64_t position, std::string_view path) override {
    log("cd " + std::to_string(position) + " " + std::string(path));
    return going();
  }
  bool variable(int64_t position, const mirb::VariableEntry &entry) override {
    log("variable " + std::to_string(position) + " " + std::string(entry.name) + " type " +
        std::to_string(entry.type_id) + " at " + std::to_string(entry.offset) + " count " +
        std::to_string(entry.count));
    return going();
  }
  bool table_end(int64_t next_field) override {
    log("end, next at " + std::to_string(next_field));
    return going();
  }

  std::vector<std::string> calls;

 private:
  void log(std::string call) { calls.push_back(std::move(call)); }
  bool going() const { return stop_at_ < 0 || static_cast<long>(calls.size()) - 1 < stop_at_; }
  long stop_at_;
};

struct Walked {
  int64_t result;
  std::vector<std::string> calls;
};

Walked walk_here(const std::string &path, long stop_at) {
  mirb::MemberStream stream(path, false);
  mirb::ChainReader reader(stream, nullptr);
  CallLog log(stop_at);
  const int64_t result = reader.walk(log);
  return {result, log.calls};
}

Walked walk_on_a_thread(const std::string &path, long stop_at, size_t batch) {
  mirb::MemberStream stream(path, false);
  mirb::ChainReader reader(stream, nullptr);
  CallLog log(stop_at);
  const int64_t result = mirb::walk_ahead(reader, log, batch);
  return {result, log.calls};
}

std::vector<char> bytes_of(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void save(const std::string &path, const std::vector<char> &bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// State directories of a few variables, a table after each.
std::vector<testdb::Entry> states(int count) {
  std::vector<testdb::Entry> entries = {{"/glstat/metadata/title", testdb::chars("run")}};
  for (int s = 1; s <= count; ++s) {
    const std::string dir = "/glstat/d00000" + std::to_string(s) + "/";
    entries.push_back({dir + "cycle", testdb::ints({s})});
    entries.push_back({dir + "time", testdb::reals({0.5f * static_cast<float>(s)})});
    entries.push_back({dir + "total_energy", testdb::reals({1.0f, 2.0f})});
  }
  return entries;
}

class WalkAheadTest : public ::testing::Test {
 protected:
  void TearDown() override { free_all_mirb(); }
  testdb::TempDir dir;
};

TEST_F(WalkAheadTest, MakesTheCallsOfTheWalkHereInOrder) {
  const std::string whole = dir / "whole";
  ASSERT_TRUE(
      testdb::write_database(whole, states(4), {.flush_every = testdb::FlushEvery::directory}));
  const std::vector<char> bytes = bytes_of(whole);

  // The file whole, cut short at every 5th byte, and with a byte overwritten at every 7th.
  std::vector<std::vector<char>> files = {bytes};
  for (size_t cut = 0; cut < bytes.size(); cut += 5)
    files.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
  for (size_t at = 0; at < bytes.size(); at += 7) {
    files.push_back(bytes);
    files.back()[at] = static_cast<char>(files.back()[at] ^ 0x5A);
  }
  const std::string path = dir / "variant";
  size_t faulted = 0;
  for (size_t f = 0; f < files.size(); ++f) {
    save(path, files[f]);
    const Walked here = walk_here(path, -1);
    for (size_t c : {1, 2, 3, 4096}) {
      const Walked ahead = walk_on_a_thread(path, -1, c);
      EXPECT_EQ(ahead.result, here.result) << "file " << f << ", batches of " << c;
      EXPECT_EQ(ahead.calls, here.calls) << "file " << f << ", batches of " << c;
    }
    if (here.result < 0) ++faulted;
  }
  EXPECT_GT(faulted, 100u);  // many of the variants break the chain, others do not
  EXPECT_LT(faulted, files.size());

  // The visitor ends the walk at every call: of the whole file, and of variants with a fault
  // that the walk goes on past whatever the visitor says (irregular).
  std::vector<std::vector<char>> stopped = {bytes};
  for (const std::vector<char> &file : files) {
    save(path, file);
    const std::vector<std::string> calls = walk_here(path, -1).calls;
    const bool irregular = std::any_of(calls.begin(), calls.end(), [](const std::string &call) {
      return call.rfind("fault 3 ", 0) == 0;
    });
    if (irregular && stopped.size() < 6) stopped.push_back(file);
  }
  ASSERT_EQ(stopped.size(), 6u);
  for (size_t f = 0; f < stopped.size(); ++f) {
    save(path, stopped[f]);
    const size_t calls = walk_here(path, -1).calls.size();
    ASSERT_GT(calls, 0u);
    for (long stop = 0; stop < static_cast<long>(calls); ++stop) {
      const Walked here = walk_here(path, stop);
      for (size_t c : {1, 3, 4096}) {
        const Walked ahead = walk_on_a_thread(path, stop, c);
        EXPECT_EQ(ahead.result, here.result) << f << ": stop at " << stop << ", batches of " << c;
        EXPECT_EQ(ahead.calls, here.calls) << f << ": stop at " << stop << ", batches of " << c;
      }
    }
  }
}

// A member large enough to be walked ahead by the loader reads back as written, and cut where
// its last table begins reads as the tables before it.
TEST_F(WalkAheadTest, ALargeDatabaseLoadsAsWritten) {
  std::vector<testdb::Entry> entries = states(3);
  const std::vector<float> large(static_cast<size_t>(mirb::kWalkAheadBytes / 4), 0.25f);
  entries.insert(entries.begin(), {"/glstat/metadata/large", testdb::reals(large)});
  const std::string path = dir / "large";
  ASSERT_TRUE(
      testdb::write_database(path, entries, {.flush_every = testdb::FlushEvery::directory}));
  ASSERT_GE(static_cast<int64_t>(bytes_of(path).size()), mirb::kWalkAheadBytes);
  EXPECT_EQ(testdb::read_database(path), testdb::contents_of(entries));

  // Its last table is the last state's.
  const Walked walked = walk_here(path, -1);
  std::string last_table;
  for (const std::string &call : walked.calls)
    if (call.rfind("table ", 0) == 0) last_table = call.substr(6);
  ASSERT_FALSE(last_table.empty());
  std::vector<char> bytes = bytes_of(path);
  bytes.resize(static_cast<size_t>(std::stoll(last_table)));
  save(path, bytes);
  std::vector<testdb::Entry> before(entries.begin(), entries.end() - 3);
  EXPECT_EQ(testdb::read_database(path), testdb::contents_of(before));
}

}  // namespace
