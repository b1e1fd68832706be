// array_block.cpp -- entity counts and ids from the metadata.
#include "translate/array_block.h"

#include <algorithm>

namespace m2t {

int32_t entity_count(int handle, const char *name) {
  return static_cast<int32_t>(std::clamp<int64_t>(variable_length(handle, name), 0, INT32_MAX));
}

void read_entity_ids(int handle, const char *name, ArrayBuffer<int32_t> &ids) {
  if (!read_array(handle, name, entity_count(handle, name), ids)) ids.resize(0);
}

}  // namespace m2t
