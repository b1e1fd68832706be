// tracer_particles_test.cpp -- translate_trhist and translate_dem_trhist: the header and the
// three lines per particle, the state that lacks an array (the file ends before it), the particle
// count taken from the first state (or, without one, from the metadata), and a database spread
// over a family of files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::negated;

const std::vector<std::string> kTrhistArrays = {
    "fiop", "x",  "y",  "z",   "vx",  "vy",  "vz",  "sx",
    "sy",   "sz", "sxy", "syz", "szx", "efp", "rvl", "rho"};
const std::vector<std::string> kDemtrhArrays = {
    "fiop", "x",   "y",   "z",   "vx",  "vy",  "vz",   "sx",     "sy",
    "sz",   "sxy", "syz", "szx", "por", "v_ro", "coord#", "pres"};

// A state of n particles: array k holds sign·(k + 1 + 0.25·i) for particle i. Arrays named in
// `left_out` are not written.
std::vector<Entry> state(const std::string &kind, int number, float time,
                         const std::vector<std::string> &arrays, int n, float sign,
                         const std::vector<std::string> &left_out = {}) {
  const std::string dir = testdb::state_dir(kind, number) + "/";
  std::vector<Entry> entries = {{dir + "time", testdb::reals({time})}};
  for (size_t k = 0; k < arrays.size(); ++k) {
    if (std::find(left_out.begin(), left_out.end(), arrays[k]) != left_out.end()) continue;
    std::vector<float> values;
    for (int i = 0; i < n; ++i) values.push_back(sign * (static_cast<float>(k) + 1 + 0.25f * i));
    entries.push_back({dir + arrays[k], testdb::reals(values)});
  }
  return entries;
}

std::vector<Entry> database(const std::string &kind, std::vector<std::vector<Entry>> states) {
  std::vector<Entry> entries = {{"/" + kind + "/metadata/title", testdb::chars("tracers")}};
  for (const std::vector<Entry> &s : states) entries.insert(entries.end(), s.begin(), s.end());
  return entries;
}

// The header of a file of n particles (n below 100000).
std::string header(const std::string &kind, int n) {
  const bool dem = kind == "demtrh";
  return std::string(dem ? "DEM Tracer particle file\n" : "Tracer particle file\n") +
         std::string(5 - std::to_string(n).size(), ' ') + std::to_string(n) +
         "   16\n"
         "            x            y            z           vx           vy           vz\n"
         "           sx           sy           sz          sxy          syz          szx\n" +
         (dem ? "          por         v_ro       coord#         pres                          \n"
              : "          efp          rho         rvol       active\n");
}

// The three particles of a trhist state with sign 1: x..vz = 2..7, sx..szx = 8..13, then efp,
// rho, rvl, fiop = 14, 16, 15, 1, each plus 0.25 per particle.
const std::string kTrhistParticles =
    "  2.00000E+00  3.00000E+00  4.00000E+00  5.00000E+00  6.00000E+00  7.00000E+00\n"
    "  8.00000E+00  9.00000E+00  1.00000E+01  1.10000E+01  1.20000E+01  1.30000E+01\n"
    "  1.40000E+01  1.60000E+01  1.50000E+01  1.00000E+00\n"
    "  2.25000E+00  3.25000E+00  4.25000E+00  5.25000E+00  6.25000E+00  7.25000E+00\n"
    "  8.25000E+00  9.25000E+00  1.02500E+01  1.12500E+01  1.22500E+01  1.32500E+01\n"
    "  1.42500E+01  1.62500E+01  1.52500E+01  1.25000E+00\n"
    "  2.50000E+00  3.50000E+00  4.50000E+00  5.50000E+00  6.50000E+00  7.50000E+00\n"
    "  8.50000E+00  9.50000E+00  1.05000E+01  1.15000E+01  1.25000E+01  1.35000E+01\n"
    "  1.45000E+01  1.65000E+01  1.55000E+01  1.50000E+00\n";

