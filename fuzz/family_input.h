// family_input.h -- how the family fuzz target cuts its input into the two members of a family:
// the first four bytes (least significant first) give the length of the base file, which follows
// them; the rest is the second member (base%001). A length beyond the input takes all of it.
#ifndef M2T_FUZZ_FAMILY_INPUT_H
#define M2T_FUZZ_FAMILY_INPUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

inline constexpr size_t kFamilyLengthBytes = 4;

// The input that holds base and second as the family target reads it.
inline std::vector<uint8_t> family_input(const std::vector<uint8_t> &base,
                                         const std::vector<uint8_t> &second) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < kFamilyLengthBytes; ++i)
    bytes.push_back(static_cast<uint8_t>(base.size() >> (8 * i)));
  bytes.insert(bytes.end(), base.begin(), base.end());
  bytes.insert(bytes.end(), second.begin(), second.end());
  return bytes;
}

}  // namespace fuzz

#endif  // M2T_FUZZ_FAMILY_INPUT_H
