// grouping.h -- sorting the database files and cutting them into groups, one database each.
//
// Without job ids all files form one group whose outputs go to "./". With job ids a group is the
// run of sorted files that share the first file's job id (its name up to and including the first
// '.'), and that job id, behind "./", prefixes the group's output files.
#ifndef M2T_DRIVER_GROUPING_H
#define M2T_DRIVER_GROUPING_H

#include <cstddef>
#include <string>
#include <vector>

namespace m2t {

// A group prefix holds at most this many characters.
inline constexpr size_t kMaxGroupPrefix = 127;

struct Group {
  size_t start;        // index of the group's first file in the sorted list
  size_t count;        // number of files in the group
  std::string prefix;  // output prefix: "./" or "./<job id>"
};

// qsort comparison of two entries of the file list (each a char *): byte order of the names.
int mycmp(const void *a, const void *b);

// Sorts files in place with mycmp.
void sort_files(std::vector<char *> &files);

// Cuts the sorted files into groups. Returns false, having printed a message on standard error,
// when a job-id prefix is longer than kMaxGroupPrefix characters.
bool form_groups(const std::vector<char *> &files, bool job_ids, std::vector<Group> &groups);

}  // namespace m2t

#endif  // M2T_DRIVER_GROUPING_H
