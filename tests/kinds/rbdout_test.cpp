// rbdout_test.cpp -- translate_rbdout: the motion block of each body, rigid and nodal bodies, a
// body list that a state replaces, grows or empties, and the end at a missing variable.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/kind_run.h"
#include "translate/translators.h"

namespace {

using testdb::Entry;
using testdb::ints;
using testdb::reals;
using testdb::state_dir;

// The title lines of the metadata of the tests: "test run", version T1.
const std::string kTitle = testdb::title_text("test run", "T1");

// The 48 arrays of a state, in the order of the file's lines.
const char *const kArrays[] = {
    "global_x",  "global_y",  "global_z",  "global_dx", "global_dy", "global_dz", "global_rdx",
    "global_rdy", "global_rdz", "global_vx", "global_vy", "global_vz", "global_rvx", "global_rvy",
    "global_rvz", "global_ax", "global_ay", "global_az", "global_rax", "global_ray", "global_raz",
    "dircos_11", "dircos_12", "dircos_13", "dircos_21", "dircos_22", "dircos_23", "dircos_31",
    "dircos_32", "dircos_33", "local_dx", "local_dy", "local_dz", "local_rdx", "local_rdy",
    "local_rdz", "local_vx", "local_vy", "local_vz", "local_rvx", "local_rvy", "local_rvz",
    "local_ax", "local_ay", "local_az", "local_rax", "local_ray", "local_raz"};

std::vector<Entry> rbdout_metadata(const std::vector<int32_t> &ids, int32_t nodal) {
  std::vector<Entry> e = testdb::title_entries("/rbdout/metadata", "test run", "T1");
  e.push_back({"/rbdout/metadata/ids", ints(ids)});
  e.push_back({"/rbdout/metadata/num_nodal", ints({nodal})});
  return e;
}

// A state of `bodies` bodies: array k holds k + 1 for the even bodies, -(k + 1) for the odd ones.
void add_state(std::vector<Entry> &e, int s, int bodies, float time, int32_t cycle) {
  const std::string d = state_dir("rbdout", s) + "/";
  e.push_back({d + "time", reals({time})});
  e.push_back({d + "cycle", ints({cycle})});
  for (int k = 0; k < 48; ++k) {
    std::vector<float> values;
    for (int i = 0; i < bodies; ++i) values.push_back(static_cast<float>((k + 1) * (i % 2 ? -1 : 1)));
    e.push_back({d + kArrays[k], reals(values)});
  }
}

// The block of a body of add_state: minus signs where the body is odd.
std::string body_block(const std::string &heading, bool odd) {
  const std::string s = odd ? " -" : "  ";      // before a %12.4E value
  const std::string r = odd ? "    -" : "     ";  // before a %15.4E value
  return heading +
         "   global             x           y           z          x-rot       y-rot       z-rot\n"
         "   coordinates:  " + s + "1.0000E+00" + s + "2.0000E+00" + s + "3.0000E+00\n" +
         " displacements:  " + s + "4.0000E+00" + s + "5.0000E+00" + s + "6.0000E+00" + s +
         "7.0000E+00" + s + "8.0000E+00" + s + "9.0000E+00\n" +
         "    velocities:  " + s + "1.0000E+01" + s + "1.1000E+01" + s + "1.2000E+01" + s +
         "1.3000E+01" + s + "1.4000E+01" + s + "1.5000E+01\n" +
         " accelerations:  " + s + "1.6000E+01" + s + "1.7000E+01" + s + "1.8000E+01" + s +
         "1.9000E+01" + s + "2.0000E+01" + s + "2.1000E+01\n" +
         "\nprincipal or user defined local coordinate direction vectors\n"
         "                     a           b           c\n"
         "     row 1" + r + "2.2000E+01" + r + "2.3000E+01" + r + "2.4000E+01\n" +
         "     row 2" + r + "2.5000E+01" + r + "2.6000E+01" + r + "2.7000E+01\n" +
         "     row 3" + r + "2.8000E+01" + r + "2.9000E+01" + r + "3.0000E+01\n\n" +
         " output in principal or user defined local coordinate directions\n"
         "                      a           b           c          a-rot       b-rot       c-rot\n"
         " displacements:  " + s + "3.1000E+01" + s + "3.2000E+01" + s + "3.3000E+01" + s +
         "3.4000E+01" + s + "3.5000E+01" + s + "3.6000E+01\n" +
         "    velocities:  " + s + "3.7000E+01" + s + "3.8000E+01" + s + "3.9000E+01" + s +
         "4.0000E+01" + s + "4.1000E+01" + s + "4.2000E+01\n" +
         " accelerations:  " + s + "4.3000E+01" + s + "4.4000E+01" + s + "4.5000E+01" + s +
         "4.6000E+01" + s + "4.7000E+01" + s + "4.8000E+01\n";
}

// The lines that name a body or begin a state.
std::vector<std::string> headings(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find("rigid body") != std::string::npos || line.find("cycle=") != std::string::npos)
      lines.push_back(line);
  return lines;
}

