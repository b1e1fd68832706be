// grouping.cpp -- mycmp, the sort of the database files and their grouping by job id.
#include "driver/grouping.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace m2t {
namespace {

// The group that begins at files[start] when job ids are in use: its last index and its prefix.
// Every file from start up to the last one that shares the start file's job id belongs to it,
// whatever lies between.
size_t job_group(const std::vector<char *> &files, size_t start, std::string &prefix) {
  const char *first = files[start];
  const char *dot = std::strchr(first, '.');
  size_t last = start;
  if (dot) {
    const size_t k = static_cast<size_t>(dot - first) + 1;  // the job id: up to and with the dot
    prefix = "./" + std::string(first, k);
    for (size_t j = start; j < files.size(); ++j)
      if (std::strncmp(files[j], first, k) == 0) last = j;
  } else {
    prefix = "./";
    for (size_t j = start; j < files.size(); ++j)
      if (!std::strchr(files[j], '.')) last = j;
  }
  return last;
}

}  // namespace

int mycmp(const void *a, const void *b) {
  return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

void sort_files(std::vector<char *> &files) {
  std::qsort(files.data(), files.size(), sizeof(char *), mycmp);
}

bool form_groups(const std::vector<char *> &files, bool job_ids, std::vector<Group> &groups) {
  for (size_t start = 0; start < files.size();) {
    std::string prefix = "./";
    const size_t last = job_ids ? job_group(files, start, prefix) : files.size() - 1;
    if (prefix.size() > kMaxGroupPrefix) {
      std::fprintf(stderr, "m2t: job-id prefix longer than %zu characters: %s\n", kMaxGroupPrefix,
                   prefix.c_str());
      return false;
    }
    groups.push_back({start, last - start + 1, prefix});
    start = last + 1;
  }
  return true;
}

}  // namespace m2t
