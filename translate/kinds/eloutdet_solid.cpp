// eloutdet_solid.cpp -- the solids of the eloutdet file: the stress rows and strain rows of the
// solids of one state, per element first at its integration points and then at its nodes, as the
// output flags ask.
#include "translate/families/element_lines.h"
#include "translate/kinds/eloutdet_writers.h"

namespace m2t {
namespace {

// Rows per element: nip at integration points when `at_points` is 1, then nqt at nodes when
// `at_nodes` is 1; true when `stored` rows hold them all.
bool rows_fit(const DetailBuffers &r, int32_t at_points, int32_t at_nodes, size_t stored) {
  // With nip 1, nqt 8 and both flags 1, an element needs 1 + 8 = 9 rows. The counts come from
  // r.nip and r.nqt, so both must be read before this check.
  int64_t rows = 0;
  for (size_t e = 0; e < r.ids.size(); ++e)
    rows += (at_points == 1 ? count_of(r.nip[e]) : 0) + (at_nodes == 1 ? count_of(r.nqt[e]) : 0);
  return rows <= static_cast<int64_t>(stored);
}

// A solid's stress row carries two extra columns, so both "yield" and "effsg" must be there in
// full. The fit check stands last because it needs the size of r.locats.
bool read_stress_rows(int handle, const OutputFlags &f, DetailBuffers &r) {
  const int64_t rows = variable_length(handle, "locats");
  return read_array(handle, "state", rows, r.state) && r.sig.read(handle, kSigNames, rows) &&
         read_array(handle, "yield", rows, r.yield) && read_array(handle, "effsg", rows, r.effsg) &&
         read_array(handle, "locats", rows, r.locats) &&
         rows_fit(r, f.intsts, f.nodsts, r.locats.size());
}

void stress_rows(Lines &out, const ElementTexts &texts, const DetailBuffers &r) {
  const OutputFlags &f = *texts.flags;
  solid_stress_header(out, "      location");
  // One index for all elements, moved on by printed rows only; rows_fit counted the same rows,
  // which keeps p inside the arrays.
  size_t p = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mat[e]);
    // With nip 1 and nqt 8, row 0 is the integration point, rows 1 to 8 the nodes, and the next
    // element begins at row 9.
    for (int32_t k = 0; f.intsts == 1 && k < r.nip[e]; ++k, ++p) {
      out.print("         %-7s ", texts.names(r.state[p]));
      put_six(out, r.sig, p);
      // The point number is the stored locats, not the loop counter as for shells. effsg is
      // printed before yield.
      out.print("%14.4E%14.4E      int. point%3d\n", r.effsg[p], r.yield[p], r.locats[p]);
    }
    for (int32_t k = 0; f.nodsts == 1 && k < r.nqt[e]; ++k, ++p) {
      out.print("         %-7s ", texts.names(r.state[p]));
      put_six(out, r.sig, p);
      out.print("%14.4E%14.4E      node%9d\n", r.effsg[p], r.yield[p], r.locats[p]);
    }
  }
}

// The strain flags are checked against the length of "locatn", apart from the stress rows, so
// stresses may stand while strains fail.
bool read_strain_rows(int handle, const OutputFlags &f, DetailBuffers &r) {
  const int64_t rows = variable_length(handle, "locatn");
  return r.eps.read(handle, kEpsNames, rows) && read_array(handle, "locatn", rows, r.locatn) &&
         rows_fit(r, f.intstn, f.nodstn, r.locatn.size());
}

void strain_rows(Lines &out, const OutputFlags &f, const DetailBuffers &r) {
  // The strain block writes its own title and time, so a state with both kinds of rows has two
  // titled blocks.
  block_title(out, kStrainTitle, TimeLine::spaced, r.time);
  out.print_cold(
      " element  strain       eps-xx      eps-yy      eps"
      "-zz      eps-xy      eps-yz      eps-zx      location\n"
      " num/ipt   state\n");
  size_t q = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mat[e]);
    for (int32_t k = 0; f.intstn == 1 && k < r.nip[e]; ++k, ++q) {
      // The 17 blanks take the place of the state name and its margins in a stress row (9 + 7 +
      // 1), since strain rows have no state.
      out.print("%17s", "");
      put_six(out, r.eps, q);
      out.print("      int. point%3d\n", r.locatn[q]);
    }
    for (int32_t k = 0; f.nodstn == 1 && k < r.nqt[e]; ++k, ++q) {
      out.print("%17s", "");
      put_six(out, r.eps, q);
      out.print("      node%9d\n", r.locatn[q]);
    }
  }
}

}  // namespace

Read eloutdet_solid_read(int handle, int state, const ElementTexts &texts, DetailBuffers &r) {
  // nqt is read here, ahead of the rows, because rows_fit uses it for stresses and strains alike.
  if (!begin_detail_state(handle, "/eloutdet/solid", state, r) ||
      !read_array(handle, "nqt", r.n, r.nqt))
    return Read::failed;
  const OutputFlags &f = *texts.flags;
  return read_detail_rows(
      r, [&] { return read_stress_rows(handle, f, r); },
      [&] { return read_strain_rows(handle, f, r); });
}

void eloutdet_solid_print(Lines &out, const ElementTexts &texts, const DetailBuffers &r) {
  // This heading precedes the choice of rows, so it is also written for a state that has strains
  // only.
  block_title(out, kStressTitle, TimeLine::spaced, r.time);
  out.print_cold(" element  materl\n");
  print_detail_rows(
      r, [&] { stress_rows(out, texts, r); }, [&] { strain_rows(out, *texts.flags, r); });
}

}  // namespace m2t
