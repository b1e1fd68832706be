// output_path.h -- where the output files of the current database group go.
//
// `output_path` is the prefix of every output file name ("./" or a job's "./run7."). The driver
// sets it once per group of databases; translators only read it.
#ifndef M2T_TRANSLATE_OUTPUT_PATH_H
#define M2T_TRANSLATE_OUTPUT_PATH_H

#include <cstddef>

namespace m2t {

inline constexpr size_t kOutputPathSize = 256;  // at most 255 characters and the NUL

extern char output_path[kOutputPathSize];

// Copies prefix into output_path unchanged. A prefix of more than 255 characters is refused:
// output_path is left as it was and the result is false.
bool m2t_set_output_path(const char *prefix);

}  // namespace m2t

#endif  // M2T_TRANSLATE_OUTPUT_PATH_H
