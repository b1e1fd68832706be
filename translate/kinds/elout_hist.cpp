// elout_hist.cpp -- the steps of the element kinds with history variables (solid_hist,
// thickshell_hist, beam_hist, shell_hist): per state a stress block from the packed "data", a
// history block from "hist" and a third block (strains, or resultants for beams) from "strain",
// the last two when the state holds them. The kinds differ only by their HistLayout.
#include <algorithm>

#include "translate/families/element_lines.h"
#include "translate/kinds/elout_writers.h"

namespace m2t {
namespace {

constexpr char kHistoryTitle[] = "\n\n\n e l e m e n t   h i s t r y   c a l c u l a t i o n s";
constexpr char kStrainHeader[] =
    "                    strain-xx   strain-yy   strain-zz   strain-xy   strain-yz   strain-zx\n";
constexpr int kDataPerPoint = 9;  // state code, six stresses, two further values
constexpr int kHistoryPerLine = 8;

// True when the packed arrays hold every value their counts announce: the points of "data", the
// points of "hist" (each at least its state code) and the values per element of "strain".
bool packed_arrays_fit(const HistBuffers &r, const HistLayout &layout, bool histories,
                       bool third) {
  int64_t data = 0;
  int64_t hist = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    const int64_t m = r.ndata[e] / kDataPerPoint;
    if (m <= 0) continue;
    data += m * kDataPerPoint;
    if (!histories) continue;
    const int64_t per_point = r.nhist[e] / m;
    if (per_point < 0 || hist + (m - 1) * per_point + std::max<int64_t>(per_point, 1) >
                             static_cast<int64_t>(r.hist.size()))
      return false;
    hist += m * per_point;
  }
  return data <= static_cast<int64_t>(r.data.size()) &&
         (!third || static_cast<int64_t>(r.strain.size()) >=
                        layout.values * static_cast<int64_t>(r.ids.size()));
}

void stress_block(Lines &out, const HistLayout &layout, const state_names &names,
                  const HistBuffers &r) {
  block_title(out, kStressTitle, TimeLine::single_line, r.t);
  out.print_cold("%s", layout.kind_line);
  out.print_cold(
      "     ipt  stress    stress-xx   stress-yy   stress"
      "-zz   stress-xy   stress-yz   stress-zx           "
      "            yield\n           state                    "
      "%62s"
      "effsg      function\n",
      "");
  const float *d = r.data.data();
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mats[e]);
    for (int32_t q = 1; q <= r.ndata[e] / kDataPerPoint; ++q, d += kDataPerPoint) {
      out.print("%8d %-7s ", q, names.of_real(d[0]));
      put_six(out, d + 1);
      out.print("%14.4E%14.4E\n", d[7], d[8]);
    }
  }
}

// The number of history lines of each integration point: (nhv - 1) / 8 + 1, as long as the
// block keeps within the state's data: no more lines than the fullest point fills, or, where nhv
// asks for more (lines holding only the label), no more lines in all than the state stores
// history values. A damaged nhv thus cannot multiply the block beyond what the state holds.
int64_t history_lines(const HistBuffers &r, int32_t nhv) {
  int64_t most = 1;  // the values of the fullest point, its state code included
  int64_t points = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    const int32_t m = r.ndata[e] / kDataPerPoint;
    if (m <= 0) continue;
    most = std::max<int64_t>(most, r.nhist[e] / m);
    points += m;
  }
  const int64_t filled = most <= 1 ? 1 : (most - 2) / kHistoryPerLine + 1;
  const int64_t stored = points > 0 ? static_cast<int64_t>(r.hist.size()) / points : 0;
  return std::min((int64_t{nhv} - 1) / kHistoryPerLine + 1, std::max(filled, stored));
}

