// eloutdet_shell.cpp -- the thick shells and shells of the eloutdet file: the stress rows and
// strain rows of the thick shells and shells of one state at integration points and at nodes, as
// the output flags ask. A thick shell has eight node rows; a shell has its node rows after the
// in-plane points of each through-thickness integration point.
#include "translate/families/element_lines.h"
#include "translate/kinds/eloutdet_writers.h"

namespace m2t {
namespace {

// Reads the thick shells or shells of one state into a DetailBuffers record and prints them as
// text rows. Each read function takes the counts per element first, then lets read_detail_rows
// load the stress and strain arrays and check that they are long enough. The print functions walk
// those arrays with one running index and test no bounds, so the row counts of the fit checks and
// the loops of the printers must agree. A print needs a record filled by the matching read under
// the same flags.
constexpr int32_t kThickShellNodes = 8;

// The end of a stress row after the stresses: the last column and the location.
[[gnu::always_inline]] inline void point_stress_end(Lines &out, float last, int32_t k) {
  out.print("%14.4E  int. point%3d\n", last, k);
}
[[gnu::always_inline]] inline void node_stress_end(Lines &out, float last, int32_t node) {
  out.print("%14.4E  node %8d\n", last, node);
}
// A strain row labelled with its integration point, at an in-plane point k or at a node.
[[gnu::always_inline]] inline void point_strain_row(Lines &out, int32_t ipt,
                                                    const Components &eps, size_t q, int32_t k) {
  // The number, the dash and the blanks fill 17 columns, as wide as the "%17s" of the thick
  // shells' node rows, so the six components line up.
  out.print("%4d-            ", ipt);
  put_six(out, eps, q);
  out.print("   int. point%3d\n", k);
}
[[gnu::always_inline]] inline void node_strain_row(Lines &out, int32_t ipt,
                                                   const Components &eps, size_t q, int32_t node) {
  out.print("%4d-            ", ipt);
  put_six(out, eps, q);
  out.print("   node %8d\n", node);
}

// The length of "locats" sets the row count asked of every array here, so one index serves them
// all in the printers. The last column depends on the kind: thick shells pass r.yield, shells
// r.plastic_strain. Reading stops at the first array that fails.
bool read_stresses(int handle, ArrayBuffer<float> &last_column, const char *last_name,
                   DetailBuffers &r) {
  const int64_t rows = variable_length(handle, "locats");
  return read_array(handle, "state", rows, r.state) && r.sig.read(handle, kSigNames, rows) &&
         read_array(handle, last_name, rows, last_column) &&
         read_array(handle, "locats", rows, r.locats);
}

// As for the stresses, but "locatn" gives the row count, so a state may hold different numbers of
// stress and strain rows.
bool read_strains(int handle, DetailBuffers &r) {
  const int64_t rows = variable_length(handle, "locatn");
  return r.eps.read(handle, kEpsNames, rows) && read_array(handle, "locatn", rows, r.locatn);
}

// Rows per element of a thick shell: nip·npl at integration points, eight at nodes.
bool tshell_rows_fit(const DetailBuffers &r, int32_t at_points, int32_t at_nodes, size_t stored) {
  // With nip 2, npl 4 and both flags 1, an element needs 2·4 + 8 = 16 rows. A flag other than 1
  // adds nothing, just as the printers' loops then do not run.
  int64_t rows = 0;
  for (size_t e = 0; e < r.ids.size(); ++e)
    rows += (at_points == 1 ? count_of(r.nip[e]) * count_of(r.npl[e]) : 0) +
            (at_nodes == 1 ? kThickShellNodes : 0);
  // Surplus stored rows are accepted; only too few fail, since the printers would then index past
  // the end.
  return rows <= static_cast<int64_t>(stored);
}

// Rows per element of a shell: per integration point, npl at in-plane points and nqt at nodes.
bool shell_rows_fit(const DetailBuffers &r, int32_t at_points, int32_t at_nodes, size_t stored) {
  // The node rows are multiplied by nip too, unlike those of a thick shell: nip 3, npl 4 and nqt 4
  // with both flags 1 give 3·(4 + 4) = 24 rows.
  int64_t rows = 0;
  for (size_t e = 0; e < r.ids.size(); ++e)
    rows += count_of(r.nip[e]) *
            ((at_points == 1 ? count_of(r.npl[e]) : 0) + (at_nodes == 1 ? count_of(r.nqt[e]) : 0));
  return rows <= static_cast<int64_t>(stored);
}

void tshell_stresses(Lines &out, const ElementTexts &texts, const DetailBuffers &r) {
  const OutputFlags &f = *texts.flags;
  out.print_cold(
      " num/ipt  stress       sig-xx      sig-yy      sig"
      "-zz      sig-xy      sig-yz      sig-zx         "
      "yield      location\n           state                    "
      "%48s"
      "           function\n",
      "");
  // p runs on across elements and advances only with a printed row, so the arrays are taken to
  // hold just the rows the flags ask, packed in print order.
  size_t p = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    out.print("%8d-%5d\n", r.ids[e], r.mat[e]);
    // The test on npl skips all passes over the layers when an element has no in-plane points.
    for (int32_t j = 1; f.intsts == 1 && r.npl[e] > 0 && j <= r.nip[e]; ++j)
      for (int32_t k = 1; k <= r.npl[e]; ++k, ++p) {
        out.print("      %d  %-7s ", j, texts.names(r.state[p]));
        put_six(out, r.sig, p);
        // The location printed here is the loop's k; the stored locats is used for node rows only.
        point_stress_end(out, r.yield[p], k);
      }
    // Node rows follow all the integration points of the element. With nip 2 and npl 4, rows 0 to
    // 7 are points, 8 to 15 are nodes, and the next element starts at 16.
    for (int32_t k = 0; f.nodsts == 1 && k < kThickShellNodes; ++k, ++p) {
      out.print("         %-7s ", texts.names(r.state[p]));
      put_six(out, r.sig, p);
      node_stress_end(out, r.yield[p], r.locats[p]);
    }
  }
}

void tshell_strains(Lines &out, const OutputFlags &f, const DetailBuffers &r) {
  // The text ends in a blank after its last newline, and that blank stands before the first
  // element's number.
  out.print_cold(
      "\n num/ipt  strain"
      "      eps-xx      eps-yy      eps"
      "-zz      eps-xy      eps-yz      eps-zx      location                      \n\n ");
  // The strain rows have their own index, because intstn and nodstn may ask for other rows than
  // the stress flags did.
  size_t q = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    out.print("%8d-%5d\n", r.ids[e], r.mat[e]);
    for (int32_t j = 1; f.intstn == 1 && r.npl[e] > 0 && j <= r.nip[e]; ++j)
      for (int32_t k = 1; k <= r.npl[e]; ++k, ++q) point_strain_row(out, j, r.eps, q, k);
    // These rows belong to no single layer, so blanks replace the layer number that
    // node_strain_row would print.
    for (int32_t k = 0; f.nodstn == 1 && k < kThickShellNodes; ++k, ++q) {
      out.print("%17s", "");
      put_six(out, r.eps, q);
      out.print("   node %8d\n", r.locatn[q]);
    }
  }
}

