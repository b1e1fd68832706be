// translation.cpp -- the translator sequence: entering the kind, naming and opening the output
// file, the open and states messages, and the bookkeeping of files that failed.
#include "translate/translation.h"

#include <cstdio>
#include <cstring>

#include "mirb/mirb.h"
#include "translate/legend.h"
#include "translate/title.h"

namespace m2t {

char output_file[kOutputPathSize] = "";

namespace {
int failures = 0;
}  // namespace

int output_failures() { return failures; }

void write_message(const OutputFile *file, const char *name) {
  if (file)
    std::printf("Writing : %s\n", name);
  else
    std::printf("Unable to open : %s\n", name);
}

Translation::Translation(int handle, const char *kind, const char *progress_line)
    : handle_(handle), kind_dir_(std::string("/") + kind), metadata_dir_(kind_dir_ + "/metadata") {
  entered_ = mirb_cd(handle_, metadata_dir_.c_str()) != -1;
  if (entered_) std::puts(progress_line);
}

Translation::~Translation() {
  release_state_dir_iter(states_iter_);
  if (!file_.is_open()) return;
  if (!file_.close()) {
    std::fprintf(stderr, "m2t: error writing %s: %s\n", output_file, std::strerror(file_.error()));
    ++failures;
  }
  std::printf("      %d states extracted\n", states_);
}

bool Translation::open(const char *file_name) {
  const size_t prefix = std::strlen(output_path);
  const size_t name = std::strlen(file_name);
  if (prefix + name >= kOutputPathSize) {
    std::fprintf(stderr, "m2t: output file name longer than %zu characters: %s%s\n",
                 kOutputPathSize - 1, output_path, file_name);
    ++failures;
    return false;
  }
  std::memcpy(output_file, output_path, prefix);
  std::memcpy(output_file + prefix, file_name, name + 1);
  const bool opened = file_.open(output_file);
  write_message(opened ? &file_ : nullptr, output_file);
  return opened;
}

void Translation::title() { output_title(handle_, metadata_dir_.c_str(), file_); }

void Translation::legend(int first, int last) { output_legend(handle_, file_, first, last); }

bool Translation::next_state() {
  states_iter_ = next_dir(handle_, kind_dir_.c_str(), states_iter_);
  return states_iter_ != nullptr;
}

}  // namespace m2t
