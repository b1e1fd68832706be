// airbags_rows.h -- the statistics rows of the airbag files: per bag (or chamber) one row of
// ten values, volume to reaction, and up to two columns more that differ from file to file,
// under a column header whose end names those columns.
#ifndef M2T_TRANSLATE_KINDS_AIRBAGS_ROWS_H
#define M2T_TRANSLATE_KINDS_AIRBAGS_ROWS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "translate/lines.h"
#include "translate/read_values.h"

namespace m2t {

// One state's rows: the values read, kept from state to state.
class BagRows {
 public:
  static constexpr size_t kMaxExtra = 2;

  // extra: the variables of the further columns, in column order (at most two); header_end: the
  // last piece of the column header, with its newline.
  BagRows(std::initializer_list<const char *> extra, const char *header_end);

  // Reads the ten columns and the first `extra` further ones of n bags from the current
  // directory; false when one is missing or short. The rows have the columns read.
  bool read(int handle, int64_t n, size_t extra = kMaxExtra);
  // The column header, preceded by two empty lines.
  void header(Lines &out) const;
  // The row of entry i (0-based) of the arrays read, labelled id.
  void row(Lines &out, float time, int32_t id, size_t i) const;

 private:
  static constexpr size_t kBase = 10;
  std::array<const char *, kBase + kMaxExtra> names_;
  size_t columns_;       // the columns named
  size_t read_ = kBase;  // the columns of the rows read last
  const char *header_end_;
  std::array<ArrayBuffer<float>, kBase + kMaxExtra> values_;
};

// Reads n 32-bit integers "ids" from the current directory; when they cannot all be read, the
// entries are numbered 1 to n instead.
void read_ids_or_number(int handle, int64_t n, ArrayBuffer<int32_t> &ids);

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_AIRBAGS_ROWS_H
