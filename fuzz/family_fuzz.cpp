// family_fuzz -- the fuzz target for opening and reading a family of two database files.
//
// The input is cut into a base file and its second member base%001 (fuzz/family_input.h); the
// base is opened, which finds the other member beside it, and the merged tree is walked and
// read as in open_fuzz.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/database_walk.h"
#include "fuzz/family_input.h"
#include "fuzz/scratch_dir.h"
#include "mirb/mirb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < fuzz::kFamilyLengthBytes) return 0;
  size_t base_length = 0;
  for (size_t i = 0; i < fuzz::kFamilyLengthBytes; ++i) base_length |= size_t{data[i]} << (8 * i);
  data += fuzz::kFamilyLengthBytes;
  size -= fuzz::kFamilyLengthBytes;
  if (base_length > size) base_length = size;
  std::string base = fuzz::write_scratch_file("db", data, base_length);
  fuzz::write_scratch_file("db%001", data + base_length, size - base_length);
  char *names[] = {base.data()};
  fuzz::walk_and_close(mirb_open_many(names, 1));
  fuzz::clear_scratch_dir();
  return 0;
}
