// scratch_dir.cpp -- the per-process scratch directory of the fuzz targets.
#include "fuzz/scratch_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {

// Creates one uniquely named directory lazily and hands its path to the writing, clearing and exit
// steps. Clearing deletes only the entries, so the cached path stays usable for the next input.
void remove_scratch_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_dir(), ignored);
}

}  // namespace

const std::string &scratch_dir() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "m2tfuzz.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
  }();
  // Registered after path is constructed, so at exit the handler runs before that string is
  // destroyed.
  static const bool registered = std::atexit(remove_scratch_dir) == 0;
  (void)registered;
  return path;
}

std::string write_scratch_file(const char *name, const uint8_t *data, size_t size) {
  const std::string path = scratch_dir() + "/" + name;
  if (std::FILE *out = std::fopen(path.c_str(), "wb")) {
    // Empty input still leaves an empty file, without touching data.
    if (size > 0) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  return path;
}

void clear_scratch_dir() {
  std::error_code ignored;
  for (const auto &entry : std::filesystem::directory_iterator(scratch_dir(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace fuzz