void shell_stresses(Lines &out, const ElementTexts &texts, const DetailBuffers &r) {
  const OutputFlags &f = *texts.flags;
  out.print_cold(
      " ipt-shl  stress       sig-xx      sig-yy      sig"
      "-zz      sig-xy      sig-yz      sig-zx       plastic      location\n"
      "           state                                  "
      "                                               strain \n");
  size_t p = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mat[e]);
    // False when neither loop below could print a row, which saves walking nip layers for nothing.
    const bool rows = (f.intsts == 1 && r.npl[e] > 0) || (f.nodsts == 1 && r.nqt[e] > 0);
    // Points and nodes alternate layer by layer. With nip 2, npl 1 and nqt 4, row 0 is the point
    // of the first layer, 1 to 4 its nodes, 5 the point of the second layer and 6 to 9 its nodes.
    // Printing all points first would pair values with the wrong labels.
    for (int32_t ipt = 1; rows && ipt <= r.nip[e]; ++ipt) {
      for (int32_t k = 1; f.intsts == 1 && k <= r.npl[e]; ++k, ++p) {
        out.print("%4d-%3d %-7s ", ipt, r.iop[e], texts.names(r.state[p]));
        put_six(out, r.sig, p);
        point_stress_end(out, r.plastic_strain[p], k);
      }
      for (int32_t k = 0; f.nodsts == 1 && k < r.nqt[e]; ++k, ++p) {
        out.print("%4d-%3d %-7s ", ipt, r.iop[e], texts.names(r.state[p]));
        put_six(out, r.sig, p);
        node_stress_end(out, r.plastic_strain[p], r.locats[p]);
      }
    }
  }
}

