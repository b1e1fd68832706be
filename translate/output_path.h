// output_path.h -- the room for an output file name: the group's prefix (Run::output_path) and a
// kind's file name together.
#ifndef M2T_TRANSLATE_OUTPUT_PATH_H
#define M2T_TRANSLATE_OUTPUT_PATH_H

#include <cstddef>

namespace m2t {

inline constexpr size_t kOutputPathSize = 256;  // at most 255 characters and the NUL

}  // namespace m2t

#endif  // M2T_TRANSLATE_OUTPUT_PATH_H
