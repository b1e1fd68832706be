// input_guard.cpp -- the device and inode of each of m2t's input files, with what it is to the run.
#include "translate/input_guard.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "mirb/inspect.h"
#include "mirb/member_paths.h"

namespace m2t {
namespace {

constexpr const char *kOtherDatabase = "a file of another database named on the command line";

}  // namespace

void InputGuard::remember(std::vector<Input> &inputs, const std::string &path, const char *role) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) inputs.push_back({st.st_dev, st.st_ino, role});
}

void InputGuard::guard_run_inputs(const std::vector<char *> &databases, const char *pass_file) {
  for (std::string name : databases) {
    if (name.size() > 1 && name.back() == '/') name.pop_back();
    remember(run_inputs_, name, kOtherDatabase);
    std::vector<std::string> family;
    mirb::family_files(name, &family);  // a directory that cannot be listed adds nobody
    for (const std::string &member : family)
      remember(run_inputs_, member, kOtherDatabase);
  }
  if (pass_file) remember(run_inputs_, pass_file, "the pass file");
}

void InputGuard::guard_inputs(int handle) {
  open_database_.clear();
  for (const std::string &path : mirb::member_paths(handle))
    remember(open_database_, path, "a file of the database being converted");
}

const char *InputGuard::input_role(const char *path) const {
  struct stat st;
  if (::stat(path, &st) != 0) return nullptr;  // a file that does not exist is no input
  for (const std::vector<Input> *inputs : {&open_database_, &run_inputs_})
    for (const Input &input : *inputs)
      if (input.device == st.st_dev && input.inode == st.st_ino) return input.role;
  return nullptr;
}

}  // namespace m2t
