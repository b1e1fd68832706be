// scratch_dir.h -- the directory a fuzz target writes its input files (and the converter its
// output files) into: made once per process under the system's temporary directory, emptied
// between runs, removed at exit.
#ifndef M2T_FUZZ_SCRATCH_DIR_H
#define M2T_FUZZ_SCRATCH_DIR_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The scratch directory's path, made on first use (empty when it cannot be made).
const std::string &scratch_dir();

// Writes size bytes of data to scratch_dir()/name and returns the full path.
std::string write_scratch_file(const char *name, const uint8_t *data, size_t size);

// Removes everything in the scratch directory.
void clear_scratch_dir();

}  // namespace fuzz

#endif  // M2T_FUZZ_SCRATCH_DIR_H
