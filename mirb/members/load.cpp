// load.cpp -- load_index: finding the members of each family and merging their symbol-table
// chains into the handle's index, through the chain reader with the loader's visitor, which stops
// at the first fault and has the member dropped.
#include <cstring>
#include <string>
#include <vector>

#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/format/member_stream.h"
#include "mirb/members/tree_loader.h"
#include "mirb/members/walk_ahead.h"
#include "mirb/mirb.h"

namespace mirb {

void TreeLoader::begin(const ChainReader &reader) {
  apply_header(member_, reader.header());
  mirb_createbasictypes(index_);
}

bool TreeLoader::fault(const ChainFault &fault) {
  if (fault.kind == ChainFault::Kind::kIrregular) return true;  // readers go on past it
  if (fault.kind == ChainFault::Kind::kNoChainHead) {
    set_error(kNoError);
    report("Error reading symbol table in file %s\n", fullfilename(member_).c_str());
    report("  Skipping this file\n");
  }
  if (fault.kind == ChainFault::Kind::kNoHeader || fault.kind == ChainFault::Kind::kNoChainHead)
    return not_database();
  return stop(fault.position, fault.error);
}

bool TreeLoader::not_database() {
  no_database_ = true;
  return false;
}

bool TreeLoader::stop(int64_t position, int error) {
  error_ = error;
  error_position_ = position;
  return false;
}

bool TreeLoader::directory(int64_t position, std::string_view path) {
  return enter_directory(position, path);
}

bool TreeLoader::variable(int64_t position, const VariableEntry &entry) {
  bool broken = false;
  enter_variable(position, entry, &broken);
  return !broken;
}

bool TreeLoader::enter_directory(int64_t position, std::string_view path) {
  const std::string text(path);
  if (MIRBChangeDir(index_, text.c_str(), 1, links_)) return true;
  report("mirb_readsymbol: Cannot cd to %s in file %s\n", text.c_str(),
         fullfilename(member_).c_str());
  report("Most likely a component of\nthe path is not a directory\n");
  return stop(position, kErrTruncate);  // the table's end is not where this record left the reader
}

MIRBTable *TreeLoader::enter_variable(int64_t position, const VariableEntry &entry, bool *broken) {
  // Entries of one type come in long runs: the registry is asked once per run.
  if (entry.type_id != last_type_id_) {
    last_type_ = MIRBFindTypeByID(index_, entry.type_id);
    last_type_id_ = entry.type_id;
  }
  MIRBType *type = last_type_;
  if (!type) {
    report("mirb_readsymbol: No corresponding id for %d in file %s\n", entry.type_id,
           fullfilename(member_).c_str());
    *broken = !stop(position, kErrTruncate);
    return nullptr;
  }
  // A name taken by a directory or a variable of another type is skipped; the rest of the table
  // is read as usual.
  MIRBTable *node = create_variable(type, entry.name);
  if (!node || node->type != type) return nullptr;
  node->offset = entry.offset;
  node->length = entry.count;
  if (!member_ref_) member_ref_ = &member_;
  node->member = member_ref_;
  entered_ = true;
  return node;
}

void TreeLoader::start_filling(MIRBTable *directory) {
  if (filling_ && child_count(filling_) > 0) {
    // Its entries as they are now: the numbers stay valid while nodes are only added.
    const Children entries = children_of(filling_);
    layout_.clear();
    for (MIRBTable *entry : entries) layout_.push_back(node_number(entry));
  }
  filling_ = child_count(directory) == 0 ? directory : nullptr;
  following_ = filling_ && !layout_.empty();
  next_ = 0;
  if (following_) filling_->children.reserve(static_cast<uint32_t>(layout_.size()));
}

inline MIRBTable *TreeLoader::follow_layout(MIRBTable *directory, MIRBType *type,
                                            std::string_view name) {
  if (directory != filling_) start_filling(directory);
  if (!following_) return nullptr;
  // The layout's entries are in name order: every name from `next_` on is above every entry
  // that the directory being filled has taken from it.
  for (size_t place = next_; place < layout_.size() && place < next_ + 3; ++place) {
    const MIRBTable *like = node_at(layout_[place]);
    if (like->name_length == name.size() &&
        std::memcmp(like->name(), name.data(), name.size()) == 0) {
      next_ = static_cast<uint32_t>(place + 1);
      return append_like(directory, like, type);
    }
  }
  following_ = false;  // another order: the rest of this directory takes the general way
  return nullptr;
}

MIRBTable *TreeLoader::create_variable(MIRBType *type, std::string_view name) {
  // The chain reader passes names without '/' or NUL; "." and "..", a name to cut and a current
  // directory that is none take the general lookup.
  const bool plain = name.size() <= static_cast<size_t>(kNameMax) && name != "." && name != "..";
  if (!plain || !is_directory(index_->cwd)) {
    following_ = false;  // a cut name can land anywhere among the entries
    const std::string path(name);
    return MIRBCreateVar(index_, type, path.c_str());
  }
  if (MIRBTable *appended = follow_layout(index_->cwd, type, name)) return appended;
  // The name is looked up from the same buffer every time, where the directory's lookup hints
  // expect the names that come again in every state directory.
  std::memcpy(name_, name.data(), name.size());
  return enter_entry(index_->cwd, name_, name.size(), type);
}

std::unique_ptr<MIRBMember> family_member(const MIRBMember &given, const std::string &entry) {
  auto member = std::make_unique<MIRBMember>();
  member->directory = given.directory;
  member->file_name = entry;
  return member;
}

MemberLoad load_member(Cipher *cipher, MIRBMember &member, TreeLoader &loader, bool ahead) {
  const std::string name = fullfilename(member);
  MemberStream stream(name, false);
  if (stream.status() == MemberStream::Status::kNotRegular) return MemberLoad::kNotRegular;
  if (!stream.is_open()) return MemberLoad::kCannotOpen;
  // A wrong pass phrase deciphers the header to bytes that fail its checks.
  ChainReader reader(stream, cipher);
  const int64_t end = ahead && !cipher && stream.size() >= kWalkAheadBytes
                          ? walk_ahead(reader, loader)
                          : reader.walk(loader);
  if (end >= 0) {
    member.pointer_position = end;
    member.at_end = 0;
    return MemberLoad::kWhole;
  }
  if (loader.no_database()) return MemberLoad::kNoDatabase;
  set_error(loader.error());
  report("mirb_readsymboltable: error %d on file %s at byte %ld\n", loader.error(), name.c_str(),
         static_cast<long>(loader.error_position()));
  return MemberLoad::kBroken;
}

int load_index(MIRBIndex *index, MIRBFamily *family, Cipher *cipher, LinkResolver *links,
               int keep) {
  int result = -1;
  const size_t given = family->members.size();
  for (size_t i = 0; i < given; ++i) {
    std::vector<std::string> entries;
    if (!list_family(family->members[i]->directory, family->members[i]->file_name,
                     &entries)) {
      set_error(kErrDirectory);
      report("read_initialize: Cannot open directory %s\nCheck permissions\n",
             family->members[i]->directory.c_str());
      return -1;
    }
    for (const std::string &entry : entries) {
      MIRBMember *given_member = family->members[i].get();
      const bool is_given = entry.size() == given_member->file_name.size();
      std::unique_ptr<MIRBMember> found;
      if (!is_given) found = family_member(*given_member, entry);
      MIRBMember &member = is_given ? *given_member : *found;
      TreeLoader loader(index, links, member);
      const MemberLoad outcome = load_member(cipher, member, loader, true);
      if (outcome == MemberLoad::kWhole) {
        if (!is_given) family->members.push_back(std::move(found));
        result = 1;
        if (!keep) PruneSymbols(index, index->root);
        continue;
      }
      std::unique_ptr<MIRBMember> dropped =
          is_given ? std::move(family->members[i]) : std::move(found);
      if (loader.entered_variables()) family->retired.push_back(std::move(dropped));
      if (is_given) break;
    }
  }
  family->read_file = nullptr;
  family->read_member = nullptr;
  family->write_member = nullptr;
  index->cwd = index->root;
  std::erase(family->members, nullptr);
  if (result < 0) set_error(kErrOpen);
  return result;
}

}  // namespace mirb
