// kind_test_run.h -- converting a database written from tree literals with one translator, for
// the tests of a result family: the file it wrote and what it printed.
//
//   KindRun run;
//   const std::string text = run.convert(m2t::translate_dbfsi, "dbfsi", {
//       {"/dbfsi/metadata/ids", testdb::ints({7})}, ...});
//   EXPECT_EQ(run.console, "Extracting DBFSI data\n" + run.writing("dbfsi") + ...);
#ifndef TESTS_KINDS_KIND_TEST_RUN_H
#define TESTS_KINDS_KIND_TEST_RUN_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "translate/output_path.h"

// Every field of text that is two blanks and a digit ("  2.00000E+00") with a minus sign in place of
// the second blank: the text of the same values negated.
inline std::string negated(std::string text) {
  for (size_t at = 0; (at = text.find("  ", at)) != std::string::npos; ++at)
    if (at + 2 < text.size() && text[at + 2] >= '0' && text[at + 2] <= '9') text[at + 1] = '-';
  return text;
}

// Entries for one array per name below dir: n values each, value(k, i) for array k, entity i.
template <class Value>
std::vector<testdb::Entry> arrays(const std::string &dir, const std::vector<std::string> &names,
                                  int n, Value value) {
  std::vector<testdb::Entry> entries;
  for (size_t k = 0; k < names.size(); ++k) {
    std::vector<float> values;
    for (int i = 0; i < n; ++i) values.push_back(value(static_cast<int>(k), i));
    entries.push_back({dir + names[k], testdb::reals(values)});
  }
  return entries;
}

// The two title lines of a metadata directory written by title_entries.
inline const std::string kTitleLines =
    " kind test\n"
    "                         zorvane (version R7)     date 2024-02-29\n";
inline std::vector<testdb::Entry> title_entries(const std::string &metadata) {
  return {{metadata + "/title", testdb::chars("kind test")},
          {metadata + "/date", testdb::chars("2024-02-29")},
          {metadata + "/version", testdb::chars("R7")}};
}

class KindRun {
 public:
  // Writes the entries as a database (with the options given), runs translator on it with the
  // output prefix set to a fresh directory, and returns the contents of the output file
  // file_name (empty when it was not written). The translator's result is kept in status, what
  // it printed in console.
  std::string convert(int (*translator)(int), const std::string &file_name,
                      const std::vector<testdb::Entry> &entries,
                      const testdb::WriteOptions &options = {}) {
    const std::string db = dir_ / "db";
    EXPECT_TRUE(testdb::write_database(db, entries, options));
    const int handle = testdb::open_one(db);
    EXPECT_GE(handle, 0);
    EXPECT_TRUE(m2t::m2t_set_output_path((dir_.path() + "/").c_str()));
    testing::internal::CaptureStdout();
    status = translator(handle);
    console = testing::internal::GetCapturedStdout();
    mirb_close(handle);
    return testdb::read_file(dir_ / file_name);
  }

  // The open message of the output file file_name.
  std::string writing(const std::string &file_name) const {
    return "Writing : " + dir_.path() + "/" + file_name + "\n";
  }
  // The progress line, the open message of file_name and the states message.
  std::string messages(const std::string &progress, const std::string &file_name,
                       int states) const {
    return progress + "\n" + writing(file_name) + extracted(states);
  }
  static std::string extracted(int states) {
    return "      " + std::to_string(states) + " states extracted\n";
  }

  // True when the file name (an output file, or "db" and its family members "db%001", ...)
  // exists in the run's directory.
  bool exists(const std::string &file_name) const {
    return std::filesystem::exists(dir_ / file_name);
  }

  int status = -1;
  std::string console;

 private:
  testdb::TempDir dir_;
};

#endif  // TESTS_KINDS_KIND_TEST_RUN_H
