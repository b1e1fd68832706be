// salvage.cpp -- salvage_database: the whole tables of every member, read by the chain reader
// with a visitor that enters a table's entries only once the table's end record has been read
// and stops at the first fault, then copied variable by variable into a new database.
#include "mirb/salvage.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "mirb/handle.h"
#include "mirb/inspect.h"
#include "mirb/member_paths.h"
#include "mirb/mirb.h"
#include "mirb/tree_loader.h"

namespace mirb {
namespace {

constexpr size_t kCopyBuffer = 1 << 20;

// Keeps the entries of the table being read until its end record is read, then enters them; the
// variables entered go into `order` (each node once). Ends the walk at the first fault.
class SalvageLoader : public TreeLoader {
 public:
  SalvageLoader(MIRBFile *file, MIRBMember &member, std::vector<MIRBTable *> &order,
                std::unordered_set<MIRBTable *> &listed)
      : TreeLoader(file, member), order_(order), listed_(listed) {}

  bool fault(const ChainFault &fault) override {
    if (fault.kind == ChainFault::Kind::kBroken) damage_ = fault.position;
    return TreeLoader::fault(fault);
  }
  bool directory(int64_t position, std::string_view path) override {
    pending_.push_back({position, std::string(path), true, {}});
    return true;
  }
  bool variable(int64_t position, const VariableEntry &entry) override {
    pending_.push_back({position, std::string(entry.name), false, entry});
    return true;
  }
  bool table_end(int64_t) override {
    std::vector<MIRBTable *> nodes;
    for (Pending &entry : pending_) {
      bool broken = false;
      if (entry.is_directory) {
        broken = !enter_directory(entry.position, entry.text);
      } else {
        entry.variable.name = entry.text;
        if (MIRBTable *node = enter_variable(entry.position, entry.variable, &broken))
          nodes.push_back(node);
      }
      if (broken) {
        damage_ = entry.position;
        return false;
      }
    }
    pending_.clear();
    ++tables_;
    for (MIRBTable *node : nodes) {
      saved_.insert(node);
      if (listed_.insert(node).second) order_.push_back(node);
    }
    return true;
  }

  int64_t tables() const { return tables_; }
  int64_t variables() const { return static_cast<int64_t>(saved_.size()); }
  int64_t damage() const { return damage_; }

 private:
  struct Pending {
    int64_t position;
    std::string text;  // the CD path, or the variable's name
    bool is_directory;
    VariableEntry variable;
  };
  std::vector<MIRBTable *> &order_;
  std::unordered_set<MIRBTable *> &listed_;
  std::vector<Pending> pending_;
  std::unordered_set<MIRBTable *> saved_;
  int64_t tables_ = 0;
  int64_t damage_ = -1;
};

SalvagedMember::State state_of(MemberLoad load) {
  switch (load) {
    case MemberLoad::kWhole:
      return SalvagedMember::State::kWhole;
    case MemberLoad::kBroken:
      return SalvagedMember::State::kDamaged;
    case MemberLoad::kNotRegular:
      return SalvagedMember::State::kNotRegular;
    case MemberLoad::kCannotOpen:
      return SalvagedMember::State::kCannotOpen;
    case MemberLoad::kNoDatabase:
      break;
  }
  return SalvagedMember::State::kNoDatabase;
}

using FileId = std::pair<dev_t, ino_t>;

// Whether `out`, or a file of its family (which opening it for writing removes), is one of
// `inputs`.
bool touches_inputs(const std::string &out, const std::vector<std::string> &inputs) {
  std::vector<FileId> ids;
  for (const std::string &path : inputs) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) ids.emplace_back(info.st_dev, info.st_ino);
  }
  std::vector<std::string> outputs{out};
  family_files(out, &outputs);
  for (const std::string &path : outputs) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 &&
        std::find(ids.begin(), ids.end(), FileId{info.st_dev, info.st_ino}) != ids.end())
      return true;
  }
  return false;
}