void history_block(Lines &out, const HistLayout &layout, const state_names &names,
                   const HistBuffers &r) {
  block_title(out, kHistoryTitle, TimeLine::single_line, r.t);
  out.print_cold("%s", layout.kind_line);
  out.print_cold(
      "     ipt            history 1   history 2   history 3   history 4"
      "   history 5   history 6   history 7   history 8\n");
  const int64_t lines = history_lines(r, r.nhv);  // per integration point
  size_t h = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mats[e]);
    const int32_t m = r.ndata[e] / kDataPerPoint;
    const int64_t per_point = m > 0 ? r.nhist[e] / m : 0;  // the state code and the values
    for (int32_t q = 1; q <= m; ++q, h += static_cast<size_t>(per_point)) {
      for (int64_t l = 0; l < lines; ++l) {
        out.print("%8d %-7s ", q, names.of_real(r.hist[h]));
        const int64_t last = std::min(kHistoryPerLine * l + kHistoryPerLine, per_point - 1);
        for (int64_t i = kHistoryPerLine * l + 1; i <= last; ++i)
          out.print("%12.4E", r.hist[h + static_cast<size_t>(i)]);
        out.print("\n");
      }
    }
  }
}

void third_block(Lines &out, const HistLayout &layout, const HistBuffers &r) {
  block_title(out, layout.third_title, TimeLine::single_line, r.t);
  out.print_cold("%s", layout.kind_line);
  out.print_cold("%s", layout.third_header);
  const float *v = r.strain.data();
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mats[e]);
    for (const char *label : layout.labels) {
      if (!label) break;
      out.print("%s", label);
      put_six(out, v);
      out.print("\n");
      v += 6;
    }
  }
}

}  // namespace

// In each layout the last number must be 6 times the count of labels: packed_arrays_fit checks the
// size by it, while third_block takes 6 values per label. The writers' records keep a pointer to
// the layout, so it must outlive them.
const HistLayout elout_solid_hist = {
    "/elout/solid_hist", " element part ID   (solid)\n", kStrainTitle,
    kStrainHeader,       {"         average ", nullptr}, 6};
const HistLayout elout_shell_hist = {"/elout/shell_hist",
                                     " element part ID   (shell)\n",
                                     kStrainTitle,
                                     kStrainHeader,
                                     {"   lower ipt     ", "   upper ipt     "},
                                     12};
const HistLayout elout_tshell_hist = {"/elout/thickshell_hist",
                                      " element part ID   (thick shell)\n",
                                      kStrainTitle,
                                      kStrainHeader,
                                      {"   lower ipt     ", "   upper ipt     "},
                                      12};
const HistLayout elout_beam_hist = {
    "/elout/beam_hist",
    " element part ID   (beam)\n",
    "\n\n\n e l e m e n t   s t r e s s   r e s u l t a n t s    ",
    "                        axial     shear-s     shear-t    moment-s    moment-t      torsion\n",
    {"      resultants ", nullptr},
    6};

Read elout_hist_read(int handle, int state, const HistLayout &layout, HistBuffers &r) {
  if (!r.enter_state(handle, layout.dir, state)) return Read::failed;
  const int64_t data = variable_length(handle, "data");
  const int64_t hist = variable_length(handle, "hist");
  const int64_t strain = variable_length(handle, "strain");
  const int64_t n = variable_length(handle, "ids");
  r.histories = hist >= 0;
  r.third = strain >= 0;
  if (n < 0 || !r.t.read(handle) || !read_value(handle, "nhv", r.nhv) ||
      !read_array(handle, "ids", n, r.ids) || !read_array(handle, "mats", n, r.mats) ||
      !read_array(handle, "ndata", n, r.ndata) || !read_array(handle, "data", data, r.data) ||
      (r.histories &&
       (!read_array(handle, "nhist", n, r.nhist) || !read_array(handle, "hist", hist, r.hist))) ||
      (r.third && !read_array(handle, "strain", strain, r.strain)) ||
      !packed_arrays_fit(r, layout, r.histories, r.third))
    return Read::failed;
  return Read::complete;
}

void elout_hist_print(Lines &out, const HistLayout &layout, const ElementTexts &texts,
                      const HistBuffers &r) {
  stress_block(out, layout, texts.names, r);
  if (r.histories) history_block(out, layout, texts.names, r);
  if (r.third) third_block(out, layout, r);
}

}  // namespace m2t
