// eloutdet_test.cpp -- translate_eloutdet: the eloutdet file of databases with solids, thick
// shells and shells (rows at integration points and at nodes as the output flags ask) and nodal
// averages; the interleaving of the kinds, the shared flags and the end of a kind at its first
// missing or short variable.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/kinds/elout_test_fixture.h"
#include "translate/translators.h"

namespace {

using namespace elouttest;
using testdb::chars;
using testdb::ints;
using testdb::reals;

struct Flags {
  int intsts, nodsts, intstn, nodstn;
};
Dir flagged_metadata(std::vector<Entry> &e, const std::string &dir, const std::string &title,
                     int legend_id, const std::string &legend, std::optional<Flags> flags) {
  Dir meta = metadata(e, dir, title, legend_id, legend, "elastic,plastic");
  if (flags)
    meta.add("intsts", ints({flags->intsts}))
        .add("nodsts", ints({flags->nodsts}))
        .add("intstn", ints({flags->intstn}))
        .add("nodstn", ints({flags->nodstn}));
  return meta;
}

// A solid element of two integration points and two nodes, with the stress rows and strain rows
// the flags ask for: at the points elastic then plastic (values +, -), locations 1 and 2; at the
// nodes the same with locations 101 and 102. The parts of its text:
struct SolidText {
  std::string head;     // stress title, time line, " element  materl"
  std::string stress;   // the stress header and rows, as the flags ask
  std::string strain;   // the strain block, as the flags ask
};
SolidText solid(std::vector<Entry> &e, int n, const std::string &time, Flags f) {
  Dir s = state(e, "/eloutdet/solid", n, n == 1 ? 0.5f : 1.0f, 10 * n);
  s.add("ids", ints({11})).add("mat", ints({7})).add("nip", ints({2})).add("nqt", ints({2}));
  // The rows are stored as they are printed: only those the flags ask for.
  std::vector<int32_t> codes, locats, locatn;
  std::vector<float> sig, eps;
  const int32_t location[] = {1, 2, 101, 102};
  for (int r = 0; r < 4; ++r) {
    const float sign = r % 2 == 0 ? 1.0f : -1.0f;
    if (r < 2 ? f.intsts == 1 : f.nodsts == 1)
      codes.push_back(1 + r % 2), locats.push_back(location[r]), sig.push_back(sign);
    if (r < 2 ? f.intstn == 1 : f.nodstn == 1) locatn.push_back(location[r]), eps.push_back(sign);
  }
  s.add("state", ints(codes)).add("locats", ints(locats));
  s.add("yield", reals(std::vector<float>(codes.size(), 7)));
  s.add("effsg", reals(std::vector<float>(codes.size(), 8)));
  tensor(s, "sig_", sig);
  tensor(s, "eps_", eps);
  s.add("locatn", ints(locatn));

  SolidText t;
  t.head = kStressTitle + time + " element  materl\n";
  t.stress =
      "     ipt  stress       sig-xx      sig-yy      sig"
      "-zz      sig-xy      sig-yz      sig-zx           "
      "            yield      location\n           state                    " +
      std::string(62, ' ') + "effsg      function\n      11-      7\n";
  if (f.intsts == 1)
    t.stress +=
        "         elastic " + kPlusSix + "    8.0000E+00    7.0000E+00      int. point  1\n" +
        "         plastic " + kMinusSix + "    8.0000E+00    7.0000E+00      int. point  2\n";
  if (f.nodsts == 1)
    t.stress +=
        "         elastic " + kPlusSix + "    8.0000E+00    7.0000E+00      node      101\n" +
        "         plastic " + kMinusSix + "    8.0000E+00    7.0000E+00      node      102\n";
  const std::string blanks(17, ' ');
  t.strain = kStrainTitle + time +
             " element  strain       eps-xx      eps-yy      eps"
             "-zz      eps-xy      eps-yz      eps-zx      location\n"
             " num/ipt   state\n"
             "      11-      7\n";
  // The strain rows of the points, then of the nodes.
  const char *where[] = {"      int. point  1\n", "      int. point  2\n", "      node      101\n",
                         "      node      102\n"};
  for (int r = 0; r < 4; ++r)
    if (r < 2 ? f.intstn == 1 : f.nodstn == 1)
      t.strain += blanks + (r % 2 == 0 ? kPlusSix : kMinusSix) + where[r];
  return t;
}

// Two nodes: the first on both surfaces (factor 1), the second mid-surface (factor 0).
struct NodavgText {
  std::string stress_head;  // title, time line, " node (global)"
  std::string stress;       // header and node lines
  std::string strain_head;  // title, time line, " node (global)"
  std::string strain;       // header and node lines
};
NodavgText nodavg(std::vector<Entry> &e, int n, const std::string &close_time) {
  Dir s = state(e, "/eloutdet/nodavg", n, n == 1 ? 0.5f : 1.0f, 10 * n);
  s.add("ids", ints({101, 102})).add("factor", reals({1, 0}));
  tensor(s, "lower_sig_", {1, -1});
  tensor(s, "upper_sig_", {-1, 1});
  s.add("lower_yield", reals({0.5f, 0.25f})).add("upper_yield", reals({0.125f, 0}));
  tensor(s, "lower_eps_", {1, -1});
  tensor(s, "upper_eps_", {-1, 1});
  NodavgText t;
  t.stress_head = "\n\n\n n o d a l  s t r e s s   c a l c u l a t i o n s" + close_time +
                  " node (global)\n";
  t.stress =
      "          stress       sig-xx      sig-yy      sig"
      "-zz      sig-xy      sig-yz      sig-zx       plastic\n" +
      std::string(50, ' ') + "                                               strain \n" +
      "     101-\n lower surface   " + kPlusSix + "  5.0000E-01\n upper surface   " + kMinusSix +
      "  1.2500E-01\n     102-\n mid.  surface   " + kMinusSix + "  2.5000E-01\n";
  t.strain_head = "\n\n\n n o d a l  s t r a i n   c a l c u l a t i o n s" + close_time +
                  " node (global)\n";
  t.strain = "          strain       eps-xx      eps-yy      eps"
             "-zz      eps-xy      eps-yz      eps-zx       \n"
             "     101-\n lower surface   " + kPlusSix + "\n upper surface   " + kMinusSix +
             "\n     102-\n mid.  surface   " + kMinusSix + "\n";
  return t;
}

constexpr Flags kAll = {1, 1, 1, 1};

class Eloutdet : public elouttest::Conversion {
 protected:
  std::string convert(const std::vector<Entry> &entries) {
    return Conversion::convert(m2t::translate_eloutdet, "eloutdet", entries);
  }
  std::string messages(int states) const {
    return run_.messages("Extracting ELOUTDET data", "eloutdet", states);
  }
};

TEST_F(Eloutdet, SolidsAndNodalAveragesStateByState) {
  // The title comes from the nodal averages (the last kind); both legends in one block.
  std::vector<Entry> e;
  flagged_metadata(e, "/eloutdet/solid", "solid run", 1, "walls", kAll);
  metadata(e, "/eloutdet/nodavg", "nodal run", 2, "skin");
  const SolidText s1 = solid(e, 1, kTime10, kAll), s2 = solid(e, 2, kTime20, kAll);
  const NodavgText n1 = nodavg(e, 1, kCloseTime10), n2 = nodavg(e, 2, kCloseTime20);
  EXPECT_EQ(convert(e), title_lines("nodal run") +
                            legend_block("        1     walls\n        2     skin\n") +
                            s1.head + s1.stress + s1.strain +
                            n1.stress_head + n1.stress + n1.strain_head + n1.strain +
                            s2.head + s2.stress + s2.strain +
                            n2.stress_head + n2.stress + n2.strain_head + n2.strain);
  EXPECT_EQ(run_.console(), messages(2));
}

TEST_F(Eloutdet, OutputFlagsChooseTheRows) {
  const std::optional<Flags> cases[] = {
      Flags{1, 0, 1, 0}, Flags{0, 1, 0, 1}, Flags{0, 0, 0, 0}, Flags{2, 1, 1, 2},
      std::nullopt,  // no flags in the metadata: no rows
  };
  for (const std::optional<Flags> &flags : cases) {
    const Flags f = flags.value_or(Flags{0, 0, 0, 0});
    SCOPED_TRACE(std::to_string(f.intsts) + std::to_string(f.nodsts) + std::to_string(f.intstn) +
                 std::to_string(f.nodstn) + (flags ? "" : " absent"));
    std::vector<Entry> e;
    flagged_metadata(e, "/eloutdet/solid", "solid run", 1, "walls", flags);
    const SolidText s = solid(e, 1, kTime10, f);
    EXPECT_EQ(convert(e), title_lines("solid run") + legend_block("        1     walls\n") +
                              s.head + s.stress + s.strain);
  }
}

TEST_F(Eloutdet, ASolidStateWithoutStressesHasItsHeadLinesOnly) {
  std::vector<Entry> all;
  flagged_metadata(all, "/eloutdet/solid", "solid run", 1, "walls", kAll);
  const SolidText s = solid(all, 1, kTime10, kAll);
  std::vector<Entry> e;
  for (const Entry &entry : all)
    if (!entry.path.ends_with("/sig_xx")) e.push_back(entry);
  EXPECT_EQ(convert(e), title_lines("solid run") + legend_block("        1     walls\n") + s.head +
                            s.strain);
}

TEST_F(Eloutdet, ThickShellFlagsReplaceTheSolidFlags) {
  // The thick shell's metadata is read after the solid's: its flags (node rows only) hold for
  // the solids too. The thick shells have no state.
  std::vector<Entry> e;
  flagged_metadata(e, "/eloutdet/solid", "solid run", 1, "walls", Flags{1, 0, 1, 0});
  flagged_metadata(e, "/eloutdet/thickshell", "thick run", 2, "core", Flags{0, 1, 0, 1});
  const SolidText s = solid(e, 1, kTime10, Flags{0, 1, 0, 1});
  EXPECT_EQ(convert(e), title_lines("thick run") +
                            legend_block("        1     walls\n        2     core\n") + s.head +
                            s.stress + s.strain);
  EXPECT_EQ(run_.console(), messages(1));
}

TEST_F(Eloutdet, ThickShellRows) {
  // One element of one integration point with two in-plane points. Stress rows: two at the
  // in-plane points (elastic) and always eight at the nodes (plastic, locations 1 to 8); strain
  // rows likewise (locations 91, 92 at the points, which print the in-plane number instead).
  const Flags cases[] = {{0, 1, 1, 1}, {1, 0, 0, 1}, {1, 1, 1, 0}};
  for (const Flags &f : cases) {
    SCOPED_TRACE(std::to_string(f.intsts) + std::to_string(f.nodsts) + std::to_string(f.intstn) +
                 std::to_string(f.nodstn));
    std::vector<Entry> e;
    flagged_metadata(e, "/eloutdet/thickshell", "thick run", 5, "core", f);
    Dir s = state(e, "/eloutdet/thickshell", 1, 0.5f, 10);
    s.add("ids", ints({21})).add("mat", ints({3})).add("nip", ints({1})).add("npl", ints({2}));
    std::vector<int32_t> codes, locations;
    std::vector<float> stresses, strains;
    if (f.intsts == 1) codes = {1, 1}, locations = {91, 92}, stresses = {1, 1};
    if (f.nodsts == 1)
      for (int i = 1; i <= 8; ++i)
        codes.push_back(2), locations.push_back(i), stresses.push_back(-1);
    s.add("state", ints(codes)).add("locats", ints(locations));
    s.add("yield", reals(std::vector<float>(codes.size(), 9)));
    tensor(s, "sig_", stresses);
    locations.clear();
    if (f.intstn == 1) locations = {91, 92}, strains = {-1, -1};
    if (f.nodstn == 1)
      for (int i = 1; i <= 8; ++i) locations.push_back(i), strains.push_back(1);
    tensor(s, "eps_", strains);
    s.add("locatn", ints(locations));

    std::string expected =
        title_lines("thick run") + legend_block("        5     core\n") + kStressTitle +
        kTime10 + " element  materl\n" +
        " num/ipt  stress       sig-xx      sig-yy      sig"
        "-zz      sig-xy      sig-yz      sig-zx         "
        "yield      location\n           state                    " + std::string(48, ' ') +
        "           function\n"
        "      21-    3\n";
    if (f.intsts == 1)
      expected += "      1  elastic " + kPlusSix + "    9.0000E+00  int. point  1\n" +
                  "      1  elastic " + kPlusSix + "    9.0000E+00  int. point  2\n";
    if (f.nodsts == 1)
      for (int i = 1; i <= 8; ++i)
        expected += "         plastic " + kMinusSix + "    9.0000E+00  node        " +
                    std::to_string(i) + "\n";
    expected +=
        "\n num/ipt  strain      eps-xx      eps-yy      eps"
        "-zz      eps-xy      eps-yz      eps-zx      location                      \n\n "
        "      21-    3\n";
    if (f.intstn == 1)
      expected += "   1-            " + kMinusSix + "   int. point  1\n" +
                  "   1-            " + kMinusSix + "   int. point  2\n";
    if (f.nodstn == 1)
      for (int i = 1; i <= 8; ++i)
        expected += std::string(17, ' ') + kPlusSix + "   node        " + std::to_string(i) + "\n";
    EXPECT_EQ(convert(e), expected);
  }
}

TEST_F(Eloutdet, ShellNodeRowsFollowEachIntegrationPoint) {
  // Two integration points, one in-plane point each, two nodes (201, 202): per integration
  // point one row at the point and two at the nodes.
  std::vector<Entry> e;
  flagged_metadata(e, "/eloutdet/shell", "shell run", 4, "skin", kAll)
      .add("system", chars("local "));
  Dir s = state(e, "/eloutdet/shell", 1, 0.5f, 10);
  s.add("ids", ints({31})).add("mat", ints({4})).add("nip", ints({2})).add("iop", ints({5}));
  s.add("npl", ints({1})).add("nqt", ints({2}));
  s.add("state", ints({1, 1, 1, 2, 2, 2}));
  s.add("plastic_strain", reals({0.5f, 0.5f, 0.5f, 0, 0, 0}));
  s.add("locats", ints({0, 201, 202, 0, 201, 202}));
  tensor(s, "sig_", {1, 1, 1, -1, -1, -1});
  tensor(s, "eps_", {-1, -1, -1, 1, 1, 1});
  s.add("locatn", ints({0, 201, 202, 0, 201, 202}));
  const std::string expected =
      title_lines("shell run") + legend_block("        4     skin\n") + kStressTitle + kTime10 +
      " element  materl(local) \n"
      " ipt-shl  stress       sig-xx      sig-yy      sig"
      "-zz      sig-xy      sig-yz      sig-zx       plastic      location\n"
      "           state                                  "
      "                                               strain \n"
      "      31-      4\n"
      "   1-  5 elastic " + kPlusSix + "    5.0000E-01  int. point  1\n" +
      "   1-  5 elastic " + kPlusSix + "    5.0000E-01  node      201\n" +
      "   1-  5 elastic " + kPlusSix + "    5.0000E-01  node      202\n" +
      "   2-  5 plastic " + kMinusSix + "    0.0000E+00  int. point  1\n" +
      "   2-  5 plastic " + kMinusSix + "    0.0000E+00  node      201\n" +
      "   2-  5 plastic " + kMinusSix + "    0.0000E+00  node      202\n" +
      "\n ipt-shl  strain       eps-xx      eps-yy      eps"
      "-zz      eps-xy      eps-yz      eps-zx        location          \n" +
      std::string(117, ' ') + "\n" +
      "      31-      4\n"
      "   1-            " + kMinusSix + "   int. point  1\n" +
      "   1-            " + kMinusSix + "   node      201\n" +
      "   1-            " + kMinusSix + "   node      202\n" +
      "   2-            " + kPlusSix + "   int. point  1\n" +
      "   2-            " + kPlusSix + "   node      201\n" +
      "   2-            " + kPlusSix + "   node      202\n";
  EXPECT_EQ(convert(e), expected);
  EXPECT_EQ(run_.console(), messages(1));
}

TEST_F(Eloutdet, OnlyNodalAverages) {
  std::vector<Entry> e;
  metadata(e, "/eloutdet/nodavg", "nodal run", 2, "skin");
  const NodavgText n1 = nodavg(e, 1, kCloseTime10);
  EXPECT_EQ(convert(e), title_lines("nodal run") + legend_block("        2     skin\n") +
                            n1.stress_head + n1.stress + n1.strain_head + n1.strain);
  EXPECT_EQ(run_.console(), messages(1));
}

TEST_F(Eloutdet, AKindWithoutMetadataIsWrittenWithEmptyTexts) {
  // Nodal averages without a metadata directory: their blocks are written after the solids'.
  // They are the last kind, so they give the title lines, which are empty rather than the
  // solids'; their legend call adds no row and closes the block.
  std::vector<Entry> e;
  flagged_metadata(e, "/eloutdet/solid", "solid run", 1, "walls", kAll);
  const SolidText s1 = solid(e, 1, kTime10, kAll);
  const NodavgText n1 = nodavg(e, 1, kCloseTime10);
  EXPECT_EQ(convert(e), " \n                         zorvane (version )     date \n" +
                            legend_block("        1     walls\n") + s1.head + s1.stress +
                            s1.strain + n1.stress_head + n1.stress + n1.strain_head + n1.strain);
  EXPECT_EQ(run_.console(), messages(1));
}

TEST_F(Eloutdet, AMissingOrShortVariableStopsItsKind) {
  // Solids and nodal averages in two states; state 2 of one kind is damaged: a variable is left
  // out, or ("shortened") every array of the stress rows holds one row fewer than the flags and
  // the element's counts call for.
  enum class Kept { nothing, head, stresses };  // of the damaged state
  struct Case {
    const char *kind_dir;
    const char *variable;
    Kept kept;
  };
  const Case cases[] = {
      {"/eloutdet/solid", "time", Kept::nothing},
      {"/eloutdet/solid", "nqt", Kept::nothing},
      {"/eloutdet/solid", "state", Kept::head},
      {"/eloutdet/solid", "effsg", Kept::head},
      {"/eloutdet/solid", "locats", Kept::head},
      {"/eloutdet/solid", "shortened", Kept::head},
      {"/eloutdet/solid", "eps_zx", Kept::stresses},
      {"/eloutdet/solid", "locatn", Kept::stresses},
      {"/eloutdet/nodavg", "factor", Kept::nothing},
      {"/eloutdet/nodavg", "upper_yield", Kept::head},
      {"/eloutdet/nodavg", "upper_eps_yz", Kept::stresses},
  };
  const char *row_arrays[] = {"/state", "/sig_xx", "/sig_yy", "/sig_zz", "/sig_xy",
                              "/sig_yz", "/sig_zx", "/yield",  "/effsg",  "/locats"};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.kind_dir) + " " + c.variable);
    std::vector<Entry> e;
    flagged_metadata(e, "/eloutdet/solid", "solid run", 1, "walls", kAll);
    metadata(e, "/eloutdet/nodavg", "nodal run", 2, "skin");
    std::vector<Entry> s;
    const SolidText s1 = solid(s, 1, kTime10, kAll), s2 = solid(s, 2, kTime20, kAll);
    const NodavgText n1 = nodavg(s, 1, kCloseTime10), n2 = nodavg(s, 2, kCloseTime20);
    for (Entry &entry : s) {
      const bool in_damaged = entry.path.starts_with(std::string(c.kind_dir) + "/d000002/");
      if (in_damaged && entry.path.ends_with(std::string("/") + c.variable)) continue;
      if (in_damaged && c.variable == std::string("shortened"))
        for (const char *name : row_arrays)
          if (entry.path.ends_with(name)) entry.value.bytes.resize(entry.value.bytes.size() - 4);
      e.push_back(entry);
    }
    std::string expected = title_lines("nodal run") +
                           legend_block("        1     walls\n        2     skin\n") +
                           s1.head + s1.stress + s1.strain +
                           n1.stress_head + n1.stress + n1.strain_head + n1.strain;
    if (c.kind_dir == std::string("/eloutdet/solid")) {
      if (c.kept != Kept::nothing) expected += s2.head;
      if (c.kept == Kept::stresses) expected += s2.stress;
      expected += n2.stress_head + n2.stress + n2.strain_head + n2.strain;
    } else {
      expected += s2.head + s2.stress + s2.strain;
      if (c.kept != Kept::nothing) expected += n2.stress_head;
      if (c.kept == Kept::stresses) expected += n2.stress + n2.strain_head;
    }
    EXPECT_EQ(convert(e), expected);
    EXPECT_EQ(run_.console(), messages(2));
  }
}

}  // namespace
