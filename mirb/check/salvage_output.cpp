// salvage_output.cpp -- output_refusal and PendingOutput: the guard that keeps a salvage off the
// database it reads, and the temporary family that replaces OUT only once it is complete.
#include "mirb/check/salvage_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "mirb/check/inspect.h"
#include "mirb/format/format.h"
#include "mirb/format/member.h"

namespace mirb {
namespace {

// Room left in a file name for the family numbers the writer appends ("%001", ...).
constexpr size_t kTemporaryStem = 200;

using FileId = std::pair<dev_t, ino_t>;

// A path split as the library splits member names: the directory ("." when none) and the name.
std::pair<std::string, std::string> split(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool file_id(const std::string &path, FileId *id) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  *id = {info.st_dev, info.st_ino};
  return true;
}

std::vector<FileId> ids_of(const std::vector<std::string> &paths) {
  std::vector<FileId> ids;
  FileId id;
  for (const std::string &path : paths)
    if (file_id(path, &id)) ids.push_back(id);
  return ids;
}

bool is_one_of(const std::string &path, const std::vector<FileId> &ids) {
  FileId id;
  return file_id(path, &id) && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The files of `base`'s family, `base` first; none when its directory cannot be listed.
std::vector<std::string> family_of(const std::string &base) {
  std::vector<std::string> files;
  family_files(base, &files);
  return files;
}

// What follows the base name in a family file's name ("" for the base, "%001", ...).
std::string family_suffix(const std::string &file, const std::string &base) {
  return file.substr(base.size());
}

}  // namespace

std::string output_refusal(const std::string &out, const std::string &db,
                           const std::vector<std::string> &inputs) {
  const auto [out_directory, out_name] = split(out);
  if (out_name.empty()) return "names no file; nothing written";
  const long longest = pathconf(out_directory.c_str(), _PC_NAME_MAX);
  if (longest > 0 && out_name.size() > static_cast<size_t>(longest))
    return "has a file name too long; nothing written";
  struct stat info;
  if (stat(out.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return "is a directory; nothing written";
  const std::string refusal = "is a file of the database " + db + "; nothing written";
  const std::vector<FileId> input_ids = ids_of(inputs);
  for (const std::string &path : family_of(out))
    if (is_one_of(path, input_ids)) return refusal;
  if (is_one_of(out, input_ids)) return refusal;  // OUT's directory may not be listable
  const auto [db_directory, db_name] = split(db);
  FileId out_dir, db_dir;
  if (file_id(out_directory, &out_dir) && file_id(db_directory, &db_dir) && out_dir == db_dir &&
      is_family_member(db_name.c_str(), out_name.c_str()))
    return "is a name of the family of the database " + db + "; nothing written";
  return "";
}

PendingOutput::PendingOutput(const std::string &out) : out_(out) {
  const auto [directory, name] = split(out);
  directory_ = directory;
  // A hidden name beside OUT, so that the rename stays within one file system.
  std::string pattern =
      path_in(directory, "." + name.substr(0, kTemporaryStem) + ".salvage-XXXXXX");
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    fail("cannot be created", errno);
    return;
  }
  close(fd);
  name_ = pattern;
}

PendingOutput::~PendingOutput() {
  if (committed_ || name_.empty()) return;
  for (const std::string &path : family_of(name_)) unlink(path.c_str());
}

bool PendingOutput::fail(const std::string &what, int error_number) {
  error_ = what;
  if (error_number != 0) error_ += std::string(" (") + std::strerror(error_number) + ")";
  return false;
}

bool PendingOutput::commit() {
  const std::vector<std::string> written = family_of(name_);
  std::vector<std::string> suffixes;
  for (const std::string &path : written) {
    const int fd = open(path.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    const int error_number = errno;
    if (fd >= 0) close(fd);
    if (!synced) return fail("cannot be written", error_number);
    suffixes.push_back(family_suffix(path, name_));
  }
  // The old members go first: until OUT itself is replaced, it reads as the old base alone
  // rather than as a mixture of old and new members.
  for (const std::string &old : family_of(out_)) {
    struct stat info;
    const std::string suffix = family_suffix(old, out_);
    if (suffix.empty() || std::find(suffixes.begin(), suffixes.end(), suffix) != suffixes.end() ||
        lstat(old.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
      continue;
    if (unlink(old.c_str()) != 0)
      return fail("its old member " + old + " cannot be removed", errno);
  }
  // Members from the last to the base, so that OUT's name is the last to change.
  for (size_t i = written.size(); i-- > 0;)
    if (rename(written[i].c_str(), (out_ + suffixes[i]).c_str()) != 0)
      return fail("cannot be put in place", errno);
  committed_ = true;
  const int fd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY);
  const bool synced = fd >= 0 && fsync(fd) == 0;
  const int error_number = errno;
  if (fd >= 0) close(fd);
  return synced || fail("its directory cannot be synced", error_number);
}

}  // namespace mirb
