// inspect_chain.cpp -- the inspection of a family's member files: each member's chain read by the
// chain reader, its entries merged into a tree of a private handle exactly as the loader merges
// them, every fault reported with its byte position, and every variable's DATA record checked
// against its index entry and the file's size.
//
// Unlike the loader, the inspection goes on past a fault wherever the chain reader can; an entry
// that the loader would have to skip or stop at is reported and not entered.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "mirb/check/inspect.h"
#include "mirb/format/chain_reader.h"
#include "mirb/format/format.h"
#include "mirb/members/tree_loader.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"

namespace mirb {
namespace {


long long ll(int64_t value) { return static_cast<long long>(value); }

// The directory a CD path leads to from `cwd`, as text: "." stays, ".." climbs (the root's parent
// is the root), empty components are skipped, each component is cut to 63 characters.
std::string directory_text(const std::string &cwd, std::string_view path) {
  std::vector<std::string_view> kept;
  auto add = [&kept](std::string_view text) {
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find('/', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view component = text.substr(start, std::min<size_t>(end - start, kNameMax));
      if (component == "..") {
        if (!kept.empty()) kept.pop_back();
      } else if (!component.empty() && component != ".") {
        kept.push_back(component);
      }
      start = end + 1;
    }
  };
  if (path.empty() || path[0] != '/') add(cwd);
  add(path);
  std::string result;
  for (std::string_view component : kept) (result += '/') += component;
  return result.empty() ? "/" : result;
}

class InspectingLoader : public TreeLoader {
 public:
  InspectingLoader(MIRBFile *file, MIRBMember &member, Cipher *data_cipher,
                   const ProblemReport &problem, int64_t &tables)
      : TreeLoader(&file->index, file, member),
        data_cipher_(data_cipher),
        problem_(problem),
        tables_(tables) {}

  void begin(const ChainReader &reader) override {
    TreeLoader::begin(reader);
    reader_ = &reader;
  }

  bool fault(const ChainFault &fault) override {
    problem_(fault.position, fault.text);
    if (fault.kind == ChainFault::Kind::kNoHeader || fault.kind == ChainFault::Kind::kNoChainHead)
      return not_database();
    return true;
  }

  void table(int64_t) override { ++tables_; }

  bool directory(int64_t position, std::string_view path) override {
    const std::string text(path);
    if (MIRBChangeDir(index_, text.c_str(), 1, links_)) return true;
    // The first directory on the way that is none: a variable, or a link that leads nowhere.
    const std::string target = directory_text(cwd_text(), path);
    std::string prefix;
    for (size_t end = target.find('/', 1);; end = target.find('/', end + 1)) {
      prefix = target.substr(0, end);
      const MIRBTable *node = MIRBFindVar(index_, prefix.c_str(), 0, nullptr);
      if ((node && !is_directory(node)) || end == std::string::npos) break;
    }
    problem_(position, "CD to " + target + ": " + prefix + " is a variable");
    return true;
  }

  bool variable(int64_t position, const VariableEntry &entry) override {
    const std::string name(entry.name);
    const int id = entry.type_id;
    if (name.size() > static_cast<size_t>(kNameMax))
      problem_(position, fault_text("VARIABLE record with the unusable name \"%s\"", name.c_str()));
    if (id < 1 || id > kLinkTypeId) {
      problem_(position,
               fault_text("variable %s has the unknown type id %d", path_of(name).c_str(), id));
      return true;
    }
    int64_t bytes;
    if (entry.count < 0 ||
        __builtin_mul_overflow(entry.count, static_cast<int64_t>(mirb_util_id2size(id)), &bytes)) {
      problem_(position, fault_text("variable %s has the impossible element count %lld",
                                 path_of(name).c_str(), ll(entry.count)));
      return true;
    }
    check_data(position, name, id, entry.offset, bytes);
    bool broken = false;
    if (enter_variable(position, entry, &broken)) return true;
    const MIRBTable *taken = MIRBFindVar(index_, name.c_str(), 0, nullptr);
    if (!taken || is_directory(taken)) {
      problem_(position, "variable " + path_of(name) +
                             ": a directory of that name exists; the entry is ignored");
    } else {
      problem_(position, "variable " + path_of(name) + ": type " +
                             MIRBFindTypeByID(index_, id)->name + ", an earlier entry " +
                             taken->type->name + "; the entry is ignored");
    }
    return true;
  }

 private:
  std::string cwd_text() {
    const char *cwd = MIRBGetCWD(index_);
    return cwd ? cwd : "...";
  }
  std::string path_of(const std::string &name) {
    const std::string cwd = cwd_text();
    return (cwd == "/" ? "" : cwd) + "/" + name;
  }

