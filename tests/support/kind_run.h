// kind_run.h -- one translator run on a database made in the test: the database is written from
// entries by the library's writer, the translator is called with its output files going to a
// fresh directory, and its console messages are captured.
//
//   testdb::KindRun run;
//   run.convert(m2t::translate_abstat, entries);
//   EXPECT_EQ(run.file("abstat"), expected);
//   EXPECT_EQ(run.out, "Extracting ABSTAT data\nWriting : " + run.path("abstat") + ...);
//
//   EXPECT_EQ(run.convert(m2t::translate_matsum, "matsum", entries), expected_text);
//   EXPECT_EQ(run.console(), run.messages("Extracting MATSUM data", "matsum", 2));
#ifndef TESTS_SUPPORT_KIND_RUN_H
#define TESTS_SUPPORT_KIND_RUN_H

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tests/support/fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "translate/run.h"

namespace testdb {

// The path of state directory number s of a kind: "/<kind>/d000001".
inline std::string state_dir(const std::string &kind, int s) {
  char name[16];
  std::snprintf(name, sizeof name, "/d%6.6d", s);
  return "/" + kind + name;
}

// entries without the variables at path and at each of more (which must be among them).
template <class... More>
std::vector<Entry> without(std::vector<Entry> entries, const std::string &path,
                           const More &...more) {
  const size_t before = entries.size();
  std::erase_if(entries, [&](const Entry &e) { return e.path == path; });
  EXPECT_LT(entries.size(), before) << path << " is not in the database";
  if constexpr (sizeof...(more) > 0) return without(std::move(entries), more...);
  return entries;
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

// Appends the entries of more to entries; += does the same and hands entries back.
inline void append(std::vector<Entry> &entries, const std::vector<Entry> &more) {
  entries.insert(entries.end(), more.begin(), more.end());
}
inline std::vector<Entry> &operator+=(std::vector<Entry> &entries, const std::vector<Entry> &more) {
  append(entries, more);
  return entries;
}

// The title variables of a metadata directory ("/matsum/metadata", ...) and the two lines
// output_title writes from them. The version is "R7" and the date 2024-02-29 unless others are
// given.
inline std::vector<Entry> title_entries(const std::string &metadata_dir, const std::string &title,
                                        const std::string &version = "R7",
                                        const std::string &date = "2024-02-29") {
  return {{metadata_dir + "/title", chars(title)},
          {metadata_dir + "/date", chars(date)},
          {metadata_dir + "/version", chars(version)}};
}
inline std::string title_text(const std::string &title, const std::string &version = "R7",
                              const std::string &date = "2024-02-29") {
  return " " + title + "\n                         zorvane (version " + version + ")     date " +
         date + "\n";
}

// Entries for one array per name below dir (which ends in "/"): n values each, value(k, i) for
// array k, entity i.
template <class ValueOf>
std::vector<Entry> arrays(const std::string &dir, const std::vector<std::string> &names, int n,
                          ValueOf value) {
  std::vector<Entry> entries;
  for (size_t k = 0; k < names.size(); ++k) {
    std::vector<float> values;
    for (int i = 0; i < n; ++i) values.push_back(value(static_cast<int>(k), i));
    entries.push_back({dir + names[k], reals(values)});
  }
  return entries;
}

// Every field of text that is two blanks and a digit ("  2.00000E+00") with a minus sign in place
// of the second blank: the text of the same values negated.
inline std::string negated(std::string text) {
  for (size_t at = 0; (at = text.find("  ", at)) != std::string::npos; ++at)
    if (at + 2 < text.size() && text[at + 2] >= '0' && text[at + 2] <= '9') text[at + 1] = '-';
  return text;
}

class KindRun {
 public:
  KindRun() { std::filesystem::create_directory(out_dir()); }

  // Writes the database (as a family when options.max_size is set), converts it with translator
  // and keeps its result and console output. Output files already in the directory are replaced.
  void convert(void (*translator)(m2t::Run &, int), const std::vector<Entry> &entries,
               const WriteOptions &options = {}) {
    out.clear();
    ++runs_;
    const std::string db = database();
    ASSERT_TRUE(write_database(db, entries, options));
    const int handle = open_one(db);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(run_.m2t_set_output_path((out_dir() + "/").c_str()));
    testing::internal::CaptureStdout();
    translator(run_, handle);
    out = testing::internal::GetCapturedStdout();
    mirb_close(handle);
    members = 0;
    for (const auto &f : std::filesystem::directory_iterator(dir_.path()))
      members += f.path().string().starts_with(db);
  }
  // The same; the text of file_name (empty when not written).
  std::string convert(void (*translator)(m2t::Run &, int), const std::string &file_name,
                      const std::vector<Entry> &entries, const WriteOptions &options = {}) {
    convert(translator, entries, options);
    return output(file_name);
  }

  // The database of the last run ("<dir>/db<n>"; a family's members add "%002", "%003", ...).
  // Each run writes a database of its own.
  std::string database() const { return dir_ / ("db" + std::to_string(runs_)); }
  // The directory the output files go to.
  std::string out_dir() const { return dir_ / "out"; }
  std::string path(const std::string &name) const { return out_dir() + "/" + name; }
  std::string file(const std::string &name) const { return read_file(path(name)); }
  bool exists(const std::string &name) const { return std::filesystem::exists(path(name)); }
  // The text of file name, empty when it was not written (for a translator that fails).
  std::string output(const std::string &name) const {
    return exists(name) ? file(name) : std::string();
  }
  // Removes the output files of earlier runs, so that the next run starts without any.
  void clear() {
    std::filesystem::remove_all(out_dir());
    std::filesystem::create_directory(out_dir());
  }

  // The run the translators are called in: its failures count what went wrong.
  m2t::Run &m2t_run() { return run_; }

  // What the last run printed.
  const std::string &console() const { return out; }
  // The messages of a run that wrote file_name with `states` states.
  std::string messages(const std::string &progress, const std::string &file_name,
                       int states) const {
    return progress + "\n" + writing(file_name) + extracted(states);
  }
  // The pieces of those messages: the open message of file_name and the count of states.
  std::string writing(const std::string &file_name) const {
    return "Writing : " + path(file_name) + "\n";
  }
  static std::string extracted(int states) {
    return "      " + std::to_string(states) + " states extracted\n";
  }

  std::string out;   // the translator's console output
  int members = 0;   // the files the database was written to

 private:
  m2t::Run run_;
  TempDir dir_;
  int runs_ = 0;
};

}  // namespace testdb

#endif  // TESTS_SUPPORT_KIND_RUN_H
