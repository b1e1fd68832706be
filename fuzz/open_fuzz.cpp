// open_fuzz -- the fuzz target for opening and reading one database file.
//
// The input bytes are written to a file, opened as a database, and every directory is listed and
// every variable read (links followed). Whatever the bytes, this must not crash, hang, leak, or
// read or write outside a buffer. Built with clang's -fsanitize=fuzzer it is a libFuzzer target;
// otherwise fuzz/mutation_driver.cpp runs it over its seeds and their mutations.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/database_walk.h"
#include "fuzz/scratch_dir.h"
#include "mirb/mirb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string path = fuzz::write_scratch_file("db", data, size);
  char *names[] = {path.data()};
  fuzz::walk_and_close(mirb_open_many(names, 1));
  fuzz::clear_scratch_dir();
  return 0;
}
