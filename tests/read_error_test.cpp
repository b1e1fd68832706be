// read_error_test.cpp -- a read that the database's file cannot deliver (the file ends before
// what its index gives, a member that can no longer be opened or read) is reported on standard
// error with the kind, the variable, the member file and the reason, keeps what was written, and
// makes m2t end with status 1 after the remaining kinds; a variable that is absent, shorter than
// asked or of the other kind of number stays silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "tests/support/raw_db.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "translate/run.h"
#include "translate/read_errors.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;

// ---- a database whose file ends before its index says -------------------------------------

struct RawVariable {
  std::string dir;
  std::string name;
  int type_id;  // 1 characters, 3 I*4, 9 R*4
  std::vector<unsigned char> bytes;
};

template <class T>
RawVariable raw(const std::string &dir, const std::string &name, int type_id,
                const std::vector<T> &values) {
  RawVariable v{dir, name, type_id, std::vector<unsigned char>(values.size() * sizeof(T))};
  std::memcpy(v.bytes.data(), values.data(), v.bytes.size());
  return v;
}
RawVariable raw_text(const std::string &dir, const std::string &name, const std::string &text) {
  return {dir, name, 1, std::vector<unsigned char>(text.begin(), text.end())};
}

// Header, chain head, one table listing every variable, then their DATA records in order. Built
// twice: the table's size does not depend on the offsets it holds, so the first build finds where
// the records go.
std::vector<unsigned char> raw_database(const std::vector<RawVariable> &vars) {
  std::vector<int64_t> at(vars.size(), 0);
  for (int pass = 0; pass < 2; ++pass) {
    testdb::RawFile f;
    f.header();
    const int64_t head = f.head();
    f.link(head, f.begin_table());
    std::string dir;
    for (size_t i = 0; i < vars.size(); ++i) {
      if (vars[i].dir != dir) f.entry_cd(dir = vars[i].dir);
      f.entry_variable(vars[i].name, vars[i].type_id, at[i],
                       static_cast<int64_t>(vars[i].bytes.size()) /
                           mirb_util_id2size(vars[i].type_id));
    }
    f.end_table();
    for (size_t i = 0; i < vars.size(); ++i)
      at[i] = f.data(vars[i].name, vars[i].type_id, vars[i].bytes.data(), vars[i].bytes.size());
    if (pass == 1) return f.bytes();
  }
  return {};
}

// /dbfsi with one surface and one state, then /curvout with three curves and two states, the
// second state's "values" last in the file.
std::vector<RawVariable> curves_and_surfaces() {
  std::vector<RawVariable> vars = {raw<int32_t>("/dbfsi/metadata", "ids", 3, {5}),
                                   raw<float>("/dbfsi/d000001", "time", 9, {0.25f})};
  float value = 1;
  for (const char *name :
       {"fx", "fy", "fz", "pres", "mout", "obsolete", "gx", "gy", "gz", "Ptmp", "PDt"})
    vars.push_back(raw<float>("/dbfsi/d000001", name, 9, {value++}));
  for (RawVariable v : {raw_text("/curvout/metadata", "title", "curves"),
                        raw_text("/curvout/metadata", "date", "2024-02-29"),
                        raw_text("/curvout/metadata", "version", "R7"),
                        raw<int32_t>("/curvout/metadata", "ids", 3, {7, 8, 9}),
                        raw<float>("/curvout/d000001", "time", 9, {0.5f}),
                        raw<int32_t>("/curvout/d000001", "cycle", 3, {10}),
                        raw<float>("/curvout/d000001", "values", 9, {1, 2, 3}),
                        raw<float>("/curvout/d000002", "time", 9, {1.0f}),
                        raw<int32_t>("/curvout/d000002", "cycle", 3, {20}),
                        raw<float>("/curvout/d000002", "values", 9, {4, 5, 6})})
    vars.push_back(v);
  return vars;
}

TEST(ReadError, AFileCutBeforeItsIndexEndsIsReportedAndFailsTheRunAfterTheOtherKinds) {
  testdb::TempDir dir;
  std::vector<unsigned char> bytes = raw_database(curves_and_surfaces());
  bytes.resize(bytes.size() - 4);  // the last curve value of state 2 is gone
  {
    testdb::RawFile f;
    f.bytes() = bytes;
    f.save(dir / "db");
  }
  const testdb::ProgramResult run = testdb::run_program(M2T_PATH, {"m2t", "db"}, dir.path());

  EXPECT_EQ(run.status, 1);
  const long long end = static_cast<long long>(bytes.size());
  EXPECT_EQ(run.err, "m2t: curvout: error reading /curvout/d000002/values in ./db: the file ends "
                     "at byte " + std::to_string(end) + ", before the elements read end (byte " +
                         std::to_string(end + 4) + ")\n");
  // The state before stays, and the kind after it is converted.
  EXPECT_EQ(run.out,
            "Extracting CURVOUT data\nWriting : ./curvout\n      1 states extracted\n"
            "Extracting DBFSI data\nWriting : ./dbfsi\n      1 states extracted\n");
  EXPECT_EQ(testdb::read_file(dir / "curvout"),
            " curves\n                         zorvane (version R7)     date 2024-02-29\n"
            "\n\n"
            "\n curve data for time step         10 ( at time 5.00000E-01 )\n"
            "\n curve id    ordinate\n"
            "        7   1.0000E+00\n        8   2.0000E+00\n        9   3.0000E+00\n");
}

