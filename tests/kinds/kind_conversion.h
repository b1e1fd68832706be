// kind_conversion.h -- converting a test database with one translator: the database is written
// from entries by the library's writer into a fresh directory, the translator is called with its
// standard output captured, and the text of its output file is handed back.
//
//   kindtest::Conversion c = kindtest::convert(m2t::translate_deforc, "deforc", entries);
//   EXPECT_EQ(c.text, kindtest::kTitle + "...");
//   EXPECT_EQ(c.console, c.messages("Extracting DEFORC data", 2));
#ifndef TESTS_KINDS_KIND_CONVERSION_H
#define TESTS_KINDS_KIND_CONVERSION_H

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "translate/output_path.h"

namespace kindtest {

// The title lines every output file of a kind written with metadata(kind) begins with.
inline const std::string kTitle =
    " test run\n"
    "                         zorvane (version T1)     date 2024-02-29\n";

// The title variables of /<kind>/metadata.
inline std::vector<testdb::Entry> metadata(const std::string &kind) {
  const std::string dir = "/" + kind + "/metadata/";
  return {{dir + "title", testdb::chars("test run")},
          {dir + "date", testdb::chars("2024-02-29")},
          {dir + "version", testdb::chars("T1")}};
}

// "/<kind>/d00000<s>/", the directory of state s.
inline std::string state_dir(const std::string &kind, int s) {
  char name[16];
  std::snprintf(name, sizeof name, "/d%6.6d/", s);
  return "/" + kind + name;
}

// The outcome of one conversion.
struct Conversion {
  std::shared_ptr<testdb::TempDir> dir;  // where the database and the output file are
  std::string text;                      // the output file's text
  bool written = false;                  // the output file exists
  std::string console;                   // what the translator printed

  // The console messages of a translator that wrote file_name with `states` states.
  std::string messages(const std::string &progress, const std::string &file_name,
                       int states) const {
    return progress + "\nWriting : " + dir->path() + "/" + file_name + "\n      " +
           std::to_string(states) + " states extracted\n";
  }
};

// Writes entries as a database, converts it with translator (which writes file_name) and reads
// the output back.
inline Conversion convert(int (*translator)(int), const std::string &file_name,
                          const std::vector<testdb::Entry> &entries,
                          const testdb::WriteOptions &options = {}) {
  Conversion c;
  c.dir = std::make_shared<testdb::TempDir>();
  const std::string db = *c.dir / "db";
  EXPECT_TRUE(testdb::write_database(db, entries, options));
  const int handle = testdb::open_one(db);
  EXPECT_GE(handle, 0);
  EXPECT_TRUE(m2t::m2t_set_output_path((c.dir->path() + "/").c_str()));
  testing::internal::CaptureStdout();
  EXPECT_EQ(translator(handle), 0);
  c.console = testing::internal::GetCapturedStdout();
  mirb_close(handle);
  const std::string file = *c.dir / file_name;
  c.written = std::filesystem::exists(file);
  c.text = testdb::read_file(file);
  return c;
}

// The entries of `all` but those whose path is one of `left_out`.
inline std::vector<testdb::Entry> without(std::vector<testdb::Entry> all,
                                          const std::vector<std::string> &left_out) {
  std::erase_if(all, [&](const testdb::Entry &e) {
    for (const std::string &path : left_out)
      if (e.path == path) return true;
    return false;
  });
  return all;
}

}  // namespace kindtest

#endif  // TESTS_KINDS_KIND_CONVERSION_H
