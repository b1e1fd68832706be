// kind_contract_test.cpp -- the walk the framework runs over a kind of the contract: the
// failed-read policy of the kind's row, a state printed in part, states found by number, what the
// read steps carry from state to state, and the run each translator is handed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/kind.h"
#include "translate/read_values.h"

namespace {

using testdb::Entry;

// A kind whose state holds "v" (mandatory) and "w" (read after v's line, mandatory too): a
// state lacking v fails, one lacking only w is printed in part. Its lines are "v=<v>" and
// "w=<w>"; its setup writes the title; Walk numbers the states read.
struct Probe {
  struct Setup {};
  struct Walk {
    int read = 0;
  };
  struct State {
    int order;
    const char *name;
    int32_t v, w;
    bool has_w;
  };
  static m2t::Lines *setup(m2t::Translation &run, Setup &) {
    m2t::Lines *out = run.open(run.kind().files);
    if (out) run.title(*out);
    return out;
  }
  static m2t::Read read(const m2t::Reading &at, const Setup &, Walk &walk, State &state) {
    state.order = ++walk.read;
    state.name = at.state.name;
    if (!m2t::read_value(at.handle, "v", state.v)) return m2t::Read::failed;
    state.has_w = m2t::read_value(at.handle, "w", state.w);
    return state.has_w ? m2t::Read::complete : m2t::Read::partial;
  }
  static void print(m2t::Lines &out, const Setup &, const State &state) {
    out.print("%d %s v=%d\n", state.order, state.name, state.v);
    if (state.has_w) out.print("w=%d\n", state.w);
  }
};

// The same kind, its states found by number: the metadata's "count" gives how many.
struct NumberedProbe : Probe {
  struct Setup {
    int64_t states = 0;
  };
  static m2t::Lines *setup(m2t::Translation &run, Setup &setup) {
    if (!m2t::read_value(run.handle(), "count", setup.states)) setup.states = 0;
    return run.open(run.kind().files);
  }
  static m2t::Read read(const m2t::Reading &at, const Setup &, Walk &walk, State &state) {
    return Probe::read(at, Probe::Setup{}, walk, state);
  }
  static void print(m2t::Lines &out, const Setup &, const State &state) {
    Probe::print(out, Probe::Setup{}, state);
  }
};

// The same kind writing its v lines to a second file as well, opened when the metadata has
// "side".
struct TwoFileProbe : Probe {
  struct Files {
    m2t::Lines *main = nullptr, *side = nullptr;
    explicit operator bool() const { return main != nullptr; }
  };
  static Files setup(m2t::Translation &run, Setup &) {
    Files files{run.open(run.kind().files)};
    if (files.main && m2t::variable_length(run.handle(), "side") >= 0)
      files.side = run.open("side", m2t::Announce::silent);
    return files;
  }
  static void print(const Files &out, const Setup &setup, const State &state) {
    Probe::print(*out.main, setup, state);
    if (out.side) out.side->print("%d\n", state.v);
  }
};

// glstat's row ends the walk at a failed read, nodout's skips the state; nodout_psd's states are
// found by number.
void probe_ending(m2t::Run &run, int handle) {
  m2t::translate_kind<Probe, m2t::KindRow::glstat>(run, handle);
}
void probe_skipping(m2t::Run &run, int handle) {
  m2t::translate_kind<Probe, m2t::KindRow::nodout>(run, handle);
}
void probe_numbered(m2t::Run &run, int handle) {
  m2t::translate_kind<NumberedProbe, m2t::KindRow::nodout_psd>(run, handle);
}

void probe_two_files(m2t::Run &run, int handle) {
  m2t::translate_kind<TwoFileProbe, m2t::KindRow::glstat>(run, handle);
}

std::vector<Entry> states(const std::string &kind, const std::vector<std::vector<Entry>> &each) {
  std::vector<Entry> entries = testdb::title_entries("/" + kind + "/metadata", "probe");
  for (size_t s = 0; s < each.size(); ++s)
    for (const Entry &e : each[s])
      entries.push_back({testdb::state_dir(kind, static_cast<int>(s + 1)) + "/" + e.path, e.value});
  return entries;
}

// Three states: the first complete, the second as given, the third complete.
std::vector<Entry> three_states(const std::string &kind, const std::vector<Entry> &second) {
  return states(kind, {{{"v", testdb::ints({1})}, {"w", testdb::ints({10})}},
                       second,
                       {{"v", testdb::ints({3})}, {"w", testdb::ints({30})}}});
}

// A probe run under one row: the text after the title lines and the states counted.
struct RowCase {
  void (*translator)(m2t::Run &, int);
  const char *kind;
  std::string text;
  int states;
};

TEST(KindContract, TheRowDecidesWhatAFailedReadDoes) {
  const RowCase cases[] = {
      {probe_ending, "glstat", "1 d000001 v=1\nw=10\n", 1},
      {probe_skipping, "nodout", "1 d000001 v=1\nw=10\n3 d000003 v=3\nw=30\n", 2},
  };
  for (const RowCase &c : cases) {
    SCOPED_TRACE(c.kind);
    testdb::KindRun run;
    const std::vector<Entry> second = {{"w", testdb::ints({20})}};  // no v
    EXPECT_EQ(run.convert(c.translator, c.kind, three_states(c.kind, second)),
              testdb::title_text("probe") + c.text);
    const char *progress = c.translator == probe_ending ? "Extracting GLSTAT data"
                                                        : "Extracting NODOUT data";
    EXPECT_EQ(run.console(), run.messages(progress, c.kind, c.states));
  }
}

TEST(KindContract, AStatePrintedInPartIsNotCountedAndThenFails) {
  const std::string partial = "1 d000001 v=1\nw=10\n2 d000002 v=2\n";
  const RowCase cases[] = {
      {probe_ending, "glstat", partial, 1},
      {probe_skipping, "nodout", partial + "3 d000003 v=3\nw=30\n", 2},
  };
  for (const RowCase &c : cases) {
    SCOPED_TRACE(c.kind);
    testdb::KindRun run;
    const std::vector<Entry> second = {{"v", testdb::ints({2})}};  // no w
    EXPECT_EQ(run.convert(c.translator, c.kind, three_states(c.kind, second)),
              testdb::title_text("probe") + c.text);
    EXPECT_TRUE(run.console().ends_with(testdb::KindRun::extracted(c.states))) << run.console();
  }
}

TEST(KindContract, StatesByNumberStopAtTheCountOrAtTheFirstMissingDirectory) {
  // d000004 is beyond the count; d000006 follows a gap and is never reached.
  std::vector<Entry> entries = states(
      "nodout_psd", {{{"v", testdb::ints({1})}, {"w", testdb::ints({10})}},
                     {{"v", testdb::ints({2})}, {"w", testdb::ints({20})}},
                     {{"v", testdb::ints({3})}, {"w", testdb::ints({30})}},
                     {{"v", testdb::ints({4})}, {"w", testdb::ints({40})}}});
  entries.push_back({"/nodout_psd/d000006/v", testdb::ints({6})});
  const std::string three = "1 d000001 v=1\nw=10\n2 d000002 v=2\nw=20\n3 d000003 v=3\nw=30\n";
  struct Case {
    int64_t count;
    std::string text;
  };
  for (const Case &c : {Case{3, three}, Case{9, three + "4 d000004 v=4\nw=40\n"}, Case{0, ""}}) {
    SCOPED_TRACE(c.count);
    testdb::KindRun run;
    std::vector<Entry> with_count = entries;
    with_count.push_back({"/nodout_psd/metadata/count", testdb::longs({c.count})});
    EXPECT_EQ(run.convert(probe_numbered, "nodout_psd", with_count), c.text);
  }
}

TEST(KindContract, AKindMayPrintEachStateToSeveralFiles) {
  for (bool side : {false, true}) {
    SCOPED_TRACE(side);
    testdb::KindRun run;
    std::vector<Entry> entries = three_states("glstat", {{"v", testdb::ints({2})}});
    if (side) entries.push_back({"/glstat/metadata/side", testdb::ints({0})});
    // The partial second state goes to both files; the walk ends with it.
    EXPECT_EQ(run.convert(probe_two_files, "glstat", entries),
              "1 d000001 v=1\nw=10\n2 d000002 v=2\n");
    EXPECT_EQ(run.output("side"), side ? "1\n2\n" : "");
    EXPECT_EQ(run.console(), run.messages("Extracting GLSTAT data", "glstat", 1));
  }
}

TEST(KindContract, AKindMissingFromTheDatabaseWritesNothing) {
  testdb::KindRun run;
  EXPECT_EQ(run.convert(probe_ending, "glstat", three_states("nodout", {})), "");
  EXPECT_FALSE(run.exists("glstat"));
  EXPECT_EQ(run.console(), "");
}

TEST(KindContract, EachRunKeepsItsOwnOutputPrefixAndFailures) {
  testdb::KindRun run;
  const std::vector<Entry> entries = three_states("glstat", {{"v", testdb::ints({2})}});
  ASSERT_TRUE(testdb::write_database(run.database(), entries));
  const int handle = testdb::open_one(run.database());
  ASSERT_GE(handle, 0);
  // The first run's prefix leaves no room for the file name: a failure of that run alone.
  m2t::Run first, second;
  const std::string prefix = run.out_dir() + "/" + std::string(251 - run.out_dir().size(), 'p');
  ASSERT_TRUE(first.m2t_set_output_path(prefix.c_str()));
  ASSERT_TRUE(second.m2t_set_output_path((run.out_dir() + "/").c_str()));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  probe_ending(first, handle);
  probe_ending(second, handle);
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  mirb_close(handle);
  EXPECT_EQ(out, "Extracting GLSTAT data\nExtracting GLSTAT data\n" + run.writing("glstat") +
                     testdb::KindRun::extracted(1));
  EXPECT_EQ(first.failures, 1);
  EXPECT_EQ(second.failures, 0);
  EXPECT_EQ(std::string(second.output_file), run.path("glstat"));
}

TEST(KindContract, EveryRowNamesItsSource) {
  // This file lies in tests/kinds of the source tree.
  const std::filesystem::path kinds =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "translate" /
      "kinds";
#define M2T_KIND(row, translator, source, ...) \
  EXPECT_TRUE(std::filesystem::exists(kinds / (#source ".cpp"))) << #row " in " #source;
#include "translate/kinds/kinds.def"
#undef M2T_KIND
}

}  // namespace