TEST(Rbdout, MotionOfARigidAndANodalBody) {
  std::vector<Entry> e = rbdout_metadata({3, 40}, 1);
  add_state(e, 1, 2, 0.5f, 100);
  add_state(e, 2, 2, 1.0f, 200);
  testdb::KindRun run;
  const std::string text = run.convert(m2t::translate_rbdout, "rbdout", e);
  const std::string bodies = body_block("\n rigid body       3\n", false) +
                             body_block("\n nodal rigid body      40\n", true);
  EXPECT_EQ(text, kTitle +
                      "1\n\n  r i g i d   b o d y   m o t i o n   a t  cycle=     100    time=  "
                      " 5.000000E-01\n" +
                      bodies +
                      "1\n\n  r i g i d   b o d y   m o t i o n   a t  cycle=     200    time=  "
                      " 1.000000E+00\n" +
                      bodies);
  EXPECT_EQ(run.console(), run.messages("Extracting RBDOUT data", "rbdout", 2));
}

TEST(Rbdout, TheLastNumNodalBodiesAreNodal) {
  std::vector<Entry> e = rbdout_metadata({1, 2, 3, 4, 5}, 2);
  add_state(e, 1, 5, 0.5f, 100);
  testdb::KindRun run;
  EXPECT_EQ(headings(run.convert(m2t::translate_rbdout, "rbdout", e)),
            (std::vector<std::string>{
                "  r i g i d   b o d y   m o t i o n   a t  cycle=     100    time=   5.000000E-01",
                " rigid body       1", " rigid body       2", " rigid body       3",
                " nodal rigid body       4", " nodal rigid body       5"}));
}

// A state's own list replaces the previous one, also when it is longer than any before, and
// stands for the states after it; a state with an empty list is counted and writes nothing.
TEST(Rbdout, StatesBringTheirOwnBodyLists) {
  std::vector<Entry> e = rbdout_metadata({1, 2}, 0);
  add_state(e, 1, 2, 0.5f, 100);
  add_state(e, 2, 4, 1.0f, 200);
  e.push_back({state_dir("rbdout", 2) + "/ids", ints({11, 12, 13, 14})});
  e.push_back({state_dir("rbdout", 2) + "/num_nodal", ints({1})});
  add_state(e, 3, 4, 1.5f, 300);
  add_state(e, 4, 0, 2.0f, 400);
  e.push_back({state_dir("rbdout", 4) + "/ids", ints({})});
  add_state(e, 5, 4, 2.5f, 500);  // no list: state 4's empty one stands
  testdb::KindRun run;
  EXPECT_EQ(headings(run.convert(m2t::translate_rbdout, "rbdout", e)),
            (std::vector<std::string>{
                "  r i g i d   b o d y   m o t i o n   a t  cycle=     100    time=   5.000000E-01",
                " rigid body       1", " rigid body       2",
                "  r i g i d   b o d y   m o t i o n   a t  cycle=     200    time=   1.000000E+00",
                " rigid body      11", " rigid body      12", " rigid body      13",
                " nodal rigid body      14",
                "  r i g i d   b o d y   m o t i o n   a t  cycle=     300    time=   1.500000E+00",
                " rigid body      11", " rigid body      12", " rigid body      13",
                " nodal rigid body      14"}));
  EXPECT_EQ(run.console(), run.messages("Extracting RBDOUT data", "rbdout", 5));
}

// Without any list of bodies there is nothing to write: the states are counted, as states with
// an empty list are.
TEST(Rbdout, WithoutAnyBodyListNothingIsWritten) {
  std::vector<Entry> e = testdb::title_entries("/rbdout/metadata", "test run", "T1");
  add_state(e, 1, 2, 0.5f, 100);
  testdb::KindRun run;
  EXPECT_EQ(run.convert(m2t::translate_rbdout, "rbdout", e), kTitle);
  EXPECT_EQ(run.console(), run.messages("Extracting RBDOUT data", "rbdout", 1));
}

TEST(Rbdout, AStateLackingAVariableEndsTheFileBeforeIt) {
  for (const char *variable : {"time", "cycle", "global_x", "dircos_33", "local_raz"}) {
    SCOPED_TRACE(variable);
    std::vector<Entry> e = rbdout_metadata({3}, 0);
    add_state(e, 1, 1, 0.5f, 100);
    add_state(e, 2, 1, 1.0f, 200);
    add_state(e, 3, 1, 1.5f, 300);
    testdb::KindRun run;
    EXPECT_EQ(run.convert(m2t::translate_rbdout, "rbdout",
                          testdb::without(e, state_dir("rbdout", 2) + "/" + variable)),
              kTitle +
                  "1\n\n  r i g i d   b o d y   m o t i o n   a t  cycle=     100    "
                  "time=   5.000000E-01\n" +
                  body_block("\n rigid body       3\n", false));
    EXPECT_EQ(run.console(), run.messages("Extracting RBDOUT data", "rbdout", 1));
  }
}

}  // namespace
