// legend.cpp -- output_legend and the process-wide flag that says whether a legend header is due.
#include "translate/legend.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "translate/read_values.h"

namespace m2t {
namespace {

// Set: the next legend rows need the header first. Persists from file to file.
bool need_begin = true;

// The rows of the current directory's legend; nothing when it has none or cannot be read.
void write_rows(int handle, Lines &file) {
  const int64_t n = variable_length(handle, "legend_ids");
  if (n <= 0) return;
  const int64_t total = variable_length(handle, "legend");
  const int64_t width = total > 0 ? total / n : 0;
  std::vector<int32_t> ids(static_cast<size_t>(n));
  std::vector<char> titles(static_cast<size_t>(n * width));
  if (!read_values(handle, "legend_ids", ids.data(), n) ||
      !read_values(handle, "legend", titles.data(), n * width))
    return;

  // "%9d     %.<width>s\n": the id, five blanks and at most width characters of the title; parsed
  // once for all the rows.
  char row_text[48];
  row_text[format_to(row_text, sizeof row_text - 1, "%%9d     %%.%lds\n", width)] = '\0';
  const FormatString<int32_t, std::string_view> row_format = runtime_format(row_text);
  if (need_begin) {
    file.print_cold("\n{BEGIN LEGEND}\n");
    file.print_cold(" Entity #        Title\n");
    need_begin = false;
  }
  for (int64_t i = 0; i < n; ++i) {
    const std::string_view title(titles.data() + i * width, static_cast<size_t>(width));
    file.print_cold(row_format, ids[static_cast<size_t>(i)], title);
  }
}

}  // namespace

void output_legend(int handle, Lines &file, int /*first*/, int last) {
  write_rows(handle, file);
  if (last != 0) {
    if (need_begin)
      file.print_cold("\n\n");
    else
      file.print_cold("{END LEGEND}\n\n");
    need_begin = true;
  }
}

}  // namespace m2t
