// demo_writer.h -- writing the variables of the demo database: a thin layer over mirb_write that
// takes texts and lists of values and remembers whether every write succeeded.
#ifndef M2T_TOOLS_DEMO_WRITER_H
#define M2T_TOOLS_DEMO_WRITER_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "mirb/mirb.h"

class DemoWriter {
 public:
  explicit DemoWriter(int handle) : handle_(handle) {}

  // Changes into path, creating its directories.
  void cd(const char *path) { ok_ = mirb_cd(handle_, path) == 1 && ok_; }
  // A character variable holding text (no NUL).
  void text(const char *name, std::string_view text) { put(name, 1, text.size(), text.data()); }
  void ints(const char *name, const std::vector<int32_t> &values) {
    put(name, 12, values.size(), values.data());
  }
  void reals(const char *name, const std::vector<float> &values) {
    put(name, 18, values.size(), values.data());
  }
  void integer(const char *name, int32_t value) { put(name, 12, 1, &value); }
  void real(const char *name, float value) { put(name, 18, 1, &value); }

  // True when every call so far succeeded.
  bool ok() const { return ok_; }

 private:
  void put(const char *name, int type_id, size_t count, const void *data) {
    const int64_t n = static_cast<int64_t>(count);
    ok_ = mirb_write(handle_, type_id, name, n, data) == n && ok_;
  }

  int handle_;
  bool ok_ = true;
};

#endif  // M2T_TOOLS_DEMO_WRITER_H
