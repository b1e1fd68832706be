// python_bench_reader.cpp -- the C side of bench/python_bench.py: the library's reads that the
// Python module's read and history are measured against, timed the same way (best of REPEAT,
// the database opened once beforehand).
//
//   python_bench_reader read FILE PATH REPEAT
//       the whole variable PATH in its stored type, into a buffer allocated for each read
//       ("fresh") and into one buffer kept between reads ("reused"); prints both in seconds.
//   python_bench_reader history FILE KIND NAME REPEAT
//       NAME of every state directory of /KIND in numeric order into one buffer, as
//       Database.history does: list the states, query each row, read; with the buffer
//       allocated for each history ("fresh") and kept between them ("reused").
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mirb/mirb.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool read_whole(int handle, const char *path, void *buffer, int type_id, int64_t length) {
  return mirb_read(handle, type_id, path, 0, length, buffer) == length;
}

int bench_read(int handle, const char *path, int repeat) {
  int type_id = 0, file_number = 0;
  int64_t length = 0;
  mirb_queryvar(handle, path, &type_id, &length, &file_number);
  if (type_id < 1) return 1;
  const size_t bytes = static_cast<size_t>(length) * static_cast<size_t>(mirb_util_id2size(type_id));
  double fresh = 1e30, reused = 1e30;
  std::vector<char> kept(bytes);
  for (int r = 0; r < repeat; ++r) {
    Clock::time_point start = Clock::now();
    void *buffer = std::malloc(bytes);
    const bool ok = buffer && read_whole(handle, path, buffer, type_id, length);
    std::free(buffer);
    fresh = std::min(fresh, seconds_since(start));
    start = Clock::now();
    if (!ok || !read_whole(handle, path, kept.data(), type_id, length)) return 1;
    reused = std::min(reused, seconds_since(start));
  }
  std::printf("fresh %.6f\nreused %.6f\n", fresh, reused);
  return 0;
}

// State directories of /kind (d followed by digits), in numeric order.
std::vector<std::string> states(int handle, const std::string &kind) {
  std::vector<std::string> names;
  MIRBDir *listing = mirb_opendir(handle, kind.c_str());
  char name[64];
  int type_id = 0, file_number = 0;
  int64_t length = 0;
  for (mirb_readdir(listing, name, &type_id, &length, &file_number); type_id >= 0;
       mirb_readdir(listing, name, &type_id, &length, &file_number))
    if (type_id == 0 && name[0] == 'd') names.push_back(name);
  mirb_closedir(listing);
  std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
    return std::strtoll(a.c_str() + 1, nullptr, 10) < std::strtoll(b.c_str() + 1, nullptr, 10);
  });
  return names;
}

// One history: list the states, query each row, read every row into the buffer (allocated here
// when `kept` is null, as Database.history does; else `kept`, grown to fit).
bool read_history(int handle, const std::string &kind, const std::string &name,
                  std::vector<char> *kept) {
  std::vector<std::string> rows = states(handle, kind);
  int type_id = 0, file_number = 0;
  int64_t length = 0;
  for (std::string &row : rows) {
    row = kind + "/" + row + "/" + name;
    mirb_queryvar(handle, row.c_str(), &type_id, &length, &file_number);
    if (type_id < 1) return false;
  }
  const size_t row_bytes = static_cast<size_t>(length) * static_cast<size_t>(mirb_util_id2size(type_id));
  if (kept && kept->size() < row_bytes * rows.size()) kept->resize(row_bytes * rows.size());
  char *buffer = kept ? kept->data() : static_cast<char *>(std::malloc(row_bytes * rows.size()));
  bool ok = buffer != nullptr;
  for (size_t i = 0; ok && i < rows.size(); ++i)
    ok = mirb_read(handle, type_id, rows[i].c_str(), 0, length, buffer + i * row_bytes) == length;
  if (!kept) std::free(buffer);
  return ok;
}

int bench_history(int handle, const std::string &kind, const std::string &name, int repeat) {
  double fresh = 1e30, reused = 1e30;
  std::vector<char> kept;
  for (int r = 0; r < repeat; ++r) {
    Clock::time_point start = Clock::now();
    if (!read_history(handle, kind, name, nullptr)) return 1;
    fresh = std::min(fresh, seconds_since(start));
    start = Clock::now();
    if (!read_history(handle, kind, name, &kept)) return 1;
    reused = std::min(reused, seconds_since(start));
  }
  std::printf("fresh %.6f\nreused %.6f\n", fresh, reused);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "read" && argc == 5) || (mode == "history" && argc == 6))) {
    std::fprintf(stderr, "usage: %s read FILE PATH REPEAT | history FILE KIND NAME REPEAT\n", argv[0]);
    return 2;
  }
  char *names[] = {argv[2]};
  const int handle = mirb_open_many(names, 1);
  if (handle < 0) {
    mirb_perror(argv[2]);
    return 1;
  }
  const int repeat = std::atoi(argv[argc - 1]);
  const int status = mode == "read" ? bench_read(handle, argv[3], repeat)
                                    : bench_history(handle, std::string("/") + argv[3], argv[4], repeat);
  if (status != 0) std::fprintf(stderr, "%s: a read failed\n", argv[0]);
  mirb_close(handle);
  return status;
}
