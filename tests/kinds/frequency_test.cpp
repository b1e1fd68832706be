// frequency_test.cpp -- the frequency-domain files: nodout_psd, nodout_ssd, nodout_spcm,
// elout_ssd, elout_psd and elout_spcm. Their frequency states are found by number up to the
// metadata's count; a state that cannot be read in full (or whose directory is missing) ends the
// file; the element files write their kinds one after the other in every state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using Entries = std::vector<Entry>;
using testdb::append;

// Number texts of the result lines.
std::string e12(float v) {
  // At least twelve columns with four decimals: 13 gives two blanks and 1.3000E+01. A minus sign
  // takes one of the blanks, so columns stay aligned for negative angles and accelerations.
  char text[32];
  std::snprintf(text, sizeof text, "%12.4E", static_cast<double>(v));
  return text;
}
// One decimal more than e12, in the same twelve columns: 1 gives one blank and 1.00000E+00. The
// expected texts use it for the number in the frequency heading lines, never for table values.
std::string frequency_text(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%12.5E", static_cast<double>(v));
  return text;
}
// Right-aligned in ten columns; the dash that follows an id in the files is added by the callers.
std::string id10(int id) {
  char text[32];
  std::snprintf(text, sizeof text, "%10d", id);
  return text;
}

// count values of r from `from` on, twelve columns each, with `gap` between two.
std::string values(const std::vector<float> &r, size_t from, size_t count,
                   const std::string &gap = " ") {
  // The gap goes between values only, so whatever stands before the first value belongs to the
  // caller's label. Nothing checks the range: r must hold at least from + count values.
  std::string text;
  for (size_t i = 0; i < count; ++i) text += (i ? gap : "") + e12(r[from + i]);
  return text;
}

// n values first, first + 1, ...
std::vector<float> sequence(size_t n, float first) {
  // Consecutive numbers make each value tell its own position in the record, so a wrong offset or
  // stride shows up in the compared text. The whole numbers used here stay below 100000 and
  // therefore remain distinct in the five digits that e12 prints.
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = first + static_cast<float>(i);
  return v;
}
// Takes a copy, so the caller's vector keeps its signs.
std::vector<float> negated(std::vector<float> v) {
  for (float &x : v) x = -x;
  return v;
}

// Must agree with what testdb::title_entries stores for the title "freq test". Every expected text
// of a written file begins with it.
const std::string kTitle =
    " freq test\n"
    "                         zorvane (version R7)     date 2024-02-29\n";
// The legend of title_entries: one part.
const std::string kLegend =
    "\n{BEGIN LEGEND}\n"
    " Entity #        Title\n"
    "        7     bracket\n"
    "{END LEGEND}\n\n";

// The title variables and a one-row legend in metadata directory dir.
Entries title_entries(const std::string &dir) {
  // The qualification is needed: inside this function the unqualified name finds only the
  // one-parameter function being defined.
  Entries entries = testdb::title_entries(dir, "freq test");
  // One id and one title text; kLegend is the printed form of exactly this pair, so the two have
  // to change together.
  entries += {{dir + "/legend_ids", testdb::ints({7})},
              {dir + "/legend", testdb::chars("bracket")}};
  return entries;
}

// The state number is padded with zeros to six digits: state 2 of /nodout_psd is
// /nodout_psd/d000002. The tests that damage a state spell such paths out by hand and depend on
// this form.
std::string state_dir(const std::string &kind_dir, int s) {
  char name[32];
  std::snprintf(name, sizeof name, "/d%6.6d", s);
  return kind_dir + name;
}

// Shared by all tests below. GoogleTest builds a new object for each test, so nothing carries over
// between tests; within one test convert() may be called repeatedly, each time with a fresh set of
// entries.
class Frequency : public ::testing::Test {
 protected:
  // Converts the entries with translator (which must return 0) after removing the output of
  // earlier conversions, and returns the file's text (empty when none was written).
  std::string convert(void (*translator)(m2t::Run &, int), const std::string &file, const Entries &entries,
                      const testdb::WriteOptions &options = {}) {
    // Has to come before the conversion: a translator that writes no file would otherwise leave
    // the previous case's text to be found, and the tests that expect an empty result run several
    // cases in a loop.
    run_.clear();
    return run_.convert(translator, file, entries, options);
  }

  // Tests ask it for console(), exists() and database() after convert(); the expected console text
  // is always that of the latest conversion alone.
  testdb::KindRun run_;
};

// ---------------------------------------------------------------------------------------------
// Nodal files

const std::string kNodeHeads =
    " nodal point      x-disp      y-disp      z-disp       "
    "x-vel       y-vel       z-vel      x-accl      y-accl      "
    "z-accl\n";
// Second heading of the two psd files, written once after the legend and before the first state.
// It is there even when no state follows.
const std::string kRandomVibration = " R a n d o m   V i b r a t i o n\n\n";
// The same place in the two ssd files.
const std::string kSteadyState = " S t e a d y   S t a t e   D y n a m i c s\n\n";
// The same place in the two spcm files. Only two blanks separate the words here, against three in
// the other two headings; the comparison is exact, so keep them.
const std::string kResponseSpectrum = " R e s p o n s e  S p e c t r u m\n\n";

// /nodout_psd with nodes 10 and 20, nfreq_psd frequencies and `states` states: displacements of
// state s start at 10·s, velocities at 10·s + 100, accelerations at 10·s + 200.
Entries psd_nodes(int nfreq, int states) {
  // The count in the metadata and the number of state directories are separate parameters, so a
  // test can make them disagree.
  Entries entries = title_entries("/nodout_psd/metadata");
  append(entries, {{"/nodout_psd/metadata/n_node", testdb::ints({2})},
                   {"/nodout_psd/metadata/nfreq_psd", testdb::ints({nfreq})},
                   {"/nodout_psd/metadata/uid", testdb::ints({10, 20})}});
  for (int s = 1; s <= states; ++s) {
    const std::string dir = state_dir("/nodout_psd", s);
    // Six values per record and bases a hundred apart keep the records distinct: state 1 has
    // displacements 10 to 15, velocities 110 to 115 and accelerations 210 to 215, and state 2
    // starts at 20, 120 and 220.
    const float base = 10.0f * static_cast<float>(s);
    append(entries, {{dir + "/frequency", testdb::reals({2.5f * static_cast<float>(s)})},
                     {dir + "/displacement", testdb::reals(sequence(6, base))},
                     {dir + "/velocity", testdb::reals(sequence(6, base + 100))},
                     {dir + "/acceleration", testdb::reals(sequence(6, base + 200))}});
  }
  return entries;
}

