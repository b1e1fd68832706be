// input_guard.cpp -- the device and inode of each of m2t's input files, with what it is to the run.
#include "translate/input_guard.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "mirb/check/inspect.h"
#include "mirb/api/member_paths.h"

namespace m2t {
namespace {

struct Input {
  dev_t device;
  ino_t inode;
  const char *role;
};

constexpr const char *kOtherDatabase = "a file of another database named on the command line";

std::vector<Input> open_database;  // the group being converted: looked at first
std::vector<Input> run_inputs;

void remember(std::vector<Input> &inputs, const std::string &path, const char *role) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) inputs.push_back({st.st_dev, st.st_ino, role});
}

}  // namespace

void guard_run_inputs(const std::vector<char *> &databases, const char *pass_file) {
  for (std::string name : databases) {
    if (name.size() > 1 && name.back() == '/') name.pop_back();
    remember(run_inputs, name, kOtherDatabase);
    std::vector<std::string> family;
    mirb::family_files(name, &family);  // a directory that cannot be listed adds nobody
    for (const std::string &member : family)
      remember(run_inputs, member, kOtherDatabase);
  }
  if (pass_file) remember(run_inputs, pass_file, "the pass file");
}

void guard_inputs(int handle) {
  open_database.clear();
  for (const std::string &path : mirb::member_paths(handle))
    remember(open_database, path, "a file of the database being converted");
}

const char *input_role(const char *path) {
  struct stat st;
  if (::stat(path, &st) != 0) return nullptr;  // a file that does not exist is no input
  for (const std::vector<Input> *inputs : {&open_database, &run_inputs})
    for (const Input &input : *inputs)
      if (input.device == st.st_dev && input.inode == st.st_ino) return input.role;
  return nullptr;
}

}  // namespace m2t
