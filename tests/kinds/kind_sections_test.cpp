// kind_sections_test.cpp -- the framework's walk over a kind of sections (its states below the
// directories of its sections, entered by the read step) and a kind that finds itself (nothing
// entered or printed before its find step decides).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/kind.h"
#include "translate/read_values.h"

namespace {

using testdb::Entry;

// Two sections, /jntforc/a and /jntforc/b, each with "v" in its numbered states. The kind is
// found when a's metadata exists. A state whose section b cannot be read prints section a's line.
struct SectionsProbe {
  struct Setup {};
  struct State {
    long long number;
    int sections_read;
    int32_t v[2];
    m2t::StatePath path;
  };
  static const char *find(m2t::Translation &run, Setup &) {
    return run.enter("/jntforc/a/metadata") ? run.kind().progress : nullptr;
  }
  static m2t::Lines *setup(m2t::Translation &run, Setup &) { return run.open(run.kind().files); }
  static m2t::Read read(const m2t::Reading &at, const Setup &, State &state) {
    state.number = at.state.number;
    const char *const sections[] = {"/jntforc/a", "/jntforc/b"};
    for (state.sections_read = 0; state.sections_read < 2; ++state.sections_read) {
      const int k = state.sections_read;
      if (!m2t::enter_directory(at.handle, state.path.of(sections[k], at.state.number)) ||
          !m2t::read_value(at.handle, "v", state.v[k]))
        return k > 0 ? m2t::Read::partial : m2t::Read::failed;
    }
    return m2t::Read::complete;
  }
  static void print(m2t::Lines &out, const Setup &, const State &state) {
    for (int k = 0; k < state.sections_read; ++k)
      out.print("%lld %c=%d\n", state.number, "ab"[k], state.v[k]);
  }
};

// jntforc's row: states by sections, a failed read ends the walk.
void probe_sections(m2t::Run &run, int handle) {
  m2t::translate_kind<SectionsProbe, m2t::KindRow::jntforc>(run, handle);
}

Entry value(const std::string &section, int state, int v) {
  return {testdb::state_dir("jntforc/" + section, state) + "/v", testdb::ints({v})};
}

TEST(KindSections, StateSOfEverySectionUpToTheFirstASectionLacks) {
  // Section b lacks state 3: its a line is printed, the state is not counted, and state 4 of
  // both sections is never reached.
  const std::vector<Entry> entries = {
      {"/jntforc/a/metadata/n", testdb::ints({1})}, value("a", 1, 1), value("b", 1, 10),
      value("a", 2, 2), value("b", 2, 20), value("a", 3, 3), value("a", 4, 4), value("b", 4, 40)};
  testdb::KindRun run;
  EXPECT_EQ(run.convert(probe_sections, "jntforc", entries),
            "1 a=1\n1 b=10\n2 a=2\n2 b=20\n3 a=3\n");
  EXPECT_EQ(run.console(), run.messages("Extracting JNTFORC data", "jntforc", 2));
}

TEST(KindSections, AKindThatFindsItselfPrintsNothingUntilItIsFound) {
  // /jntforc/metadata, where the usual start would print the progress line, is not enough.
  const std::vector<Entry> entries = {{"/jntforc/metadata/n", testdb::ints({1})},
                                      value("a", 1, 1), value("b", 1, 10)};
  testdb::KindRun run;
  EXPECT_EQ(run.convert(probe_sections, "jntforc", entries), "");
  EXPECT_FALSE(run.exists("jntforc"));
  EXPECT_EQ(run.console(), "");
}

}  // namespace