// The expected text of one state of psd_nodes, rebuilt from the same bases. Node k takes the three
// values from 3·k on in each of the three records, so node 20 in state 1 prints 13 to 15, 113 to
// 115 and 213 to 215.
std::string psd_state(int s) {
  const float base = 10.0f * static_cast<float>(s);
  const std::vector<float> d = sequence(6, base), v = sequence(6, base + 100),
                           a = sequence(6, base + 200);
  // The frequency 2.5·s and the bases repeat the formulas of psd_nodes; a change there has to be
  // made here as well. The empty gap below is deliberate, as nodal values follow each other with
  // nothing but their own padding between them.
  std::string text =
      "\n nodal print out for frequency = " + frequency_text(2.5f * static_cast<float>(s)) +
      "\n\n" + kNodeHeads;
  for (size_t k = 0; k < 2; ++k)
    text += id10(k ? 20 : 10) + "- " + values(d, 3 * k, 3, "") + values(v, 3 * k, 3, "") +
            values(a, 3 * k, 3, "") + "\n";
  return text;
}

TEST_F(Frequency, NodoutPsdWritesOneBlockPerFrequency) {
  const std::string text = convert(m2t::translate_nodout_psd, "nodout_psd", psd_nodes(2, 2));
  EXPECT_EQ(text, kTitle + kLegend + kRandomVibration + psd_state(1) + psd_state(2));
  // The last argument is the number of states written in full, which the closing console message
  // reports.
  EXPECT_EQ(run_.console(), run_.messages("Extracting NODOUT_PSD data", "nodout_psd", 2));
  // A node line: the id in ten columns, a dash and a blank, nine values of twelve columns.
  EXPECT_NE(text.find("        20-   1.3000E+01  1.4000E+01  1.5000E+01  1.1300E+02  1.1400E+02"
                      "  1.1500E+02  2.1300E+02  2.1400E+02  2.1500E+02\n"),
            std::string::npos);
}

TEST_F(Frequency, NodoutSsdPrintsRecordsInColumnOrderUpToTheCount) {
  // Three states, nfreq_ssd 2: the third is not written.
  Entries entries = title_entries("/nodout_ssd/metadata");
  append(entries, {{"/nodout_ssd/metadata/n_node", testdb::ints({2})},
                   {"/nodout_ssd/metadata/nfreq_ssd", testdb::ints({2})},
                   {"/nodout_ssd/metadata/uid", testdb::ints({10, 20})}});
  // All states get the same records, so one text serves for both printed blocks and only the
  // frequency tells them apart. State 3 is complete, which leaves the count as the only thing that
  // can stop it. Each node owns nine values: node 10 the first nine, node 20 those from index 9
  // on, which are 10 to 18 and 110 to 118.
  for (int s = 1; s <= 3; ++s) {
    const std::string dir = state_dir("/nodout_ssd", s);
    append(entries, {{dir + "/frequency", testdb::reals({static_cast<float>(s)})},
                     {dir + "/amplitude", testdb::reals(sequence(18, 1))},
                     {dir + "/angle", testdb::reals(sequence(18, 101))}});
  }
  // Record positions 0, 3, 6, 1, 4, 7, 2, 5, 8.
  const std::string nodes =
      "        10-\n"
      " amplitude    1.0000E+00  4.0000E+00  7.0000E+00  2.0000E+00  5.0000E+00  8.0000E+00"
      "  3.0000E+00  6.0000E+00  9.0000E+00\n"
      " angle        1.0100E+02  1.0400E+02  1.0700E+02  1.0200E+02  1.0500E+02  1.0800E+02"
      "  1.0300E+02  1.0600E+02  1.0900E+02\n"
      "        20-\n"
      " amplitude    1.0000E+01  1.3000E+01  1.6000E+01  1.1000E+01  1.4000E+01  1.7000E+01"
      "  1.2000E+01  1.5000E+01  1.8000E+01\n"
      " angle        1.1000E+02  1.1300E+02  1.1600E+02  1.1100E+02  1.1400E+02  1.1700E+02"
      "  1.1200E+02  1.1500E+02  1.1800E+02\n";
  // A record is ordered by direction: indices 0 to 2 are displacement, velocity and acceleration
  // in x, 3 to 5 those in y, 6 to 8 those in z. The columns run by quantity instead, so x, y and z
  // displacement come from indices 0, 3 and 6.
  EXPECT_EQ(convert(m2t::translate_nodout_ssd, "nodout_ssd", entries),
            kTitle + kLegend + kSteadyState +
                "\n nodal print out for frequency =  1.00000E+00\n\n" + kNodeHeads + nodes +
                "\n nodal print out for frequency =  2.00000E+00\n\n" + kNodeHeads + nodes);
  EXPECT_EQ(run_.console(), run_.messages("Extracting NODOUT_SSD data", "nodout_ssd", 2));
}

// This kind has no state directories and no frequency: ids, node count and values lie directly in
// the kind's directory, and only the title and legend are in its metadata. The block heading
// therefore ends without a frequency.
TEST_F(Frequency, NodoutSpcmWritesOneBlockFromTheKindDirectory) {
  Entries entries = title_entries("/nodout_spcm/metadata");
  std::vector<float> vad = sequence(9, 1);
  // The second node gets -11 to -19, which shows that negative values keep the twelve columns. Its
  // nine values are reordered in the same way as an ssd record.
  for (float v : sequence(9, 11)) vad.push_back(-v);
  append(entries, {{"/nodout_spcm/n_node", testdb::ints({2})},
                   {"/nodout_spcm/uid", testdb::ints({5, 123456})},
                   {"/nodout_spcm/vad", testdb::reals(vad)}});
  EXPECT_EQ(convert(m2t::translate_nodout_spcm, "nodout_spcm", entries),
            kTitle + kLegend + kResponseSpectrum + "\n nodal print out\n\n" + kNodeHeads +
                "         5-   1.0000E+00  4.0000E+00  7.0000E+00  2.0000E+00  5.0000E+00"
                "  8.0000E+00  3.0000E+00  6.0000E+00  9.0000E+00\n"
                "    123456-  -1.1000E+01 -1.4000E+01 -1.7000E+01 -1.2000E+01 -1.5000E+01"
                " -1.8000E+01 -1.3000E+01 -1.6000E+01 -1.9000E+01\n");
  // The single block counts as one state.
  EXPECT_EQ(run_.console(), run_.messages("Extracting NODOUT_SPCM data", "nodout_spcm", 1));
}