  // The DATA record at `offset` that the entry at `entry` describes, and its element range.
  void check_data(int64_t entry, const std::string &name, int id, int64_t offset, int64_t bytes) {
    const int64_t size = reader_->stream().size();
    DataHeader data;
    if (!reader_->read_data_header(offset, data_cipher_, &data)) {
      problem_(entry, fault_text("variable %s: its DATA record at byte %lld lies outside the file "
                              "(%lld bytes)",
                              path_of(name).c_str(), ll(offset), ll(size)));
      return;
    }
    if (data.command != DATA) {
      problem_(offset, fault_text("record of variable %s has command %d, not 3",
                               path_of(name).c_str(), data.command));
      return;
    }
    if (data.type_id != id)
      problem_(offset, fault_text("DATA record of %s has type id %d, its index entry %d",
                               path_of(name).c_str(), data.type_id, id));
    if (!data.name_whole || data.name != name)
      problem_(offset, fault_text("DATA record of %s does not hold the name %s",
                               path_of(name).c_str(), name.c_str()));
    // Where a reader takes the elements from: after the header with the index entry's name.
    const MIRBMember &layout = reader_->layout();
    const int64_t salt = reader_->salt_size();
    const int64_t head = salt + layout.length_width + layout.command_width + layout.type_width + 1 +
                         static_cast<int64_t>(name.size()) + salt;
    int64_t expected;
    if (__builtin_add_overflow(head - salt, bytes, &expected)) {
      // No record length of the file's widths can be that long, nor any file.
      problem_(offset, fault_text("data of %s (%lld bytes) are longer than any file",
                               path_of(name).c_str(), ll(bytes)));
      return;
    }
    if (data.length != expected)
      problem_(offset, fault_text("DATA record of %s has length %lld, its index entry makes it %lld",
                               path_of(name).c_str(), ll(data.length), ll(expected)));
    if (bytes > size - offset - head)
      problem_(offset, fault_text("data of %s (%lld bytes from byte %lld) reach beyond the end of "
                               "the file (%lld bytes)",
                               path_of(name).c_str(), ll(bytes), ll(offset + head), ll(size)));
  }

  Cipher *data_cipher_;  // DATA records are deciphered while the reader's cipher is busy
  const ProblemReport &problem_;
  int64_t &tables_;
  const ChainReader *reader_ = nullptr;
};

// Adds the variables of `node`'s subtree and their sizes.
void sum_variables(const MIRBTable *node, int64_t *variables, int64_t *bytes) {
  if (!is_directory(node)) {
    ++*variables;
    int64_t size;
    if (__builtin_mul_overflow(node->length, static_cast<int64_t>(node->type->size), &size) ||
        __builtin_add_overflow(*bytes, size, bytes))
      *bytes = INT64_MAX;
    return;
  }
  for (const MIRBTable *child : children_of(node)) sum_variables(child, variables, bytes);
}

}  // namespace

Inspection::Inspection(const char *pass_phrase)
    : handle_(open_empty_handle(pass_phrase)), pass_phrase_(pass_phrase ? pass_phrase : "") {}

Inspection::~Inspection() {
  if (handle_ >= 0) mirb_close(handle_);
}

Inspection::Member Inspection::inspect_member(const std::string &path,
                                              const ProblemReport &problem) {
  MIRBFile *file = da_store[static_cast<size_t>(handle_)].get();
  file->family.members.push_back(newIFile(path));
  MIRBMember &member = *file->family.members.back();
  std::unique_ptr<Cipher> data_cipher;
  if (!pass_phrase_.empty()) data_cipher = std::make_unique<Cipher>(pass_phrase_.c_str());
  InspectingLoader loader(file, member, data_cipher.get(), problem, tables_);
  switch (load_member(file->cipher.get(), member, loader)) {
    case MemberLoad::kNotRegular:
      return Member::kNotRegular;
    case MemberLoad::kCannotOpen:
      problem(0, std::string("cannot be read: ") + std::strerror(errno));
      return Member::kCannotOpen;
    case MemberLoad::kNoDatabase:
      return Member::kNoDatabase;
    case MemberLoad::kWhole:
    case MemberLoad::kBroken:
      break;
  }
  return Member::kDatabase;
}

int64_t Inspection::variables() const {
  int64_t variables = 0, bytes = 0;
  sum_variables(da_store[static_cast<size_t>(handle_)]->index.root, &variables, &bytes);
  return variables;
}

int64_t Inspection::data_bytes() const {
  int64_t variables = 0, bytes = 0;
  sum_variables(da_store[static_cast<size_t>(handle_)]->index.root, &variables, &bytes);
  return bytes;
}

}  // namespace mirb
