// copydir.cpp -- mirb_copydir: copying a directory tree from one handle into another, or into
// another place of the same handle.
//
// Works through the public entry points only: list, read, write. The source is listed and read by
// absolute paths, so that the target's current directory can be the one that moves even when
// both are the same handle. Owns the copy buffer shared by all levels of one copy, which starts
// small and grows (up to a limit) to the largest variable met, so most variables are copied in
// one read and one write. Within one encrypted handle a variable is copied in one piece whatever
// its size: a read ends the cipher stream of the variable being written, so no piece could be
// appended after the next read.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "mirb/common/errors.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"

namespace {

constexpr size_t kFirstBuffer = 65536;
constexpr int64_t kLargestBuffer = 10485760;

std::string path_below(const std::string &directory, const char *name) {
  return directory == "/" ? "/" + std::string(name) : directory + "/" + name;
}

// One copy: its handles and the buffer shared by all its levels.
struct Copy {
  int source;
  int target;
  std::vector<unsigned char> buffer;
  int64_t largest_buffer;  // kLargestBuffer, or no limit where variables go in one piece
};

// Copies the variable `path` of the source into the target's current directory under `name`, in
// chunks that fit the buffer: the first written with the name, the rest appended. The buffer
// grows only for a variable whose last element the file does hold; where it cannot grow as far
// as needed, nothing is written (error 1). 0, or 1 on failure.
int copy_variable(Copy &copy, const std::string &path, const char *name, int type_id,
                  int64_t length) {
  const int source = copy.source, target = copy.target;
  std::vector<unsigned char> &buffer = copy.buffer;
  const int64_t size = mirb_util_id2size(type_id);
  if (size <= 0 || length < 0) return 1;
  const int64_t bytes = length > INT64_MAX / size ? INT64_MAX : length * size;
  if (bytes > static_cast<int64_t>(buffer.size()) &&
      static_cast<int64_t>(buffer.size()) < copy.largest_buffer) {
    unsigned char last[8];
    if (mirb_lread(source, type_id, path.c_str(), length - 1, 1, last) != 1) return 1;
    const int64_t wanted = std::min(bytes, copy.largest_buffer);
    try {
      buffer = std::vector<unsigned char>(static_cast<size_t>(wanted));
    } catch (const std::exception &) {  // bad_alloc, or length_error beyond what a vector holds
      buffer = std::vector<unsigned char>(kFirstBuffer);
      mirb::set_error(mirb::kErrMalloc);
      mirb::report("mirb_copydir: no memory for the %lld bytes of %s\n",
                   static_cast<long long>(wanted), path.c_str());
      return 1;
    }
  }
  const int64_t chunk = static_cast<int64_t>(buffer.size()) / size;
  int64_t done = 0;
  do {
    const int64_t n = std::min(chunk, length - done);
    // A link is copied as the link itself, not as what it leads to.
    if (mirb_lread(source, type_id, path.c_str(), done, n, buffer.data()) != n ||
        mirb_write(target, type_id, done == 0 ? name : "", n, buffer.data()) != n)
      return 1;
    done += n;
  } while (done < length);
  return 0;
}

// Copies the source's directory `from` (absolute) into the target's directory `to` (relative to
// the target's current directory, created as needed); the target's current directory ends where
// it was. 0, or 1 on failure.
int copy_directory(Copy &copy, const std::string &from, const char *to) {
  const int source = copy.source, target = copy.target;
  if (mirb_cd(target, to) < 0) return 1;
  MIRBDir *listing = mirb_opendir(source, from.c_str());
  if (!listing) return 1;
  char name[64];
  int type_id, file_number;
  int64_t length;
  int result = 0;
  while (result == 0) {
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (type_id < 0) break;
    const std::string path = path_below(from, name);
    result = type_id > 0 ? copy_variable(copy, path, name, type_id, length)
                         : copy_directory(copy, path, name);
  }
  mirb_closedir(listing);
  if (result) return 1;
  mirb_cd(target, "..");
  return 0;
}

// The absolute path of `directory` (relative to the handle's current directory, which stays), or
// "" when it cannot be entered. In a writing handle a missing directory is created.
std::string absolute_directory(int handle, const char *directory) {
  const std::string saved = mirb_getpwd(handle);
  if (mirb_cd(handle, directory) < 0) return "";
  std::string path = mirb_getpwd(handle);
  mirb_cd(handle, saved.c_str());
  return path;
}

// True when one of two absolute directories is the other or lies below it.
bool overlapping(const std::string &a, const std::string &b) {
  const auto below = [](const std::string &inner, const std::string &outer) {
    return inner == outer || outer == "/" ||
           (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
            inner[outer.size()] == '/');
  };
  return below(a, b) || below(b, a);
}

int copy_tree(Copy &copy, const char *source_dir, const char *target_dir) {
  const int source = copy.source, target = copy.target;
  if (source != target) {
    // The source handle ends in the parent of its directory, as after a walk through it.
    const int result = mirb_cd(source, source_dir) < 0
                           ? 1
                           : copy_directory(copy, mirb_getpwd(source), target_dir);
    if (result == 0) mirb_cd(source, "..");
    return result;
  }
  // Within one handle, a tree copied into itself or into a directory that holds it would list
  // directories while they grow.
  const std::string from = absolute_directory(source, source_dir);
  if (from.empty()) return 1;
  const std::string to = absolute_directory(target, target_dir);
  if (to.empty()) return 1;
  if (overlapping(from, to)) {
    mirb::set_error(mirb::kErrChangeDir);
    mirb::report("mirb_copydir: %s and %s overlap\n", from.c_str(), to.c_str());
    return 1;
  }
  if (mirb::handle_record(source, nullptr)->cipher) copy.largest_buffer = INT64_MAX;
  return copy_directory(copy, from, to.c_str());
}

}  // namespace

extern "C" int mirb_copydir(int source, const char *source_dir, int target,
                            const char *target_dir) {
  int result;
  {
    Copy copy{source, target, std::vector<unsigned char>(kFirstBuffer), kLargestBuffer};
    result = copy_tree(copy, source_dir, target_dir);
  }
  return mirb_flush(target) < 0 ? 1 : result;
}
