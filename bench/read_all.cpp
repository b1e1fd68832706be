// read_all.cpp -- the library's read of a whole database: opens it (with the pass phrase of
// MIRB_PASSPHRASE when set) and reads every variable of the directories named, in its stored
// type, into a buffer that is then dropped. Prints the number of element bytes read.
//
//   read_all FILE DIR...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mirb/mirb.h"

namespace {

// Reads every variable below `dir`; false when a read or a listing fails.
bool read_tree(int handle, const std::string &dir, std::vector<char> &buffer, long long &bytes) {
  MIRBDir *listing = mirb_opendir(handle, dir.c_str());
  if (!listing) return false;
  std::vector<std::string> subdirs;
  bool ok = true;
  char name[64];
  int type_id = 0, file_number = 0;
  int64_t length = 0;
  for (;;) {
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (type_id < 0) break;
    std::string path = dir;
    if (path.back() != '/') path.push_back('/');
    path.append(name);
    if (type_id == 0) {
      subdirs.push_back(path);
      continue;
    }
    const size_t need = static_cast<size_t>(length) *
                        static_cast<size_t>(mirb_util_id2size(type_id));
    if (buffer.size() < need) buffer.resize(need);
    ok = ok && mirb_read(handle, type_id, path.c_str(), 0, length, buffer.data()) == length;
    bytes += static_cast<long long>(need);
  }
  mirb_closedir(listing);
  for (const std::string &sub : subdirs) ok = read_tree(handle, sub, buffer, bytes) && ok;
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE DIR...\n", argv[0]);
    return 2;
  }
  char *names[] = {argv[1]};
  const int handle = mirb_open_many_aes(names, 1, std::getenv("MIRB_PASSPHRASE"));
  if (handle < 0) {
    mirb_perror(argv[1]);
    return 1;
  }
  std::vector<char> buffer;
  long long bytes = 0;
  bool ok = true;
  for (int i = 2; i < argc; ++i) ok = read_tree(handle, argv[i], buffer, bytes) && ok;
  mirb_close(handle);
  std::printf("%lld\n", bytes);
  return ok ? 0 : 1;
}
