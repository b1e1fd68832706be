// cipher_fuzz -- the fuzz target for opening and reading a database written under a pass phrase.
//
// The input bytes are written to a file and opened with the pass phrase its seeds were written
// under (kFuzzPassPhrase), then walked and read as in open_fuzz: the cipher's salts, segments
// and block-wise random access all see the damaged bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/database_walk.h"
#include "fuzz/pass_phrase.h"
#include "fuzz/scratch_dir.h"
#include "mirb/mirb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string path = fuzz::write_scratch_file("db", data, size);
  char *names[] = {path.data()};
  fuzz::walk_and_close(mirb_open_many_aes(names, 1, fuzz::kFuzzPassPhrase));
  fuzz::clear_scratch_dir();
  return 0;
}
