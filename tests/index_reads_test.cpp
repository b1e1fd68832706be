// index_reads_test.cpp -- reads by name through a handle walking state directories of differing
// layouts, written by the library: every name yields its own state's value or is missing,
// whatever the directories read before it held.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

struct State {
  std::vector<const char *> names;  // the variables of the state directory, each an I*4
};

// Value of `name` in state s (1-based): distinct for every name and state.
int32_t value_of(const std::string &name, int s) {
  return s * 1000 + static_cast<int32_t>(name.size()) * 10 + (name[0] - 'a');
}

TEST(IndexReads, StatesOfDifferingLayoutsReadTheirOwnValues) {
  const std::vector<State> states = {
      {{"cycle", "energy", "time"}},
      {{"cycle", "dt", "energy", "time"}},  // a name more, before the others
      {{"cycle", "time"}},                  // energy missing
      {{"cycle", "enerxy", "time"}},        // another name where energy stood
      {{"cycle", "energy", "time"}},
  };
  testdb::TempDir dir;
  const std::string path = dir / "db";
  int h = mirb_open(path.c_str(), WRITEONLY);
  ASSERT_GE(h, 0);
  char state_dir[32];
  for (size_t s = 1; s <= states.size(); ++s) {
    std::snprintf(state_dir, sizeof state_dir, "/glstat/d%06zu", s);
    ASSERT_EQ(mirb_cd(h, state_dir), 1);
    for (const char *name : states[s - 1].names) {
      const int32_t value = value_of(name, static_cast<int>(s));
      ASSERT_EQ(mirb_write(h, 12, name, 1, &value), 1);
    }
    ASSERT_EQ(mirb_flush(h), 0);
  }
  // A later table adds a name to the first state that sorts before all of its names: the loader
  // meets it after that directory was filled.
  ASSERT_EQ(mirb_cd(h, "/glstat/d000001"), 1);
  const int32_t added = value_of("added", 1);
  ASSERT_EQ(mirb_write(h, 12, "added", 1, &added), 1);
  ASSERT_EQ(mirb_close(h), 1);

  h = testdb::open_one(path);
  ASSERT_GE(h, 0);
  const char *asked[] = {"added", "cycle", "dt", "energy", "enerxy", "time"};
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t s = 1; s <= states.size(); ++s) {
      std::snprintf(state_dir, sizeof state_dir, "/glstat/d%06zu", s);
      ASSERT_EQ(mirb_cd(h, state_dir), 1);
      std::vector<const char *> present = states[s - 1].names;
      if (s == 1) present.push_back("added");
      for (const char *name : asked) {
        SCOPED_TRACE(std::string(name) + " in " + state_dir);
        bool expected = false;
        for (const char *p : present) expected = expected || std::string(p) == name;
        int32_t value = 0;
        const int64_t got = mirb_read(h, 12, name, 0, 1, &value);
        if (expected) {
          EXPECT_EQ(got, 1);
          EXPECT_EQ(value, value_of(name, static_cast<int>(s)));
        } else {
          EXPECT_EQ(got, -1);
          EXPECT_EQ(*_mirb_errno(), 14);
          *_mirb_errno() = 0;
        }
      }
    }
  }
  // The first state lists its names in strcmp order, the late one included.
  EXPECT_EQ(testdb::listed_names(h, "/glstat/d000001"),
            (std::vector<std::string>{"added", "cycle", "energy", "time"}));
  EXPECT_EQ(mirb_close(h), 1);
}

}  // namespace
