// salvage.cpp -- SalvageSource: the whole tables of every member, read by the chain reader with a
// visitor that enters a table's entries only once the table's end record has been read and stops
// at the first fault, then copied variable by variable into a new database, each checked against
// its length as it is read (the file may shrink while it is copied).
#include "mirb/check/salvage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "mirb/check/inspect.h"
#include "mirb/check/salvage_output.h"
#include "mirb/members/tree_loader.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"

namespace mirb {
namespace {

constexpr size_t kCopyBuffer = 1 << 20;

// Keeps the entries of the table being read until its end record is read, then enters them; the
// variables entered go into `order` (each node once). Ends the walk at the first fault.
class SalvageLoader : public TreeLoader {
 public:
  SalvageLoader(MIRBFile *file, MIRBMember &member, std::vector<MIRBTable *> &order,
                std::unordered_set<MIRBTable *> &listed)
      : TreeLoader(&file->index, file, member), order_(order), listed_(listed) {}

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

// Whether the elements of `node` lie inside its member file.
bool data_in_file(const MIRBFile *file, const MIRBTable *node, int64_t file_size) {
  const int64_t start = element_start(node, file->cipher != nullptr);
  int64_t bytes, end;
  return start >= 0 && node->length >= 0 &&
         !__builtin_mul_overflow(node->length, static_cast<int64_t>(node->type->size), &bytes) &&
         !__builtin_add_overflow(start, bytes, &end) && end <= file_size;
}

int64_t file_size(const MIRBMember &member) {
  struct stat info;
  return stat(fullfilename(member).c_str(), &info) == 0 ? info.st_size : -1;
}

enum class Copied { kWhole, kCutShort, kWriteFailed };

// Copies the variable into `target` in chunks of the buffer; *saved is the number of elements
// written. A read that comes short (the file shrank or fails) ends the copy with what was read.
Copied copy_variable(int source, int target, const SalvagedVariable &copy,
                     std::vector<unsigned char> &buffer, int64_t *saved) {
  const size_t slash = copy.path.rfind('/');
  const std::string directory = slash == 0 ? "/" : copy.path.substr(0, slash);
  const std::string name = copy.path.substr(slash + 1);
  *saved = 0;
  errno = 0;
  if (mirb_cd(target, directory.c_str()) < 0) return Copied::kWriteFailed;
  const int id = copy.node->type->id;
  const int64_t length = copy.node->length;
  const int64_t chunk = static_cast<int64_t>(buffer.size()) / copy.node->type->size;
  do {
    const int64_t n = std::min(chunk, length - *saved);
    // A link is copied as the link itself.
    const int64_t got =
        n > 0 ? std::max<int64_t>(
                    mirb_lread(source, id, copy.path.c_str(), *saved, n, buffer.data()), 0)
              : 0;
    // An empty variable is written all the same; after a short read, what was read.
    if (got > 0 || n == 0) {
      errno = 0;
      if (mirb_write(target, id, *saved == 0 ? name.c_str() : "", got, buffer.data()) != got)
        return Copied::kWriteFailed;
    }
    *saved += got;
    if (got < n) return Copied::kCutShort;
  } while (*saved < length);
  return Copied::kWhole;
}

std::string failure(const std::string &what, int error_number) {
  return error_number == 0 ? what : what + " (" + std::strerror(error_number) + ")";
}

}  // namespace

SalvageSource::SalvageSource(const std::string &db, const char *pass_phrase, SalvageResult *result)
    : db_(db), pass_phrase_(pass_phrase ? pass_phrase : "") {
  errno = 0;
  if (!family_files(db, &files_)) {
    result->error = failure("its directory cannot be listed", errno);
    return;
  }
  if (files_.empty()) {
    result->error = "no such file, nor members of its family";
    return;
  }
  handle_ = open_empty_handle(pass_phrase);
  if (handle_ < 0) {
    result->error = "cannot be opened";
    return;
  }
  MIRBFile *file = da_store[static_cast<size_t>(handle_)].get();
  std::vector<MIRBTable *> order;
  std::unordered_set<MIRBTable *> listed;
  for (std::string path : files_) {
    file->family.members.push_back(newIFile(path.data()));
    MIRBMember &member = *file->family.members.back();
    SalvageLoader loader(file, member, order, listed);
    SalvagedMember saved;
    saved.path = path;
    saved.state = state_of(load_member(file->cipher.get(), member, loader));
    saved.tables = loader.tables();
    saved.variables = loader.variables();
    saved.damage = loader.damage();
    result->members.push_back(saved);
  }
  file->index.cwd = file->index.root;
  std::unordered_map<const MIRBMember *, int64_t> sizes;
  for (const MIRBTable *node : order) {
    const char *found = MIRBGetPath(&file->index, const_cast<MIRBTable *>(node));
    auto size = sizes.try_emplace(node->member, -1).first;
    if (size->second < 0) size->second = file_size(*node->member);
    if (found && data_in_file(file, node, size->second))
      copies_.push_back({node, found});
    else
      result->unsaved.push_back(found ? found : "");
  }
}

SalvageSource::~SalvageSource() {
  if (handle_ >= 0) mirb_close(handle_);
}

bool SalvageSource::write(const std::string &out, SalvageResult *result) {
  if (!ok()) return false;
  result->error = output_refusal(out, db_, files_);
  if (!result->error.empty()) return false;

  if (copies_.empty()) {
    result->error = "not written: nothing to save";
    return false;
  }

  PendingOutput pending(out);
  if (!pending.ok()) {
    result->error = pending.error();
    return false;
  }
  errno = 0;
  const int target = mirb_open_aes(pending.name().c_str(), WRITEONLY, pass_phrase_.c_str());
  if (target < 0) {
    result->error = failure("cannot be created", errno);
    return false;
  }
  std::vector<unsigned char> buffer(kCopyBuffer);
  for (const SalvagedVariable &copy : copies_) {
    int64_t saved = 0;
    const Copied copied = copy_variable(handle_, target, copy, buffer, &saved);
    if (copied == Copied::kWriteFailed) {
      result->error = failure("cannot be written", errno);
      mirb_abandon(target);  // the unfinished copy is not kept
      return false;
    }
    if (saved > 0 || copy.node->length == 0) ++result->saved;
    if (copied == Copied::kCutShort)
      result->cut_short.push_back({copy.path, saved, copy.node->length});
  }
  errno = 0;
  if (mirb_close(target) < 0) {
    result->error = failure("cannot be written", errno);
    mirb_abandon(target);  // a failed close leaves the handle open
    return false;
  }
  if (result->saved == 0) {
    result->error = "not written: nothing to save";
    return false;
  }
  if (!pending.commit()) {
    result->error = pending.error();
    return false;
  }
  return true;
}

bool salvage_database(const std::string &db, const std::string &out, const char *pass_phrase,
                      SalvageResult *result) {
  SalvageSource source(db, pass_phrase, result);
  return source.write(out, result);
}

}  // namespace mirb
