// damage_sweep_test.cpp -- the demo database (every result kind), cut short at many lengths and
// with bytes flipped at many positions, converts without a crash or a hang; cut exactly at the
// end of one of its symbol tables, it converts exactly as the database did when that table had
// just been written. The conversions run in this process, through the group run of m2t.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/convert_in_process.h"
#include "tests/support/temp_dir.h"
#include "tools/demo_kinds.h"

namespace {

using Bytes = std::vector<unsigned char>;
using testdb::Conversion;
using testdb::Converter;

// The demo database written kind by kind with a flush after each, and the file as it was after
// every flush that added a table.
struct FlushedDemo {
  Bytes file;
  std::vector<Bytes> after_table;
};

FlushedDemo write_flushed_demo(const std::string &path) {
  FlushedDemo demo;
  const int handle = mirb_open(path.c_str(), WRITEONLY);
  EXPECT_GE(handle, 0);
  DemoWriter db(handle);
  auto flush = [&] {
    EXPECT_EQ(mirb_flush(handle), 0);
    Bytes now = testdb::file_bytes(path);
    if (demo.after_table.empty() || now.size() != demo.after_table.back().size())
      demo.after_table.push_back(std::move(now));
  };
#define M2T_KIND(row, ...) \
  write_demo_##row(db);           \
  flush();
#include "translate/kinds/kinds.def"
#undef M2T_KIND
  EXPECT_TRUE(db.ok());
  EXPECT_EQ(mirb_close(handle), 1);
  demo.file = testdb::file_bytes(path);
  return demo;
}

class DamageSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testdb::TempDir dir;
    demo_ = new FlushedDemo(write_flushed_demo(dir / "demo.mirb"));
  }
  static void TearDownTestSuite() { delete demo_; }

  static FlushedDemo *demo_;
  Converter converter_;
};

FlushedDemo *DamageSweep::demo_ = nullptr;

TEST_F(DamageSweep, CutAtATableEndConvertsAsTheDatabaseDidThen) {
  const Bytes &file = demo_->file;
  ASSERT_GT(demo_->after_table.size(), 40u);  // one table per kind the demo writes
  for (const Bytes &then : demo_->after_table) {
    SCOPED_TRACE("cut at " + std::to_string(then.size()));
    ASSERT_LE(then.size(), file.size());
    const Conversion expected = converter_.convert(then);
    EXPECT_TRUE(expected.opened);
    EXPECT_FALSE(expected.files.empty());
    const Conversion cut = converter_.convert(Bytes(file.begin(), file.begin() + static_cast<long>(then.size())));
    EXPECT_EQ(cut.opened, expected.opened);
    EXPECT_EQ(cut.console, expected.console);
    EXPECT_TRUE(cut.files == expected.files);
  }
}

TEST_F(DamageSweep, CutAndFlippedFilesConvertWithoutACrash) {
  const Bytes &file = demo_->file;
  constexpr size_t kCuts = 400, kFlips = 400;
  size_t opened = 0;
  for (size_t i = 1; i <= kCuts; ++i) {
    const size_t length = file.size() * i / (kCuts + 1) + i % 7;  // spread, and off the records' grid
    opened += converter_.convert(Bytes(file.begin(), file.begin() + static_cast<long>(length))).opened;
  }
  for (size_t i = 0; i < kFlips; ++i) {
    Bytes flipped = file;
    flipped[(i * 7919 + i / 3) % flipped.size()] ^= static_cast<unsigned char>(1u << (i % 8));
    opened += converter_.convert(flipped).opened;
  }
  // Most damaged files still open: a cut keeps the tables before it, a flip touches little.
  EXPECT_GT(opened, (kCuts + kFlips) / 2);
}

}  // namespace
