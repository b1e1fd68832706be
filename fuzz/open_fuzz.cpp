// open_fuzz -- the fuzz target for opening and reading a database file.
//
// The input bytes are written to a file, opened as a database, and every directory is listed and
// every variable read (links followed). Whatever the bytes, this must not crash, hang, leak, or
// read or write outside a buffer. Built with clang's -fsanitize=fuzzer it is a libFuzzer target;
// otherwise fuzz/mutation_driver.cpp runs it over generated seeds and their mutations.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mirb/mirb.h"

namespace {

void walk(int handle, const std::string &path, int depth) {
  if (depth > 16) return;
  MIRBDir *dir = mirb_opendir(handle, path.c_str());
  if (!dir) return;
  std::vector<std::string> subdirs;
  char name[64];
  int type_id, file_number;
  int64_t length;
  std::vector<unsigned char> buffer(8 * 256);
  for (;;) {
    mirb_readdir(dir, name, &type_id, &length, &file_number);
    if (!name[0]) break;
    std::string child = path;
    if (child != "/") child += '/';
    child += name;
    if (type_id == 0) {
      subdirs.push_back(child);
    } else {
      // Types of the stored kind only: a real/integer mismatch is refused with a message anyway.
      bool real = mirb_util_id2kind(type_id) == 18;
      for (int wanted : real ? std::vector<int>{18, 19} : std::vector<int>{1, 5, 12, 14, 15})
        mirb_read(handle, wanted, child.c_str(), 0, 256, buffer.data());
      mirb_lread(handle, type_id, child.c_str(), length > 3 ? length - 3 : 0, 100, buffer.data());
    }
  }
  mirb_closedir(dir);
  for (const std::string &sub : subdirs) walk(handle, sub, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static char path[64];
  if (!path[0]) std::snprintf(path, sizeof path, "/tmp/mirb_fuzz_%d", static_cast<int>(getpid()));
  std::FILE *out = std::fopen(path, "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  std::string name = path;
  char *names[] = {name.data()};
  int handle = mirb_open_many(names, 1);
  if (handle >= 0) {
    walk(handle, "/", 0);
    mirb_totalmemory(handle);
    mirb_close(handle);
  }
  free_all_mirb();
  std::remove(path);
  return 0;
}