// Whether the elements of `node` lie inside its member file.
bool data_in_file(const MIRBFile *file, const MIRBTable *node, int64_t file_size) {
  const int64_t start = element_start(file, node);
  int64_t bytes, end;
  return start >= 0 && node->length >= 0 &&
         !__builtin_mul_overflow(node->length, static_cast<int64_t>(node->type->size), &bytes) &&
         !__builtin_add_overflow(start, bytes, &end) && end <= file_size;
}

int64_t file_size(const MIRBMember &member) {
  struct stat info;
  return stat(fullfilename(member).c_str(), &info) == 0 ? info.st_size : -1;
}

// Copies the variable `path` of `source` into `target` in chunks of the buffer. 0 when done, 1
// when it cannot be read, -1 when the target cannot be written.
int copy_variable(int source, int target, const std::string &path, const MIRBTable *node,
                  std::vector<unsigned char> &buffer) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  if (mirb_cd(target, directory.c_str()) < 0) return -1;
  const int id = node->type->id;
  const int64_t chunk = static_cast<int64_t>(buffer.size()) / node->type->size;
  int64_t done = 0;
  do {
    const int64_t n = std::min(chunk, node->length - done);
    // A link is copied as the link itself.
    if (mirb_lread(source, id, path.c_str(), done, n, buffer.data()) != n) return 1;
    if (mirb_write(target, id, done == 0 ? name.c_str() : "", n, buffer.data()) != n) return -1;
    done += n;
  } while (done < node->length);
  return 0;
}

bool copy_saved(int source, const std::string &out, const char *pass_phrase,
                const std::vector<MIRBTable *> &order, SalvageResult *result) {
  const int target = mirb_open_aes(out.c_str(), WRITEONLY, pass_phrase);
  if (target < 0) {
    result->error = "cannot be created";
    return false;
  }
  MIRBFile *file = da_store[static_cast<size_t>(source)].get();
  std::unordered_map<const MIRBMember *, int64_t> sizes;
  std::vector<unsigned char> buffer(kCopyBuffer);
  bool written = true;
  for (const MIRBTable *node : order) {
    const char *found = file->GetPath(file, const_cast<MIRBTable *>(node));
    const std::string path = found ? found : "";
    auto size = sizes.try_emplace(node->member, -1).first;
    if (size->second < 0) size->second = file_size(*node->member);
    const int copied = !found || !data_in_file(file, node, size->second)
                           ? 1
                           : copy_variable(source, target, path, node, buffer);
    if (copied > 0) result->unsaved.push_back(path);
    if (copied < 0) {
      written = false;
      break;
    }
  }
  if (mirb_close(target) < 0 || !written) {
    result->error = "cannot be written";
    return false;
  }
  return true;
}

}  // namespace

bool salvage_database(const std::string &db, const std::string &out, const char *pass_phrase,
                      SalvageResult *result) {
  std::vector<std::string> files;
  if (!family_files(db, &files) || files.empty()) {
    result->error = "no such file, nor members of its family";
    return false;
  }
  const int handle = open_empty_handle(pass_phrase);
  if (handle < 0) {
    result->error = "cannot be opened";
    return false;
  }
  MIRBFile *file = da_store[static_cast<size_t>(handle)].get();
  std::vector<MIRBTable *> order;
  std::unordered_set<MIRBTable *> listed;
  for (std::string path : files) {
    file->members.push_back(newIFile(path.data()));
    MIRBMember &member = *file->members.back();
    SalvageLoader loader(file, member, order, listed);
    SalvagedMember saved;
    saved.path = path;
    saved.state = state_of(load_member(file, member, loader));
    saved.tables = loader.tables();
    saved.variables = loader.variables();
    saved.damage = loader.damage();
    result->members.push_back(saved);
  }
  file->cwd = file->root;
  bool done = false;
  if (touches_inputs(out, member_paths(handle)))
    result->error = "is a file of the database " + db + "; nothing written";
  else
    done = copy_saved(handle, out, pass_phrase, order, result);
  mirb_close(handle);
  return done;
}

}  // namespace mirb
