// kind_run.h -- runs one translator on a database written from tree literals, in a fresh
// directory, and keeps what it wrote: the output file's text and the console messages.
//
//   testdb::KindRun run;
//   EXPECT_EQ(run.convert(m2t::translate_matsum, "matsum", entries), expected_text);
//   EXPECT_EQ(run.console(), run.messages("Extracting MATSUM data", "matsum", 2));
#ifndef TESTS_SUPPORT_KIND_RUN_H
#define TESTS_SUPPORT_KIND_RUN_H

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "translate/output_path.h"

namespace testdb {

// The title variables of a metadata directory ("/matsum/metadata", ...) and the two lines
// output_title writes from them.
inline std::vector<Entry> title_entries(const std::string &metadata_dir, const std::string &title) {
  return {{metadata_dir + "/title", chars(title)},
          {metadata_dir + "/date", chars("2024-02-29")},
          {metadata_dir + "/version", chars("R7")}};
}
inline std::string title_text(const std::string &title) {
  return " " + title + "\n                         zorvane (version R7)     date 2024-02-29\n";
}

// Appends the entries of more to entries.
inline void append(std::vector<Entry> &entries, const std::vector<Entry> &more) {
  entries.insert(entries.end(), more.begin(), more.end());
}

// Removes the entry of path; with value, writes that in its place instead.
inline void replace_entry(std::vector<Entry> &entries, const std::string &path,
                          const std::optional<Value> &value = std::nullopt) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->path != path) continue;
    if (value)
      it->value = *value;
    else
      entries.erase(it);
    return;
  }
  ADD_FAILURE() << "no entry " << path;
}

class KindRun {
 public:
  // Writes the entries as the database "db" (a family when options.max_size asks for one), runs
  // translator on it with output in this run's directory, and returns the text of file_name
  // (empty when it was not written).
  std::string convert(int (*translator)(int), const std::string &file_name,
                      const std::vector<Entry> &entries, const WriteOptions &options = {}) {
    const std::string db = dir_ / "db";
    EXPECT_TRUE(write_database(db, entries, options));
    const int handle = open_one(db);
    EXPECT_GE(handle, 0);
    EXPECT_TRUE(m2t::m2t_set_output_path((dir_.path() + "/").c_str()));
    testing::internal::CaptureStdout();
    EXPECT_EQ(translator(handle), 0);
    console_ = testing::internal::GetCapturedStdout();
    mirb_close(handle);
    return read_file(dir_ / file_name);
  }

  // What the last run printed.
  const std::string &console() const { return console_; }

  // The messages of a run that wrote file_name with `states` states.
  std::string messages(const std::string &progress, const std::string &file_name,
                       int states) const {
    return progress + "\nWriting : " + (dir_ / file_name) + "\n      " + std::to_string(states) +
           " states extracted\n";
  }

  // Number of files in this run's directory whose names begin with prefix ("db": the members of
  // the database).
  int files_named(const std::string &prefix) const {
    int n = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir_.path()))
      n += entry.path().filename().string().starts_with(prefix);
    return n;
  }

  // Whether the last run wrote file_name.
  bool wrote(const std::string &file_name) const {
    return std::filesystem::exists(dir_ / file_name);
  }

 private:
  TempDir dir_;
  std::string console_;
};

}  // namespace testdb

#endif  // TESTS_SUPPORT_KIND_RUN_H
