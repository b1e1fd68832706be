// index_bench -- the index of a database with many state directories: opening it, its memory,
// and the reads of a translator that walks the states.
//
//   index_bench FILE [DIRECTORY]      (DIRECTORY: default /glstat)
//
// FILE is a database such as `make_large_db glstat FILE 200000` writes. Printed:
// - open: wall seconds of mirb_open_many; the growth of the resident set over the open; the
//   index entries (variables and directories below the root, counted by listing the tree) and
//   the bytes of resident set per entry;
// - reads: every state directory of DIRECTORY (its subdirectories whose names begin with 'd')
//   entered with mirb_cd, and in each the variables of the first state read by name as they are
//   stored (their first element), in the first state's order: nanoseconds per read, and per
//   mirb_queryvar of the same names.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/process_measures.h"
#include "mirb/mirb.h"

namespace {

using bench::Clock;
using bench::resident_kib;
using bench::seconds_since;

struct Entry {
  std::string name;
  int type_id;
};

// The entries of a directory in listing order.
std::vector<Entry> list(int handle, const std::string &path) {
  std::vector<Entry> entries;
  MIRBDir *listing = mirb_opendir(handle, path.c_str());
  char name[64];
  int type_id, file_number;
  int64_t length;
  for (mirb_readdir(listing, name, &type_id, &length, &file_number); type_id >= 0;
       mirb_readdir(listing, name, &type_id, &length, &file_number))
    entries.push_back({name, type_id});
  mirb_closedir(listing);
  return entries;
}

int64_t count_entries(int handle, const std::string &path) {
  int64_t count = 0;
  for (const Entry &entry : list(handle, path)) {
    ++count;
    if (entry.type_id == 0)
      count += count_entries(handle, (path == "/" ? "" : path) + "/" + entry.name);
  }
  return count;
}

// Bytes of one element of a stored type id (1 to 10), read as that type.
int element_bytes(int type_id) {
  static const int sizes[] = {0, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8};
  return type_id >= 1 && type_id <= 10 ? sizes[type_id] : 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [DIRECTORY]\n", argv[0]);
    return 2;
  }
  const std::string kind_dir = argc > 2 ? argv[2] : "/glstat";
  char *names[] = {argv[1]};
  const long before = resident_kib();
  const auto opened = Clock::now();
  const int handle = mirb_open_many(names, 1);
  const double open_seconds = seconds_since(opened);
  const long after = resident_kib();
  if (handle < 0) {
    mirb_perror(argv[1]);
    return 1;
  }
  const int64_t entries = count_entries(handle, "/");
  std::printf("open: %.3f s, resident set +%.1f MiB, %lld index entries, %.1f bytes per entry\n",
              open_seconds, (after - before) / 1024.0, static_cast<long long>(entries),
              (after - before) * 1024.0 / static_cast<double>(entries));

  std::vector<std::string> states;
  for (const Entry &entry : list(handle, kind_dir))
    if (entry.type_id == 0 && entry.name[0] == 'd') states.push_back(kind_dir + "/" + entry.name);
  if (states.empty()) {
    std::printf("reads: no state directories in %s\n", kind_dir.c_str());
    return 0;
  }
  std::vector<Entry> variables;
  for (const Entry &entry : list(handle, states.front()))
    if (element_bytes(entry.type_id) > 0) variables.push_back(entry);
  unsigned char element[8];
  int64_t reads = 0;
  const auto read_start = Clock::now();
  for (const std::string &state : states) {
    if (mirb_cd(handle, state.c_str()) != 1) continue;
    for (const Entry &v : variables)
      reads += mirb_read(handle, v.type_id, v.name.c_str(), 0, 1, element);
  }
  const double read_seconds = seconds_since(read_start);
  int64_t queries = 0;
  const auto query_start = Clock::now();
  for (const std::string &state : states) {
    if (mirb_cd(handle, state.c_str()) != 1) continue;
    for (const Entry &v : variables) {
      int type_id, file_number;
      int64_t length;
      mirb_queryvar(handle, v.name.c_str(), &type_id, &length, &file_number);
      queries += type_id > 0;
    }
  }
  const double query_seconds = seconds_since(query_start);
  std::printf("reads: %zu states x %zu variables: %.1f ns per read (%lld elements), "
              "%.1f ns per query\n",
              states.size(), variables.size(), read_seconds * 1e9 / static_cast<double>(reads),
              static_cast<long long>(reads), query_seconds * 1e9 / static_cast<double>(queries));
  mirb_close(handle);
  return 0;
}
