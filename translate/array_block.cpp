// array_block.cpp -- entity counts from the metadata.
#include "translate/array_block.h"

#include <algorithm>

namespace m2t {

int32_t entity_count(int handle, const char *name) {
  return static_cast<int32_t>(std::clamp<int64_t>(variable_length(handle, name), 0, INT32_MAX));
}

}  // namespace m2t