// Nothing of the damaged state may appear, not even its heading with the frequency, so all four
// variables of a state have to be read before any of it is written. The element files differ in
// this: there the kinds already written stay.
TEST_F(Frequency, NodalStateThatCannotBeReadEndsTheFile) {
  struct Case {
    const char *variable;      // in state 2
    std::vector<float> value;  // empty: the variable is left out
  };
  const Case cases[] = {
      {"frequency", {}}, {"displacement", {}},
      {"velocity", {}},  {"acceleration", {1, 2, 3, 4, 5}},  // short
      {"", {}},  // state 2's directory is missing, state 3 exists
  };
  // Each case starts from three intact states and damages the second only. State 3 stays readable,
  // so a translator that skipped the bad state instead of stopping would print an additional block
  // and report 2.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.variable);
    Entries entries;
    for (const Entry &entry : psd_nodes(3, 3)) {
      // rfind with start position 0 can match at the beginning only, which makes this a test for
      // the prefix.
      const bool in_state_2 = entry.path.rfind("/nodout_psd/d000002/", 0) == 0;
      // With an empty variable name no entry of state 2 passes this test and none is put back, so
      // the directory itself never comes into being. Otherwise only the named variable is dropped,
      // and it returns shortened if the case has a value.
      if (!in_state_2 || (*c.variable && !entry.path.ends_with(std::string("/") + c.variable)))
        entries.push_back(entry);
      else if (!c.value.empty())
        entries.push_back({entry.path, testdb::reals(c.value)});
    }
    EXPECT_EQ(convert(m2t::translate_nodout_psd, "nodout_psd", entries),
              kTitle + kLegend + kRandomVibration + psd_state(1));
    // One complete state, although the metadata announces three.
    EXPECT_EQ(run_.console(), run_.messages("Extracting NODOUT_PSD data", "nodout_psd", 1));
  }
}

