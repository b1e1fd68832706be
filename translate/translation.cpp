// translation.cpp -- the translator steps: entering, the console messages, naming and opening the
// output files (never over an input), and the bookkeeping of files that failed.
#include "translate/translation.h"

#include <cstdio>
#include <cstring>

#include "mirb/mirb.h"
#include "translate/input_guard.h"
#include "translate/legend.h"
#include "translate/progress_line.h"
#include "translate/read_errors.h"
#include "translate/title.h"

namespace m2t {

// Carries one result kind from its directory in the database to its result files. Construction
// enters the kind's metadata directory, open builds each path in the run's shared output_file
// buffer and keeps the file, and title and legend fill it through the handle. Failures only add to
// the run's counter, so the translator carries on. The destructor closes the files, then prints
// the state count.
void write_message(const OutputFile *file, const char *name) {
  if (file)
    std::printf("Writing : %s\n", name);
  else
    std::printf("Unable to open : %s\n", name);
}

// metadata_dir_ is built from kind_dir_, so kind_dir_ must stay declared before it in the class.
Translation::Translation(Run &run, int handle, const KindInfo &kind, Start start)
    : run_(run),
      handle_(handle),
      kind_(&kind),
      kind_dir_(kind.dir),
      metadata_dir_(kind_dir_ + "/metadata") {
  progress_kind_begins(handle);
  if (start == Start::usual && enter(metadata_dir_.c_str())) progress(kind.progress);
}

Translation::~Translation() {
  progress_kind_ends();
  read_faults_kind_ends();
  for (const std::unique_ptr<OutputFile> &file : files_) {
    if (!file->close()) {
      std::fprintf(stderr, "m2t: error writing %s: %s\n", file->path().c_str(),
                   std::strerror(file->error()));
      ++run_.failures;
    }
  }
  if (announced_) std::printf("      %d states extracted\n", states_);
}

bool Translation::enter(const char *dir) {
  entered_ = mirb_cd(handle_, dir) != -1;
  return entered_;
}

void Translation::progress(const char *line) { std::puts(line); }

void Translation::progress_text(const char *text) { std::fputs(text, stdout); }

OutputFile *Translation::open(const char *file_name, Announce announce) {
  char *const output_file = run_.output_file;
  const size_t prefix = std::strlen(run_.output_path);
  const size_t name = std::strlen(file_name);
  // The >= keeps one byte for the terminating null: with a size of 10 and a prefix of 2, a name of
  // 7 fits and one of 8 is refused.
  if (prefix + name >= kOutputPathSize) {
    std::fprintf(stderr, "m2t: output file name longer than %zu characters: %s%s\n",
                 kOutputPathSize - 1, run_.output_path, file_name);
    ++run_.failures;
    return nullptr;
  }
  std::memcpy(output_file, run_.output_path, prefix);
  std::memcpy(output_file + prefix, file_name, name + 1);

  auto file = std::make_unique<OutputFile>();
  bool opened;
  // Asked before the file is opened, so a path that is an input never reaches OutputFile::open.
  if (const char *role = run_.guard.input_role(output_file)) {
    std::fprintf(stderr, "m2t: %s is %s; not overwritten\n", output_file, role);
    ++run_.failures;
    opened = false;
  } else {
    opened = file->open(output_file);
  }
  if (announce == Announce::message) write_message(opened ? file.get() : nullptr, output_file);
  if (!opened) return nullptr;
  // Once set it stays set: a later silent open does not suppress the states message.
  announced_ = announced_ || announce == Announce::message;
  // The vector holds pointers, so files handed out earlier stay valid when it grows.
  files_.push_back(std::move(file));
  return files_.back().get();
}

void Translation::title(Lines &file, const char *metadata_dir) {
  output_title(handle_, metadata_dir, file);
}

void Translation::legend(Lines &file, int first, int last) {
  output_legend(handle_, file, first, last);
}

}  // namespace m2t
