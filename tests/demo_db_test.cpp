// demo_db_test.cpp -- the demo database holds every result kind, and m2t converts each of them:
// the generator and the converter run as programs, as the README's main command runs them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "driver/dispatch_table.h"

namespace {

// The file a kind's translator writes first (the demo's sensors use the older layout for
// cpm_sensor and the newer one for pg_sensor).
std::string main_file(const std::string &row) {
  if (row == "pg_sensor") return "trhist_pg_sensor";
  if (row == "dem_rcforc") return "demrcf";
  return row;
}

TEST(DemoDatabase, EveryKindIsWrittenAndConverted) {
  testdb::TempDir dir;
  const testdb::ProgramResult made =
      testdb::run_program(DEMO_DB_PATH, {"m2t_demo_db", "demo.mirb"}, dir.path());
  ASSERT_EQ(made.status, 0) << made.err;
  const testdb::ProgramResult run = testdb::run_program(M2T_PATH, {"m2t", "demo.mirb"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const m2t::DispatchRow &row : m2t::list) {
    const std::string file = main_file(row.name);
    SCOPED_TRACE(file);
    EXPECT_NE(run.out.find("Writing : ./" + file + "\n"), std::string::npos);
    EXPECT_FALSE(testdb::read_file(dir / file).empty());
  }
}

}  // namespace