// Damaged metadata is no reason to leave the file out: the title, legend and heading are still
// written and the console reports zero states. Both states in the database are intact, so nothing
// but the metadata can hold them back.
TEST_F(Frequency, NodalMetadataWithoutStatesOrIdsGivesTheHeadingOnly) {
  struct Case {
    const char *name;
    Entries replaced;  // metadata entries written again after the others
    const char *removed;
  };
  // A count of zero, a negative count and a missing one all mean no states. The node count has to
  // be covered by the ids: one id for two nodes is too few, and so are two ids for 2000000000
  // nodes, a number whose triple no longer fits into 32 bits.
  const Case cases[] = {
      {"nfreq 0", {{"/nodout_psd/metadata/nfreq_psd", testdb::ints({0})}}, ""},
      {"nfreq -1", {{"/nodout_psd/metadata/nfreq_psd", testdb::ints({-1})}}, ""},
      {"no nfreq", {}, "nfreq_psd"},
      {"no n_node", {}, "n_node"},
      {"no uid", {}, "uid"},
      {"short uid", {{"/nodout_psd/metadata/uid", testdb::ints({10})}}, ""},
      {"huge n_node", {{"/nodout_psd/metadata/n_node", testdb::ints({2000000000})}}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Entries entries;
    // A case removes at most one variable, found by its full last path component; an empty name
    // keeps them all.
    for (const Entry &entry : psd_nodes(2, 2))
      if (!*c.removed || !entry.path.ends_with(std::string("metadata/") + c.removed))
        entries.push_back(entry);
    // Appended last because the later of two entries with the same path is the one that counts.
    append(entries, c.replaced);
    EXPECT_EQ(convert(m2t::translate_nodout_psd, "nodout_psd", entries),
              kTitle + kLegend + kRandomVibration);
    EXPECT_EQ(run_.console(), run_.messages("Extracting NODOUT_PSD data", "nodout_psd", 0));
  }
}

// Two nodes need 18 values and the record has 17. The values of the first node would be complete,
// yet it is not printed either: the record is taken as a whole or not at all.
TEST_F(Frequency, NodoutSpcmWithoutItsValuesWritesNoState) {
  Entries entries = title_entries("/nodout_spcm/metadata");
  append(entries, {{"/nodout_spcm/n_node", testdb::ints({2})},
                   {"/nodout_spcm/uid", testdb::ints({5, 6})},
                   {"/nodout_spcm/vad", testdb::reals(sequence(17, 1))}});
  EXPECT_EQ(convert(m2t::translate_nodout_spcm, "nodout_spcm", entries),
            kTitle + kLegend + kResponseSpectrum);
  EXPECT_EQ(run_.console(), run_.messages("Extracting NODOUT_SPCM data", "nodout_spcm", 0));
}

TEST_F(Frequency, AKindWithoutItsDirectoryIsSkippedSilently) {
  // Each translator meets the others' directories only.
  const Entries entries = {{"/glstat/metadata/title", testdb::chars("other")}};
  // Run in a loop over all six translators, as each must recognise by itself that its directory is
  // absent.
  const struct {
    void (*translator)(m2t::Run &, int);
    const char *file;
  } kinds[] = {
      {m2t::translate_nodout_psd, "nodout_psd"},   {m2t::translate_nodout_ssd, "nodout_ssd"},
      {m2t::translate_nodout_spcm, "nodout_spcm"}, {m2t::translate_elout_ssd, "elout_ssd"},
      {m2t::translate_elout_psd, "elout_psd"},     {m2t::translate_elout_spcm, "elout_spcm"}};
  for (const auto &kind : kinds) {
    EXPECT_EQ(convert(kind.translator, kind.file, entries), "");
    // Not even the progress line appears. That sets this case apart from a directory that exists
    // but has nothing to convert, where the progress line is printed.
    EXPECT_EQ(run_.console(), "") << kind.file;
  }
}

// The three databases reach the same result in different ways: a subdirectory with an unknown
// name, a known kind name that is a variable instead of a directory, and a metadata directory with
// no kind beside it.
TEST_F(Frequency, AnElementFileWithoutKindsPrintsItsProgressLineOnly) {
  const Entries entries = {{"/elout_ssd/other/x", testdb::ints({1})},
                           {"/elout_psd/solid", testdb::ints({1})},  // a variable, not a kind
                           {"/elout_spcm/metadata/title", testdb::chars("t")}};
  const struct {
    void (*translator)(m2t::Run &, int);
    const char *file;
    const char *progress;
  } kinds[] = {{m2t::translate_elout_ssd, "elout_ssd", "Extracting ELOUT_SSD data\n"},
               {m2t::translate_elout_psd, "elout_psd", "Extracting ELOUT_PSD data\n"},
               {m2t::translate_elout_spcm, "elout_spcm", "Extracting ELOUT_SPCM data\n"}};
  for (const auto &kind : kinds) {
    EXPECT_EQ(convert(kind.translator, kind.file, entries), "");
    EXPECT_EQ(run_.console(), kind.progress);
    // convert() returns an empty text for a missing file as well as for an empty one; this tells
    // the two apart.
    EXPECT_FALSE(run_.exists(kind.file));
  }
}

// ---------------------------------------------------------------------------------------------
// Element files

// One element kind of an element file: its directory name, ids and integration points.
struct Kind {
  // Also selects the block layout in the functions that build the expected texts. They compare it
  // with solid, thickshell and beam and treat any other name as a shell.
  std::string name;
  // Their number is written as n_elem, so the two agree unless a test replaces one of them.
  std::vector<int32_t> ids;
  int32_t points = 0;  // 0: not a layered kind
};

// The metadata directory of a kind: the title variables (and legend) in the last kind only, as
// the title and legend are taken from there; the element count, points and ids.
Entries kind_metadata(const std::string &dir, const Kind &kind, bool titled) {
  // The caller decides which kind is the last one. An untitled kind gets no title variables at
  // all, so a translator that looked for them in the wrong kind would fail the comparison.
  Entries entries = titled ? title_entries(dir) : Entries{};
  append(entries, {{dir + "/n_elem", testdb::ints({static_cast<int32_t>(kind.ids.size())})},
                   {dir + "/uid", testdb::ints(kind.ids)}});
  // Solids and beams have no maxint variable, rather than one with the value 0.
  if (kind.points) entries.push_back({dir + "/maxint", testdb::ints({kind.points})});
  return entries;
}

// -- elout_ssd

// A kind of /elout_ssd with ncomp c: amplitudes of state s are 1000·s, 1000·s + 1, ... over the
// whole n·c record, angles their negatives.
struct SsdKind {
  Kind kind;
  // Values per element in the amplitude and angle records, written as ncomp. It may be smaller
  // than what the block's lines need; several tests rely on that.
  int32_t c;
};

// Element e starts at index e·c. In state 1 the second solid of kSsdSolids, with 13 values per
// element, starts at 1013.
std::vector<float> ssd_amplitude(const SsdKind &k, int s) {
  return sequence(k.kind.ids.size() * static_cast<size_t>(k.c), 1000.0f * static_cast<float>(s));
}

// Builds the database whose printed form ssd_block gives. Every kind carries the same nfreq and
// the same states, and tests that want a disagreement append or drop entries afterwards.
Entries ssd_entries(const std::vector<SsdKind> &kinds, int nfreq, int states) {
  Entries entries;
  for (const SsdKind &k : kinds) {
    const std::string dir = "/elout_ssd/" + k.kind.name;
    // Compares addresses, which works because the loop variable is a reference into the vector.
    // Only the last kind is titled.
    append(entries, kind_metadata(dir + "/metadata", k.kind, &k == &kinds.back()));
    append(entries, {{dir + "/metadata/ncomp", testdb::ints({k.c})},
                     {dir + "/metadata/nfreq_ssd", testdb::ints({nfreq})}});
    for (int s = 1; s <= states; ++s) {
      const std::string state = state_dir(dir, s);
      append(entries, {{state + "/frequency", testdb::reals({0.5f * static_cast<float>(s)})},
                       {state + "/amplitude", testdb::reals(ssd_amplitude(k, s))},
                       {state + "/angle", testdb::reals(negated(ssd_amplitude(k, s)))}});
    }
  }
  return entries;
}

// The pair of lines of an element's values from..from+count-1.
std::string ssd_pair(const std::string &amplitude_label, const std::string &angle_label,
                     const std::vector<float> &amplitude, size_t from, size_t count) {
  // The angles are rebuilt by negating the amplitudes, as ssd_entries stored them. A translator
  // that mixed up the two records would print the wrong signs.
  return amplitude_label + values(amplitude, from, count) + "\n" + angle_label +
         values(negated(amplitude), from, count) + "\n";
}

// The block of kind k in state s, from the block formats of the file; strains: with its strain
// part.
std::string ssd_block(const SsdKind &k, int s, bool strains = true) {
  // Each layout below cuts the element's c values in its own way; the offsets passed to the
  // helpers are relative to the element's first value. With strains false the strain heading is
  // left out together with its lines.
  const std::vector<float> a = ssd_amplitude(k, s);
  const size_t c = static_cast<size_t>(k.c), m = static_cast<size_t>(k.kind.points);
  const std::string frequency = frequency_text(0.5f * static_cast<float>(s));
  const std::string plain_amplitude = "      amplitude  ", plain_angle = "      angle      ";
  std::string text;
  // Writes the id line of each element followed by the lines that element_lines returns for the
  // index of its first value, e·c. All four layouts go through it and differ only in the function
  // they pass.
  auto ids = [&](auto &&element_lines) {
    for (size_t e = 0; e < k.kind.ids.size(); ++e)
      text += id10(k.kind.ids[e]) + "-\n" + element_lines(e * c);
  };
  // A point occupies seven values but only the first six are printed. For maxint 2 the points
  // print values 0 to 5 and 7 to 12; values 6 and 13 never show.
  auto points = [&](size_t base) {
    std::string lines;
    for (size_t j = 1; j <= m; ++j) {
      const std::string number = std::string(3, ' ') + std::to_string(j) + "-";
      lines += ssd_pair(number + " amplitude  ", number + " angle      ", a, base + 7 * (j - 1), 6);
    }
    return lines;
  };
  // Returns a function for ids() that prints twelve strain values, six for the lower surface and
  // six for the upper. The offset is captured by value because the parameter is gone by the time
  // ids() calls the result.
  auto surfaces = [&](size_t lower) {
    return [&, lower](size_t base) {
      return ssd_pair(" lower ipt- amp  ", " lower ipt- ang  ", a, base + lower, 6) +
             ssd_pair(" upper ipt- amp  ", " upper ipt- ang  ", a, base + lower + 6, 6);
    };
  };
  const std::string heads_tail = "zz       sig-xy       sig-yz       sig-zx\n";
  const std::string strain_tail = "zz       eps-xy       eps-yz       eps-zx\n";
  // Stresses are values 0 to 5, value 6 is passed over, and strains are values 7 to 12. A solid
  // therefore needs 13 values before its strain part can be printed.
  if (k.kind.name == "solid") {
    text += "\n element stress calculations for frequency = " + frequency + "\n\n";
    text += "       solid           sig-xx       sig-yy       sig-" + heads_tail;
    ids([&](size_t base) { return ssd_pair(plain_amplitude, plain_angle, a, base, 6); });
    if (strains) {
      text += "\n       solid           eps-xx       eps-yy       eps-" + strain_tail;
      ids([&](size_t base) { return ssd_pair(plain_amplitude, plain_angle, a, base + 7, 6); });
    }
  } else if (k.kind.name == "thickshell") {
    // The strains follow directly after the points, at 7·m. With two points the surfaces start at
    // 14 and 20, and the record needs 7·2 + 12 = 26 values.
    text += "\n element stress calculations for frequency = " + frequency + "\n\n";
    text += " ipt-  thickshl        sig-xx       sig-yy       sig-" + heads_tail;
    ids(points);
    if (strains) {
      text += "\n ipt-  thickshl        eps-xx       eps-yy       eps-" + strain_tail;
      ids(surfaces(7 * m));
    }
  } else if (k.kind.name == "beam") {
    // Two line feeds open this block where the others have one. The resultants are values 0 to 5
    // and the five integration point values follow at 6 without a gap, which makes 11 values in
    // all.
    text += "\n\n element stress calculations for frequency = " + frequency + "\n\n";
    text +=
        "     resultants         axial      shear-s      shear-t     moment-s     moment-t"
        "      torsion\n";
    ids([&](size_t base) { return ssd_pair(plain_amplitude, plain_angle, a, base, 6); });
    if (strains) {
      text +=
          "\n     inte. points    sigma 11     sigma 12     sigma 31    plast eps   axial strn\n";
      ids([&](size_t base) { return ssd_pair(plain_amplitude, plain_angle, a, base + 6, 5); });
    }
  } else {
    // Here the surfaces sit at the fixed offset 32, not behind the last point, so strains need 44
    // values whatever the number of points.
    text += "\n element stress calculations for frequency = " + frequency + "\n\n";
    text += " ipt-  shl             sig-xx       sig-yy       sig-" + heads_tail;
    ids(points);
    if (strains) {
      text += "\n ipt-  shl             eps-xx       eps-yy       eps-" + strain_tail;
      ids(surfaces(32));
    }
    // An additional blank line closes a shell block, with or without strains.
    text += "\n";
  }
  return text;
}

// This and the next three hold exactly as many values per element as their strain parts need: 7 +
// 6 for solids, 7·2 + 12 for thick shells of two points, 6 + 5 for beams and 32 + 12 for shells.
// One value less and the strain part disappears.
const SsdKind kSsdSolids = {{"solid", {11, 12}}, 13};
const SsdKind kSsdThickShells = {{"thickshell", {21}, 2}, 26};
const SsdKind kSsdBeams = {{"beam", {31, 32}}, 11};
const SsdKind kSsdShells = {{"shell", {41}, 2}, 44};

TEST_F(Frequency, EloutSsdWritesEveryKindInEveryFrequency) {
  const std::vector<SsdKind> kinds = {kSsdSolids, kSsdThickShells, kSsdBeams, kSsdShells};
  std::string expected = kTitle + kLegend + kSteadyState;
  // The frequency is the outer loop: all kinds of frequency 1 come before any kind of frequency 2,
  // although the database keeps the states inside each kind.
  for (int s = 1; s <= 2; ++s)
    for (const SsdKind &k : kinds) expected += ssd_block(k, s);
  const std::string text = convert(m2t::translate_elout_ssd, "elout_ssd", ssd_entries(kinds, 2, 2));
  EXPECT_EQ(text, expected);
  // Counts frequencies, not blocks: eight blocks were written.
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SSD data", "elout_ssd", 2));
  // Thick shell with maxint 2 and ncomp 26: points from values 0 and 7, strains from 14 and 20.
  EXPECT_NE(text.find("        21-\n"
                      "   1- amplitude    1.0000E+03   1.0010E+03   1.0020E+03   1.0030E+03"
                      "   1.0040E+03   1.0050E+03\n"),
            std::string::npos);
  EXPECT_NE(text.find(" lower ipt- amp    1.0140E+03"), std::string::npos);
  EXPECT_NE(text.find(" upper ipt- ang   -1.0200E+03"), std::string::npos);
}

TEST_F(Frequency, EloutSsdWritesStrainPartsOnlyWhereTheRecordsHoldThem) {
  struct Case {
    SsdKind kind;
    bool strains;
  };
  // The limits are 13 for solids, 7·maxint + 12 for thick shells, 11 for beams and 44 for shells.
  // The thick shell of two points with 25 values is one short of 26, and the one-point thick shell
  // with 19 just reaches its limit. Values between the end of the stresses and the limit, as in
  // the solid with 10, must not bring out a partial strain block.
  const Case cases[] = {
      {{{"solid", {11}}, 7}, false},
      {{{"solid", {11, 12}}, 13}, true},
      {{{"solid", {11, 12}}, 10}, false},  // announces strains it cannot hold
      {{{"thickshell", {21}, 2}, 14}, false},
      {{{"thickshell", {21}, 2}, 25}, false},
      {{{"thickshell", {21, 22}, 1}, 19}, true},
      {{{"beam", {31}}, 6}, false},
      {{{"beam", {31}}, 9}, false},
      {{{"beam", {31}}, 11}, true},
      {{{"shell", {41}, 3}, 33}, false},
      {{{"shell", {41}, 3}, 40}, false},
      {{{"shell", {41, 42}, 1}, 44}, true},  // surfaces at 32 and 38 whatever maxint is
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind.kind.name + " ncomp " + std::to_string(c.kind.c));
    // The stress part is expected in every case, as all these records are long enough for it.
    const std::string block = ssd_block(c.kind, 1, c.strains);
    EXPECT_EQ(convert(m2t::translate_elout_ssd, "elout_ssd", ssd_entries({c.kind}, 1, 1)),
              kTitle + kLegend + kSteadyState + block);
    EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SSD data", "elout_ssd", 1));
  }
}

