// open_failure.cpp -- each file of a family read again through the loader's own walk of its chain,
// this time keeping the fault that made the loader drop it, to say why a database did not open.
#include "tools/open_failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "mirb/check/inspect.h"
#include "mirb/members/tree_loader.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "tools/escape_text.h"

namespace tools {
namespace {

// The least an encrypted database file holds: the header's salt and 8 bytes, then the chain
// head's salt and its 17 bytes of fields (with the widths every writer uses).
constexpr int64_t kLeastEncryptedFile = 16 + 8 + 16 + 17;

// The loader's walk, keeping what ended it: a broken chain's fault, a CD through a variable, or
// a type id no registry knows.
class ReasonLoader : public mirb::TreeLoader {
 public:
  using TreeLoader::TreeLoader;

  bool fault(const mirb::ChainFault &fault) override {
    if (fault.kind == mirb::ChainFault::Kind::kBroken) why_ = fault.text;
    return TreeLoader::fault(fault);
  }
  bool directory(int64_t position, std::string_view path) override {
    if (TreeLoader::directory(position, path)) return true;
    why_ = "CD to " + std::string(path) + " leads through a variable";
    return false;
  }
  bool variable(int64_t position, const mirb::VariableEntry &entry) override {
    if (TreeLoader::variable(position, entry)) return true;
    why_ = mirb::fault_text("variable %.*s has the unknown type id %d",
                            static_cast<int>(entry.name.size()), entry.name.data(), entry.type_id);
    return false;
  }
  const std::string &why() const { return why_; }

 private:
  std::string why_;
};

// Why the loader does not take the file `path` under `phrase` ("" for plain); "" when it does.
// `no_database` is set when the file holds no valid header and chain head.
std::string member_fault(const std::string &path, const std::string &phrase, bool *no_database) {
  *no_database = false;
  const int handle = mirb::open_empty_handle(phrase.c_str());
  if (handle < 0) return "cannot be examined";
  mirb::MIRBFile *file = mirb::da_store[static_cast<size_t>(handle)].get();
  file->family.members.push_back(mirb::newIFile(path));
  ReasonLoader loader(&file->index, file, *file->family.members.back());
  const mirb::MemberLoad load = mirb::load_member(file->cipher.get(), *file->family.members.back(), loader);
  const int open_error = errno;
  mirb_close(handle);
  switch (load) {
    case mirb::MemberLoad::kWhole:
      return "";
    case mirb::MemberLoad::kNotRegular:
      return "not a regular file";
    case mirb::MemberLoad::kCannotOpen:
      return std::string("cannot be read: ") + std::strerror(open_error);
    case mirb::MemberLoad::kNoDatabase:
      *no_database = true;
      return "not a MIRB database";
    case mirb::MemberLoad::kBroken:
      break;
  }
  return "damaged at byte " + std::to_string(loader.error_position()) +
         (loader.why().empty() ? "" : ": " + loader.why());
}

// Why the file `path` does not load: plain first, then under a pass phrase when one is given.
std::string file_fault(const std::string &path, const std::string &phrase) {
  bool no_database;
  const std::string plain = member_fault(path, "", &no_database);
  if (!no_database) return plain;
  if (!phrase.empty()) {
    const std::string encrypted = member_fault(path, phrase, &no_database);
    return no_database ? plain + " (or a wrong pass phrase)" : encrypted;
  }
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && info.st_size >= kLeastEncryptedFile)
    return plain + " (or an encrypted one, and no pass phrase was given)";
  return plain;
}

}  // namespace

void report_open_failure(const char *program, char *const *names, int count,
                         const std::string &phrase) {
  bool said = false;
  const auto say = [&](const std::string &file, const std::string &why) {
    std::fprintf(stderr, "%s: %s: %s\n", program, escape_text(file).c_str(), why.c_str());
    said = true;
  };
  for (int i = 0; i < count; ++i) {
    std::string name = names[i];
    if (name.size() > 1 && name.back() == '/') name.pop_back();  // as the loader takes it
    std::vector<std::string> files;
    if (!mirb::family_files(name, &files)) {
      const int reason = errno;
      say(name, reason == ENOENT ? std::strerror(reason)  // no such directory
                                 : std::string("its directory cannot be listed: ") +
                                       std::strerror(reason));
      continue;
    }
    // A family opens from its name even when its base file is missing: asked only now.
    struct stat info;
    if (files.empty() && stat(name.c_str(), &info) != 0) say(name, std::strerror(errno));
    for (const std::string &file : files)
      if (const std::string why = file_fault(file, phrase); !why.empty()) say(file, why);
  }
  if (!said && count > 0) say(names[0], "does not open as a MIRB database");
}

}  // namespace tools