// Two particles of a demtrh state with sign 1: por, v_ro, coord#, pres hold 14 to 17; fiop (1) is
// read but not written.
const std::string kDemtrhParticles =
    "  2.00000E+00  3.00000E+00  4.00000E+00  5.00000E+00  6.00000E+00  7.00000E+00\n"
    "  8.00000E+00  9.00000E+00  1.00000E+01  1.10000E+01  1.20000E+01  1.30000E+01\n"
    "  1.40000E+01  1.50000E+01  1.60000E+01  1.70000E+01\n"
    "  2.25000E+00  3.25000E+00  4.25000E+00  5.25000E+00  6.25000E+00  7.25000E+00\n"
    "  8.25000E+00  9.25000E+00  1.02500E+01  1.12500E+01  1.22500E+01  1.32500E+01\n"
    "  1.42500E+01  1.52500E+01  1.62500E+01  1.72500E+01\n";

// The first `lines` lines of text.
std::string first_lines(const std::string &text, int lines) {
  size_t end = 0;
  for (int i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

class Tracers : public ::testing::Test {
 protected:
  std::string trhist(const std::vector<Entry> &entries, const testdb::WriteOptions &options = {}) {
    return run_.convert(m2t::translate_trhist, "trhist", entries, options);
  }
  std::vector<Entry> two_trhist_states() const {
    return database("trhist", {state("trhist", 1, 0.5f, kTrhistArrays, 3, 1),
                               state("trhist", 2, 1.0f, kTrhistArrays, 3, -1)});
  }
  std::string messages(const std::string &file, int states) const {
    return run_.messages("Extracting TRHIST data", file, states);
  }

  testdb::KindRun run_;
};

TEST_F(Tracers, TrhistWritesThreeLinesPerParticle) {
  EXPECT_EQ(trhist(two_trhist_states()),
            header("trhist", 3) + "  5.00000E-01\n" + kTrhistParticles + "  1.00000E+00\n" +
                negated(kTrhistParticles));
  EXPECT_EQ(run_.console(), messages("trhist", 2));
}

TEST_F(Tracers, AFamilyOfFilesGivesTheSameText) {
  // Forty particles in three states: some 8 kB of values, spread over several members.
  const std::vector<Entry> entries =
      database("trhist", {state("trhist", 1, 0.5f, kTrhistArrays, 40, 1),
                          state("trhist", 2, 1.0f, kTrhistArrays, 40, -1),
                          state("trhist", 3, 1.5f, kTrhistArrays, 40, 1)});
  const std::string single = trhist(entries);
  EXPECT_EQ(single.substr(0, header("trhist", 40).size()), header("trhist", 40));
  EXPECT_EQ(trhist(entries, {.max_size = 2000}), single);
  EXPECT_GE(run_.members, 2);  // db, db%002, ...
  EXPECT_EQ(run_.console(), messages("trhist", 3));
}

TEST_F(Tracers, DemtrhWritesItsOwnArraysAndNotFiop) {
  const std::string text = run_.convert(
      m2t::translate_dem_trhist, "demtrh",
      database("demtrh", {state("demtrh", 1, 0.5f, kDemtrhArrays, 1, 1),
                          state("demtrh", 2, 1.0f, kDemtrhArrays, 1, -1)}));
  const std::string particle = first_lines(kDemtrhParticles, 3);
  EXPECT_EQ(text, header("demtrh", 1) + "  5.00000E-01\n" + particle + "  1.00000E+00\n" +
                      negated(particle));
  EXPECT_EQ(run_.console(), messages("demtrh", 2));
}

TEST_F(Tracers, WithoutParticlesEachStateIsItsTimeLine) {
  // 0 particles: the arrays hold 0 values, stored empty or absent alike.
  struct Case {
    void (*translator)(m2t::Run &, int);
    std::string kind;
    const std::vector<std::string> &arrays;
  };
  for (const Case &c : {Case{m2t::translate_trhist, "trhist", kTrhistArrays},
                        Case{m2t::translate_dem_trhist, "demtrh", kDemtrhArrays}}) {
    for (const bool stored : {true, false}) {
      SCOPED_TRACE(c.kind + (stored ? ": arrays stored empty" : ": arrays absent"));
      const std::vector<std::string> none;
      const std::vector<Entry> entries =
          database(c.kind, {state(c.kind, 1, 0.5f, stored ? c.arrays : none, 0, 1),
                            state(c.kind, 2, 1.0f, stored ? c.arrays : none, 0, 1)});
      EXPECT_EQ(run_.convert(c.translator, c.kind, entries),
                header(c.kind, 0) + "  5.00000E-01\n  1.00000E+00\n");
      EXPECT_EQ(run_.console(), messages(c.kind, 2));
    }
  }
}

TEST_F(Tracers, AStateLackingAnArrayEndsTheFileBeforeIt) {
  struct Case {
    const char *kind;
    const std::vector<std::string> *arrays;
    std::vector<std::string> left_out;
    int n_in_second;  // particles written in the second state
  };
  const Case cases[] = {
      {"trhist", &kTrhistArrays, {"rho"}, 2},
      {"trhist", &kTrhistArrays, {"time"}, 2},
      {"trhist", &kTrhistArrays, {}, 1},  // arrays shorter than the first state's count
      {"demtrh", &kDemtrhArrays, {"pres"}, 2},
      {"demtrh", &kDemtrhArrays, {"fiop"}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.left_out.size()));
    std::vector<Entry> second = state(c.kind, 2, 1.0f, *c.arrays, c.n_in_second, 1, c.left_out);
    if (!c.left_out.empty() && c.left_out[0] == "time") second.erase(second.begin());
    const std::vector<Entry> entries =
        database(c.kind, {state(c.kind, 1, 0.5f, *c.arrays, 2, 1), second,
                          state(c.kind, 3, 1.5f, *c.arrays, 2, 1)});
    const std::string text = run_.convert(std::string(c.kind) == "trhist"
                                              ? m2t::translate_trhist
                                              : m2t::translate_dem_trhist,
                                          c.kind, entries);
    const std::string &particles =
        std::string(c.kind) == "trhist" ? kTrhistParticles : kDemtrhParticles;
    EXPECT_EQ(text, header(c.kind, 2) + "  5.00000E-01\n" + first_lines(particles, 6));
    EXPECT_EQ(run_.console(), messages(c.kind, 1));
  }
}

TEST_F(Tracers, LongerArraysAreCutToTheFirstStatesCount) {
  // The first state has one particle; the second holds three values per array: one is written.
  const std::string text = trhist(database(
      "trhist", {state("trhist", 1, 0.5f, kTrhistArrays, 1, 1),
                 state("trhist", 2, 1.0f, kTrhistArrays, 3, 1)}));
  const std::string particle = first_lines(kTrhistParticles, 3);
  EXPECT_EQ(text, header("trhist", 1) + "  5.00000E-01\n" + particle + "  1.00000E+00\n" + particle);
  EXPECT_EQ(run_.console(), messages("trhist", 2));
}

TEST_F(Tracers, WithoutAFirstStateTheMetadataGivesTheCount) {
  // No d000001: "fiop" is looked up in the metadata directory, and the count is 0 only when it is
  // not there either (every state with a time then writes its time line only).
  struct Case {
    const char *kind;
    const std::vector<std::string> *arrays;
    bool metadata_fiop;
  };
  const Case cases[] = {
      {"trhist", &kTrhistArrays, true},
      {"trhist", &kTrhistArrays, false},
      {"demtrh", &kDemtrhArrays, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.metadata_fiop ? " with" : " without"));
    std::vector<Entry> entries = database(c.kind, {state(c.kind, 2, 1.0f, *c.arrays, 2, 1),
                                                   state(c.kind, 3, 1.5f, *c.arrays, 2, -1)});
    if (c.metadata_fiop)
      entries.push_back({"/" + std::string(c.kind) + "/metadata/fiop", testdb::reals({1, 1})});
    const std::string text = run_.convert(std::string(c.kind) == "trhist"
                                              ? m2t::translate_trhist
                                              : m2t::translate_dem_trhist,
                                          c.kind, entries);
    const std::string particles = first_lines(
        std::string(c.kind) == "trhist" ? kTrhistParticles : kDemtrhParticles, 6);
    if (c.metadata_fiop)
      EXPECT_EQ(text, header(c.kind, 2) + "  1.00000E+00\n" + particles + "  1.50000E+00\n" +
                          negated(particles));
    else
      EXPECT_EQ(text, header(c.kind, 0) + "  1.00000E+00\n  1.50000E+00\n");
    EXPECT_EQ(run_.console(), messages(c.kind, 2));
  }
}

TEST_F(Tracers, WithoutMetadataNothingIsWritten) {
  EXPECT_EQ(trhist({{"/trhist/d000001/time", testdb::reals({1})}}), "");
  EXPECT_EQ(run_.console(), "");
  EXPECT_FALSE(run_.exists("trhist"));
}

}  // namespace
