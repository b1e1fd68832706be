// copydir.cpp -- mirb_copydir: copying a directory tree from one handle into another.
//
// Works through the public entry points only: list, read, write. Owns the copy buffer shared by
// all levels of one copy, which starts small and grows (up to a limit) to the largest variable
// met, so most variables are copied in one read and one write.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "mirb/mirb.h"

namespace {

constexpr size_t kFirstBuffer = 65536;
constexpr size_t kLargestBuffer = 10485760;

// Copies the variable `name` of the source's current directory into the target's, in chunks that
// fit the buffer: the first written with the name, the rest appended. 0, or 1 on failure.
int copy_variable(int source, int target, const char *name, int type_id, int64_t length,
                  std::vector<unsigned char> &buffer) {
  const int64_t size = mirb_util_id2size(type_id);
  if (size <= 0 || length < 0) return 1;
  const int64_t bytes = length > INT64_MAX / size ? INT64_MAX : length * size;
  if (bytes > static_cast<int64_t>(buffer.size()) && buffer.size() < kLargestBuffer)
    buffer = std::vector<unsigned char>(
        static_cast<size_t>(std::min<int64_t>(bytes, kLargestBuffer)));
  const int64_t chunk = static_cast<int64_t>(buffer.size()) / size;
  int64_t done = 0;
  do {
    const int64_t n = std::min(chunk, length - done);
    // A link is copied as the link itself, not as what it leads to.
    if (mirb_lread(source, type_id, name, done, n, buffer.data()) != n ||
        mirb_write(target, type_id, done == 0 ? name : "", n, buffer.data()) != n)
      return 1;
    done += n;
  } while (done < length);
  return 0;
}

int copy_directory(int source, const char *source_dir, int target, const char *target_dir,
                   std::vector<unsigned char> &buffer) {
  if (mirb_cd(source, source_dir) < 0 || mirb_cd(target, target_dir) < 0) return 1;
  MIRBDir *listing = mirb_opendir(source, ".");
  if (!listing) return 1;
  char name[64];
  int type_id, file_number;
  int64_t length;
  int result = 0;
  while (result == 0) {
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (type_id < 0) break;
    result = type_id > 0 ? copy_variable(source, target, name, type_id, length, buffer)
                         : copy_directory(source, name, target, name, buffer);
  }
  mirb_closedir(listing);
  if (result) return 1;
  mirb_cd(source, "..");
  mirb_cd(target, "..");
  return 0;
}

}  // namespace

extern "C" int mirb_copydir(int source, const char *source_dir, int target,
                            const char *target_dir) {
  int result;
  {
    std::vector<unsigned char> buffer(kFirstBuffer);
    result = copy_directory(source, source_dir, target, target_dir, buffer);
  }
  return mirb_flush(target) < 0 ? 1 : result;
}