void shell_strains(Lines &out, const OutputFlags &f, const DetailBuffers &r) {
  out.print_cold(
      "\n ipt-shl  strain       eps-xx      eps-yy      eps"
      "-zz      eps-xy      eps-yz      eps-zx        location          \n");
  blank_strain_line(out);
  size_t q = 0;
  for (size_t e = 0; e < r.ids.size(); ++e) {
    element_line(out, r.ids[e], r.mat[e]);
    const bool rows = (f.intstn == 1 && r.npl[e] > 0) || (f.nodstn == 1 && r.nqt[e] > 0);
    // The nesting is that of shell_stresses and must stay so, as shell_rows_fit counts both with
    // the same formula.
    for (int32_t ipt = 1; rows && ipt <= r.nip[e]; ++ipt) {
      for (int32_t k = 1; f.intstn == 1 && k <= r.npl[e]; ++k, ++q)
        point_strain_row(out, ipt, r.eps, q, k);
      for (int32_t k = 0; f.nodstn == 1 && k < r.nqt[e]; ++k, ++q)
        node_strain_row(out, ipt, r.eps, q, r.locatn[q]);
    }
  }
}

// The rows' variables, and whether they hold the rows the flags ask.
bool read_tshell_stresses(int handle, const OutputFlags &f, DetailBuffers &r) {
  // The fit check comes last because it takes the size of r.locats, which read_stresses has to
  // fill first.
  return read_stresses(handle, r.yield, "yield", r) &&
         tshell_rows_fit(r, f.intsts, f.nodsts, r.locats.size());
}
bool read_tshell_strains(int handle, const OutputFlags &f, DetailBuffers &r) {
  return read_strains(handle, r) && tshell_rows_fit(r, f.intstn, f.nodstn, r.locatn.size());
}
bool read_shell_stresses(int handle, const OutputFlags &f, DetailBuffers &r) {
  return read_stresses(handle, r.plastic_strain, "plastic_strain", r) &&
         shell_rows_fit(r, f.intsts, f.nodsts, r.locats.size());
}
bool read_shell_strains(int handle, const OutputFlags &f, DetailBuffers &r) {
  return read_strains(handle, r) && shell_rows_fit(r, f.intstn, f.nodstn, r.locatn.size());
}

}  // namespace

Read eloutdet_tshell_read(int handle, int state, const ElementTexts &texts, DetailBuffers &r) {
  // begin_detail_state has to run first: it enters the state and sets r.n, the length npl is read
  // with.
  if (!begin_detail_state(handle, "/eloutdet/thickshell", state, r) ||
      !read_array(handle, "npl", r.n, r.npl))
    return Read::failed;
  const OutputFlags &f = *texts.flags;
  // From here a failure gives Read::partial instead of failed. The lambdas capture by reference,
  // which holds because read_detail_rows calls them before it returns.
  return read_detail_rows(
      r, [&] { return read_tshell_stresses(handle, f, r); },
      [&] { return read_tshell_strains(handle, f, r); });
}

void eloutdet_tshell_print(Lines &out, const ElementTexts &texts, const DetailBuffers &r) {
  // The title and the column line are written even when no rows were read, so a partial state
  // still shows its heading.
  block_title(out, kStressTitle, TimeLine::spaced, r.time);
  out.print_cold(" element  materl\n");
  print_detail_rows(
      r, [&] { tshell_stresses(out, texts, r); }, [&] { tshell_strains(out, *texts.flags, r); });
}

Read eloutdet_shell_read(int handle, int state, const ElementTexts &texts, DetailBuffers &r) {
  // The shell needs iop for its stress row labels, and npl and nqt for its row count; all three
  // must be read before shell_rows_fit or the printers use them.
  if (!begin_detail_state(handle, "/eloutdet/shell", state, r) ||
      !read_array(handle, "iop", r.n, r.iop) || !read_array(handle, "npl", r.n, r.npl) ||
      !read_array(handle, "nqt", r.n, r.nqt))
    return Read::failed;
  const OutputFlags &f = *texts.flags;
  return read_detail_rows(
      r, [&] { return read_shell_stresses(handle, f, r); },
      [&] { return read_shell_strains(handle, f, r); });
}

void eloutdet_shell_print(Lines &out, const ElementTexts &texts, const DetailBuffers &r) {
  block_title(out, kStressTitle, TimeLine::spaced, r.time);
  shell_material_line(out, texts.system);
  print_detail_rows(
      r, [&] { shell_stresses(out, texts, r); }, [&] { shell_strains(out, *texts.flags, r); });
}

}  // namespace m2t
