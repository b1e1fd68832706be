// tree_loader.h -- entering a member file's symbol-table chain into a handle's index: the loader's
// visitor of the chain, the reading of one member through it, and the loading of a family. The
// chain and the family's naming: mirb/FORMAT.md.
#ifndef MIRB_TREE_LOADER_H
#define MIRB_TREE_LOADER_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mirb/cipher/cipher.h"
#include "mirb/format/chain_reader.h"
#include "mirb/format/member.h"
#include "mirb/index/index.h"
#include "mirb/members/family.h"

namespace mirb {

// Enters CD entries (changing directory, creating it, following links through `links`) and
// VARIABLE entries (creating or updating the variable: the entry read last wins) into the index
// as they come, and ends the walk at the first fault that breaks the chain, keeping its error
// number and position.
class TreeLoader : public ChainVisitor {
 public:
  TreeLoader(MIRBIndex *index, LinkResolver *links, MIRBMember &member)
      : index_(index), links_(links), member_(member) {}

  void begin(const ChainReader &reader) override;
  bool fault(const ChainFault &fault) override;
  bool directory(int64_t position, std::string_view path) override;
  bool variable(int64_t position, const VariableEntry &entry) override;

  // Whether the walk ended at a fault that leaves the file no database file.
  bool no_database() const { return no_database_; }
  // The error number of the fault that ended the walk (0: none), and where it lies.
  int error() const { return error_; }
  int64_t error_position() const { return error_position_; }
  // Whether any variable of this member went into the tree.
  bool entered_variables() const { return entered_; }

 protected:
  // Enters one entry now. The node of the variable entered, or null when the entry is skipped
  // (its name taken by a directory or a variable of another type); `broken` is set when the
  // entry breaks the chain instead.
  MIRBTable *enter_variable(int64_t position, const VariableEntry &entry, bool *broken);
  bool enter_directory(int64_t position, std::string_view path);
  // Records a fault that ends the walk; false.
  bool stop(int64_t position, int error);
  // Records that the file is no database file; false.
  bool not_database();

  MIRBIndex *index_;
  LinkResolver *links_;
  MIRBMember &member_;

 private:
  bool no_database_ = false;
  int error_ = 0;
  int64_t error_position_ = 0;
  bool entered_ = false;
  // The variable `name` of `type` in the current directory, as MIRBCreateVar finds or makes it
  // (null: the name leads nowhere); a plain name goes straight to the directory.
  MIRBTable *create_variable(MIRBType *type, std::string_view name);

  // A variable entered at the end of the directory being filled, when the directory filled
  // before it has an entry of that name at the next place or one of the two after it: a writer
  // enters each state directory's variables in the same order, under the same names. Null when
  // it takes the general way.
  MIRBTable *follow_layout(MIRBTable *directory, MIRBType *type, std::string_view name);
  // Begins a run of entries in `directory`: the directory filled before it, if any, becomes the
  // layout, and `directory` is followed when it is empty.
  void start_filling(MIRBTable *directory);

  MemberRef member_ref_{};  // the member's number for its variables, once one is entered
  char name_[kNameMax];  // the name being entered
  // The directory being filled from empty (null: none), whether its entries so far are those of
  // `layout_` up to `next_`, and the entries (node numbers, in name order) of the directory
  // filled from empty before it.
  MIRBTable *filling_ = nullptr;
  bool following_ = false;
  std::vector<uint32_t> layout_;
  uint32_t next_ = 0;
  int last_type_id_ = -1;  // the type id of the last entry, and its record
  MIRBType *last_type_ = nullptr;
};

// A member record for the family file `entry` found beside `given` (same directory).
std::unique_ptr<MIRBMember> family_member(const MIRBMember &given, const std::string &entry);

// What became of a member file read through a TreeLoader.
enum class MemberLoad {
  kCannotOpen,   // the file cannot be opened
  kNotRegular,   // not a regular file (a FIFO, a directory, ...): never opened
  kNoDatabase,   // no valid header or chain head
  kWhole,        // the chain was read to its end
  kBroken,       // the walk ended at a fault (the loader's error and position say which)
};

// Opens the member's file (regular files only) and walks its chain through `loader`, deciphered
// with `cipher` when given; the loader takes the header into the member record and creates the
// basic types. With kWhole the member's pointer position is the `next` field that ended the chain.
// With `ahead`, for a loader that goes on past no fault but irregular ones, a large plain member
// is walked on a thread of its own while the loader enters its entries (walk_ahead.h).
MemberLoad load_member(Cipher *cipher, MIRBMember &member, TreeLoader &loader,
                       bool ahead = false);

// Loads the index of every member named in the family (and of the members of
// their families found beside them) into `index`, each through a TreeLoader; a member whose chain
// breaks is dropped, kept as retired when its earlier tables entered variables. With keep 0, the
// index is pruned after each member. Then no member is read or written and the current directory
// is the root. 1 when a member was read whole, else -1 (error 8, or 7 for an unlistable
// directory).
int load_index(MIRBIndex *index, MIRBFamily *family, Cipher *cipher, LinkResolver *links,
               int keep);

}  // namespace mirb

#endif