TEST_F(Frequency, EloutSsdEndsAtTheFirstKindThatCannotBeRead) {
  // The damage is in the second kind, so the solids of the same frequency have been written by the
  // time it is met.
  const std::vector<SsdKind> kinds = {kSsdSolids, kSsdShells};
  struct Case {
    std::string path;                // in the shell's second state
    std::vector<float> replacement;  // empty: the variable (or directory) is left out
  };
  // The shells need their own frequency even though the solids hold the same one. The last path
  // names the directory and so drops everything below it.
  const Case cases[] = {
      {"/elout_ssd/shell/d000002/angle", {1, 2, 3}},
      {"/elout_ssd/shell/d000002/amplitude", {}},
      {"/elout_ssd/shell/d000002/frequency", {}},
      {"/elout_ssd/shell/d000002/", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    Entries entries;
    // All three frequencies exist and are announced. Frequency 3 is intact in both kinds and must
    // still not appear.
    for (const Entry &entry : ssd_entries(kinds, 3, 3))
      if (entry.path.rfind(c.path, 0) != 0) entries.push_back(entry);
    if (!c.replacement.empty()) entries.push_back({c.path, testdb::reals(c.replacement)});
    // The solid block of frequency 2 stays; the count is that of complete frequencies.
    EXPECT_EQ(convert(m2t::translate_elout_ssd, "elout_ssd", entries),
              kTitle + kLegend + kSteadyState + ssd_block(kSsdSolids, 1) +
                  ssd_block(kSsdShells, 1) + ssd_block(kSsdSolids, 2));
    EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SSD data", "elout_ssd", 1));
  }
}

TEST_F(Frequency, EloutSsdTakesTheFrequencyCountOfTheLastKind) {
  // nfreq_ssd 0 in the shell metadata: title, legend and heading only.
  Entries entries = ssd_entries({kSsdSolids, kSsdShells}, 2, 2);
  // Replaces the shells' count of 2, while the solids still announce 2. The kind written last in
  // the vector decides for the whole file.
  entries.push_back({"/elout_ssd/shell/metadata/nfreq_ssd", testdb::ints({0})});
  EXPECT_EQ(convert(m2t::translate_elout_ssd, "elout_ssd", entries),
            kTitle + kLegend + kSteadyState);
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SSD data", "elout_ssd", 0));
}

// Too few values for the stress lines is not a read error: the records match their ncomp and are
// read in full. That is why both frequencies count as complete, unlike in the test for unreadable
// kinds above.
TEST_F(Frequency, EloutSsdRecordsTooShortForTheStressLinesLeaveOnlyTheseOut) {
  // Solids of ncomp 5 (a stress line prints values 0 to 5), thick shells of maxint 5 and ncomp 26
  // (point 5 prints values 28 to 33) and shells of maxint 10 and ncomp 44 (point 10 prints values
  // 63 to 68, the surfaces 32 to 43 fit): every block has its heading lines and no element in its
  // stress part; the shells' strain part is written, and so is every frequency.
  const SsdKind solids = {{"solid", {11, 12}}, 5};
  const SsdKind thick_shells = {{"thickshell", {21}, 5}, 26};
  const SsdKind shells = {{"shell", {41}, 10}, 44};
  const std::string tail = "zz       sig-xy       sig-yz       sig-zx\n";
  // Put together by hand because ssd_block always adds the element lines. Solids and thick shells
  // have no strain heading either, since 5 is below 13 and 26 is below 7·5 + 12 = 47.
  std::string expected = kTitle + kLegend + kSteadyState;
  for (int s = 1; s <= 2; ++s) {
    const std::string frequency = "\n element stress calculations for frequency = " +
                                  frequency_text(0.5f * static_cast<float>(s)) + "\n\n";
    const std::vector<float> a = ssd_amplitude(shells, s);
    expected += frequency + "       solid           sig-xx       sig-yy       sig-" + tail +
                frequency + " ipt-  thickshl        sig-xx       sig-yy       sig-" + tail +
                frequency + " ipt-  shl             sig-xx       sig-yy       sig-" + tail +
                "\n ipt-  shl             eps-xx       eps-yy       eps-"
                "zz       eps-xy       eps-yz       eps-zx\n"
                "        41-\n" +
                ssd_pair(" lower ipt- amp  ", " lower ipt- ang  ", a, 32, 6) +
                ssd_pair(" upper ipt- amp  ", " upper ipt- ang  ", a, 38, 6) + "\n";
  }
  EXPECT_EQ(convert(m2t::translate_elout_ssd, "elout_ssd",
                    ssd_entries({solids, thick_shells, shells}, 2, 2)),
            expected);
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SSD data", "elout_ssd", 2));
}

TEST_F(Frequency, EloutSsdWithDamagedMetadataWritesNoState) {
  // Each case spoils a single number of an otherwise readable kind. Two elements of 2000000000
  // values exceed a signed 32-bit integer, the short uid has one id for two elements, and a count
  // of points cannot be negative.
  const struct {
    const char *name;
    SsdKind kind;
    Entry replaced;
  } cases[] = {
      {"huge ncomp", kSsdSolids, {"/elout_ssd/solid/metadata/ncomp", testdb::ints({2000000000})}},
      {"short uid", kSsdSolids, {"/elout_ssd/solid/metadata/uid", testdb::ints({11})}},
      {"negative maxint",
       kSsdThickShells,
       {"/elout_ssd/thickshell/metadata/maxint", testdb::ints({-1})}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The only kind is also the last, so the title and legend still come from the damaged kind's
    // metadata and are expected in full.
    Entries entries = ssd_entries({c.kind}, 1, 1);
    entries.push_back(c.replaced);
    EXPECT_EQ(convert(m2t::translate_elout_ssd, "elout_ssd", entries),
              kTitle + kLegend + kSteadyState);
    EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SSD data", "elout_ssd", 0));
  }
}

// -- elout_psd

// A kind of /elout_psd with s strain values per element. Stresses of state s start at 100·s,
// strains (states listed in with_strain only) at 1000·s + 500.
struct PsdKind {
  Kind kind;
  // Name of the metadata variable that holds the strain count; it differs from kind to kind.
  const char *strain_count;
  // Distance between the strains of two elements. It may exceed the number of values printed.
  int32_t s;
};

// Seven values per element, or per point in a layered kind; zero points counts as one. Two thick
// shells of three points have 7·2·3 = 42 values.
size_t psd_stress_count(const Kind &kind) {
  return 7 * kind.ids.size() * static_cast<size_t>(kind.points ? kind.points : 1);
}
// Also supplies the stresses of the spcm tests, always as state 1.
std::vector<float> psd_stress(const Kind &kind, int s) {
  return sequence(psd_stress_count(kind), 100.0f * static_cast<float>(s));
}
// Starts at 1500 in state 1, well away from the stresses, so a mix-up of the two records cannot
// pass unnoticed.
std::vector<float> psd_strain(const PsdKind &k, int s) {
  return sequence(k.kind.ids.size() * static_cast<size_t>(k.s),
                  1000.0f * static_cast<float>(s) + 500);
}

// States are given as a list. A number in with_strain has an effect only if it is in states too.
Entries psd_entries(const std::vector<PsdKind> &kinds, int nfreq, const std::vector<int> &states,
                    const std::vector<int> &with_strain) {
  Entries entries;
  for (const PsdKind &k : kinds) {
    const std::string dir = "/elout_psd/" + k.kind.name;
    append(entries, kind_metadata(dir + "/metadata", k.kind, &k == &kinds.back()));
    append(entries, {{dir + "/metadata/" + k.strain_count, testdb::ints({k.s})},
                     {dir + "/metadata/nfreq_psd", testdb::ints({nfreq})}});
    for (int s : states) {
      const std::string state = state_dir(dir, s);
      append(entries, {{state + "/frequency", testdb::reals({4.0f * static_cast<float>(s)})},
                       {state + "/stress", testdb::reals(psd_stress(k.kind, s))}});
      // Without a match the state has no strain variable at all, although the metadata still
      // announces the strain count.
      if (std::find(with_strain.begin(), with_strain.end(), s) != with_strain.end())
        entries.push_back({state + "/strain", testdb::reals(psd_strain(k, s))});
    }
  }
  return entries;
}

// The stress block and, with strains, the strain block of kind k in state s.
std::string psd_blocks(const PsdKind &k, int s, bool strains) {
  // Follows the entries of psd_entries with the same formulas. Stress lines use a fixed stride of
  // seven, strain lines the stride the kind's metadata gives.
  const std::vector<float> stress = psd_stress(k.kind, s), strain = psd_strain(k, s);
  const std::string frequency = frequency_text(4.0f * static_cast<float>(s));
  const size_t n = k.kind.ids.size(), m = static_cast<size_t>(k.kind.points),
               per = static_cast<size_t>(k.s);
  // The stress heading has a seventh column, so solids and layered kinds print all seven values
  // here, where the ssd blocks drop the seventh.
  const std::string sig = "zz       sig-xy       sig-yz       sig-zx       sig-vm\n";
  const std::string eps = "zz       eps-xy       eps-yz       eps-zx\n";
  const std::string stress_line =
      "\n element stress calculations for frequency = " + frequency + "\n\n";
  const std::string strain_line =
      "\n element strain calculations for frequency = " + frequency + "\n\n";
  std::string text;
  if (k.kind.name == "solid") {
    text += stress_line + "       solid           sig-xx       sig-yy       sig-" + sig;
    for (size_t e = 0; e < n; ++e)
      text += id10(k.kind.ids[e]) + "-      " + values(stress, 7 * e, 7) + "\n";
    if (strains) {
      text += strain_line + "       solid           eps-xx       eps-yy       eps-" + eps;
      for (size_t e = 0; e < n; ++e)
        text += id10(k.kind.ids[e]) + "-      " + values(strain, per * e, 6) + "\n";
    }
  } else if (k.kind.name == "beam") {
    // Beams have their own wording for both headings. They print six of their seven resultants and
    // put a blank before the line feed.
    text += "\n element resultant calculations for frequency = " + frequency + "\n\n" +
            "       beam             axial      shear-s      shear-t     moment-s     moment-t"
            "      torsion\n";
    for (size_t e = 0; e < n; ++e)
      text += id10(k.kind.ids[e]) + "-      " + values(stress, 7 * e, 6) + " \n";
    if (strains) {
      text += "\n element inte. pts calculations for frequency = " + frequency + "\n\n" +
              "       beam          sigma 11     sigma 12     sigma 31    plast eps   axial strn\n";
      for (size_t e = 0; e < n; ++e)
        text += id10(k.kind.ids[e]) + "-      " + values(strain, per * e, 5) + " \n";
    }
  } else {
    // Both labels are ten columns wide, the width of the ids below them.
    const std::string label = k.kind.name == "shell" ? "       shl" : "  thickshl";
    text += stress_line + label + "  ipt-       sig-xx       sig-yy       sig-" + sig;
    // Stresses are ordered by element, then by point. With three points, point 3 of the second
    // element starts at 7·(3·1 + 3 - 1) = 35, which in state 1 is the value 135.
    for (size_t e = 0; e < n; ++e)
      for (size_t j = 1; j <= m; ++j)
        text += id10(k.kind.ids[e]) + "-   " + std::to_string(j) + "- " +
                values(stress, 7 * (m * e + j - 1), 7) + "\n";
    if (strains) {
      text += strain_line + label + "  surf       eps-xx       eps-yy       eps-" + eps;
      // Two lines per element: the first six strains for the inner surface and the next six for
      // the outer.
      for (size_t e = 0; e < n; ++e)
        text += id10(k.kind.ids[e]) + "-   in " + values(strain, per * e, 6) + "\n" +
                id10(k.kind.ids[e]) + "-  out " + values(strain, per * e + 6, 6) + "\n";
    }
    // Comes after the strain block when there is one, so it always ends the shell's part of the
    // state.
    if (k.kind.name == "shell") text += "\n";
  }
  return text;
}

const PsdKind kPsdSolids = {{"solid", {11, 12}}, "n_strnh_comp", 6};
const PsdKind kPsdThickShells = {{"thickshell", {21, 22}, 3}, "n_strnt_comp", 12};
const PsdKind kPsdBeams = {{"beam", {31, 32}}, "n_strnb_comp", 5};
// Fourteen strains per element where the lines print twelve; the last two are left out.
const PsdKind kPsdShells = {{"shell", {41}, 2}, "n_strns_comp", 14};

// A state without a strain variable is complete: its stress blocks are written, the file goes on
// and both states are counted. Strains are thus optional in each state, while a strain that exists
// has to be readable.
TEST_F(Frequency, EloutPsdWritesStressesAndTheStrainsAStateHas) {
  const std::vector<PsdKind> kinds = {kPsdSolids, kPsdThickShells, kPsdBeams, kPsdShells};
  std::string expected = kTitle + kLegend + kRandomVibration;
  for (const PsdKind &k : kinds) expected += psd_blocks(k, 1, true);
  for (const PsdKind &k : kinds) expected += psd_blocks(k, 2, false);
  const std::string text =
      convert(m2t::translate_elout_psd, "elout_psd", psd_entries(kinds, 2, {1, 2}, {1}));
  EXPECT_EQ(text, expected);
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_PSD data", "elout_psd", 2));
  // A thick shell with maxint 3: three numbered lines of seven values per element.
  EXPECT_NE(text.find("        22-   3-   1.3500E+02   1.3600E+02   1.3700E+02   1.3800E+02"
                      "   1.3900E+02   1.4000E+02   1.4100E+02\n"),
            std::string::npos);
  // A beam line: six values and a blank before the newline.
  EXPECT_NE(text.find("        32-        1.0700E+02   1.0800E+02   1.0900E+02   1.1000E+02"
                      "   1.1100E+02   1.1200E+02 \n"),
            std::string::npos);
}

TEST_F(Frequency, EloutPsdStrainsThatCannotBeReadOrPrinted) {
  // A short strain ends the file after that kind's stress block; a strain count below what a
  // line prints leaves the strain block out.
  Entries entries = psd_entries({kPsdSolids, kPsdBeams}, 2, {1, 2}, {1, 2});
  // Two beams of five strains need ten values and state 2 gets three. The solids of that state and
  // the beams' stresses are written before the strain is read, so they stay, but the state is not
  // counted.
  entries.push_back({"/elout_psd/beam/d000002/strain", testdb::reals({1, 2, 3})});
  EXPECT_EQ(convert(m2t::translate_elout_psd, "elout_psd", entries),
            kTitle + kLegend + kRandomVibration + psd_blocks(kPsdSolids, 1, true) +
                psd_blocks(kPsdBeams, 1, true) + psd_blocks(kPsdSolids, 2, true) +
                psd_blocks(kPsdBeams, 2, false));
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_PSD data", "elout_psd", 1));

  // Eleven is one below the twelve that the two surface lines print. The strain itself is read in
  // full, so only its block is missing and the state counts.
  const PsdKind narrow_shells = {{"shell", {41}, 2}, "n_strns_comp", 11};
  EXPECT_EQ(
      convert(m2t::translate_elout_psd, "elout_psd", psd_entries({narrow_shells}, 1, {1}, {1})),
      kTitle + kLegend + kRandomVibration + psd_blocks(narrow_shells, 1, false));
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_PSD data", "elout_psd", 1));
}

TEST_F(Frequency, EloutPsdEndsAtAStressThatCannotBeRead) {
  Entries entries = psd_entries({kPsdThickShells, kPsdShells}, 3, {1, 2, 3}, {});
  // One value short of the 42 that two thick shells of three points need. As this is the first
  // kind, nothing of state 2 is written, and the intact shells of that state and all of state 3
  // are left out as well.
  entries.push_back({"/elout_psd/thickshell/d000002/stress", testdb::reals(sequence(41, 0))});
  EXPECT_EQ(convert(m2t::translate_elout_psd, "elout_psd", entries),
            kTitle + kLegend + kRandomVibration + psd_blocks(kPsdThickShells, 1, false) +
                psd_blocks(kPsdShells, 1, false));
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_PSD data", "elout_psd", 1));
}

// -- elout_spcm

Entries spcm_entries(const std::vector<Kind> &kinds) {
  // The count, ids, points and stresses lie directly in the kind's directory; there are no state
  // directories.
  Entries entries;
  for (const Kind &kind : kinds) {
    const std::string dir = "/elout_spcm/" + kind.name;
    // The title still belongs into a metadata directory below the last kind. That path differs
    // from the one used for the ids, so kind_metadata below is called untitled.
    if (&kind == &kinds.back()) append(entries, title_entries(dir + "/metadata"));
    append(entries, kind_metadata(dir, kind, false));
    entries.push_back({dir + "/stress", testdb::reals(psd_stress(kind, 1))});
  }
  return entries;
}

// Same stress values as state 1 of the psd files in a layout of its own: no frequency, only a dash
// and a blank after the id, and no strain part.
std::string spcm_block(const Kind &kind) {
  const std::vector<float> stress = psd_stress(kind, 1);
  const std::string sig = "zz       sig-xy       sig-yz       sig-zx     vmstress\n";
  const size_t m = static_cast<size_t>(kind.points);
  std::string text;
  if (kind.name == "solid") {
    // The blank after "calculations" belongs to the solid heading alone; the other kinds end the
    // line without it.
    text +=
        "\n element stress calculations \n\n       solid      sig-xx       sig-yy       sig-" + sig;
    for (size_t e = 0; e < kind.ids.size(); ++e)
      text += id10(kind.ids[e]) + "- " + values(stress, 7 * e, 7) + "\n";
  } else if (kind.name == "beam") {
    text +=
        "\n element stress calculations\n\n"
        "       beam        axial      shear-s      shear-t     moment-s     moment-t"
        "      torsion\n";
    // Six of the seven values, and no blank before the line feed as there is in the psd beam
    // lines.
    for (size_t e = 0; e < kind.ids.size(); ++e)
      text += id10(kind.ids[e]) + "- " + values(stress, 7 * e, 6) + "\n";
  } else {
    text += "\n element stress calculations\n\n" +
            std::string(kind.name == "shell" ? " ipt-  shl     " : " ipt-  thickshl") +
            " sig-xx       sig-yy       sig-" + sig;
    // The id has a line to itself and the points follow numbered from 1, where the psd files
    // repeat the id on every point line.
    for (size_t e = 0; e < kind.ids.size(); ++e) {
      text += id10(kind.ids[e]) + "-\n";
      for (size_t j = 1; j <= m; ++j)
        text +=
            "   " + std::to_string(j) + "-     " + values(stress, 7 * (m * e + j - 1), 7) + "\n";
    }
    if (kind.name == "shell") text += "\n";
  }
  return text;
}

TEST_F(Frequency, EloutSpcmWritesOneBlockPerKind) {
  const std::vector<Kind> kinds = {kPsdSolids.kind, kPsdThickShells.kind, kPsdBeams.kind,
                                   kPsdShells.kind};
  std::string expected = kTitle + kLegend + kResponseSpectrum;
  for (const Kind &kind : kinds) expected += spcm_block(kind);
  EXPECT_EQ(convert(m2t::translate_elout_spcm, "elout_spcm", spcm_entries(kinds)), expected);
  // One state for the whole file, however many kinds it has.
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SPCM data", "elout_spcm", 1));

  // A kind whose stresses fall short ends the file before its block and writes no state.
  Entries entries = spcm_entries({kPsdSolids.kind, kPsdBeams.kind});
  // Two beams need 14 stresses and get 13. The count below is 0 although the solid block stays in
  // the file, because the single state was not completed.
  entries.push_back({"/elout_spcm/beam/stress", testdb::reals(sequence(13, 0))});
  EXPECT_EQ(convert(m2t::translate_elout_spcm, "elout_spcm", entries),
            kTitle + kLegend + kResponseSpectrum + spcm_block(kPsdSolids.kind));
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SPCM data", "elout_spcm", 0));
}

// ---------------------------------------------------------------------------------------------
// A database written as a family of small members gives the same files.

TEST_F(Frequency, AFamilyOfMembersGivesTheSameText) {
  // All four kinds and three states, so that the data is large enough to spread over several
  // members.
  const std::vector<SsdKind> kinds = {kSsdSolids, kSsdThickShells, kSsdBeams, kSsdShells};
  const Entries entries = ssd_entries(kinds, 3, 3);
  // The reference text, taken from the same entries written without a size limit.
  const std::string single = convert(m2t::translate_elout_ssd, "elout_ssd", entries);
  const std::string family =
      convert(m2t::translate_elout_ssd, "elout_ssd", entries, {.max_size = 2000});
  // Proves that the limit really split the database; without a second member the comparison below
  // would say nothing about families.
  EXPECT_TRUE(std::filesystem::exists(run_.database() + "%002"));
  EXPECT_EQ(family, single);
  EXPECT_EQ(run_.console(), run_.messages("Extracting ELOUT_SSD data", "elout_ssd", 3));
}

}  // namespace