// ---- a member that can no longer be read --------------------------------------------------

// curvout with two states, its metadata and first state in the base file and the second state
// in the member db%001; encrypted under pass_phrase unless it is empty.
std::string write_two_members(const testdb::TempDir &dir, const char *pass_phrase) {
  std::vector<Entry> first = testdb::title_entries("/curvout/metadata", "curves");
  first.push_back({"/curvout/metadata/ids", testdb::ints({7})});
  std::vector<Entry> states[2];
  for (int s = 1; s <= 2; ++s) {
    const std::string state = testdb::state_dir("curvout", s);
    states[s - 1] = {{state + "/time", testdb::reals({0.5f * static_cast<float>(s)})},
                     {state + "/cycle", testdb::ints({10 * s})},
                     {state + "/values", testdb::reals({static_cast<float>(s)})}};
  }
  testdb::append(first, states[0]);
  const int handle = mirb_open_aes((dir / "db").c_str(), WRITEONLY, pass_phrase);
  EXPECT_GE(handle, 0);
  EXPECT_TRUE(testdb::write_entries(handle, first, testdb::FlushEvery::end));
  EXPECT_EQ(mirb_nextfile(handle), 1);
  EXPECT_TRUE(testdb::write_entries(handle, states[1], testdb::FlushEvery::end));
  EXPECT_EQ(mirb_close(handle), 1);
  return dir / "db%001";
}

TEST(ReadError, AMemberThatCannotBeOpenedOrReadIsReportedWithTheReason) {
  struct Case {
    const char *what;
    void (*damage)(const std::string &member);
    std::string reason;  // its beginning
  };
  const Case cases[] = {
      {"removed", [](const std::string &m) { std::filesystem::remove(m); },
       "cannot be opened: No such file or directory"},
      {"replaced by a directory",
       [](const std::string &m) {
         std::filesystem::remove(m);
         std::filesystem::create_directory(m);
       },
       "Is a directory"},
      {"cut to its header", [](const std::string &m) { std::filesystem::resize_file(m, 8); },
       "the file ends at byte 8, before the elements read end (byte "},
  };
  for (const char *pass_phrase : {"", "secret"}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (*pass_phrase ? ", encrypted" : ""));
      testdb::TempDir dir;
      const std::string member = write_two_members(dir, pass_phrase);
      ASSERT_TRUE(std::filesystem::exists(member));
      std::string db = dir / "db";
      char *names[] = {db.data()};
      const int handle = mirb_open_many_aes(names, 1, pass_phrase);
      ASSERT_GE(handle, 0);
      c.damage(member);  // after the index was loaded, before the states are read

      std::filesystem::create_directory(dir / "out");
      m2t::Run m2t_run;
      ASSERT_TRUE(m2t_run.m2t_set_output_path((dir / "out/").c_str()));
      const int failures = m2t_run.output_failures();
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      m2t::translate_curvout(m2t_run, handle);
      const std::string out = testing::internal::GetCapturedStdout();
      const std::string err = testing::internal::GetCapturedStderr();
      mirb_close(handle);

      EXPECT_EQ(m2t_run.output_failures(), failures + 1);
      EXPECT_TRUE(err.starts_with("m2t: curvout: error reading /curvout/d000002/time in " +
                                  member + ": " + c.reason))
          << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_TRUE(out.ends_with("      1 states extracted\n")) << out;
    }
  }
}

// ---- what stays silent ----------------------------------------------------------------------

TEST(ReadError, AbsentShortAndMismatchedVariablesAreNoReadErrors) {
  testdb::TempDir dir;
  ASSERT_TRUE(testdb::write_database(dir / "db", {{"/k/x", testdb::reals({1.5f, 2.5f})}}));
  const int handle = testdb::open_one(dir / "db");
  ASSERT_GE(handle, 0);
  ASSERT_EQ(mirb_cd(handle, "/k"), 1);
  const int faults = m2t::read_fault_count();
  float reals[3];
  int32_t integer;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(m2t::read_values(handle, "x", reals, 3));   // holds 2
  EXPECT_FALSE(m2t::read_value(handle, "missing", reals[0]));
  EXPECT_FALSE(m2t::read_value(handle, "x", integer));     // a real read as an integer: refused
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  mirb_close(handle);

  EXPECT_EQ(m2t::read_fault_count(), faults);
  EXPECT_NE((out + err).find("Real/Integer mismatch"), std::string::npos);  // the library's own
  EXPECT_EQ(err.find("m2t:"), std::string::npos) << err;
}

}  // namespace
