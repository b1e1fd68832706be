// salvage.h -- saving what a damaged database still holds: the variables of every symbol table
// that a member's chain reaches whole before its first fault, copied into a new database.
// Internal to the project (mirbcheck --salvage); not part of mirb.h. What "whole" and "fault"
// mean for a member's chain: mirb/FORMAT.md.
#ifndef MIRB_SALVAGE_H
#define MIRB_SALVAGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace mirb {

struct MIRBTable;

// What was read of one file of the family.
struct SalvagedMember {
  enum class State { kWhole, kDamaged, kNoDatabase, kNotRegular, kCannotOpen };
  std::string path;
  State state = State::kNoDatabase;
  int64_t tables = 0;     // symbol tables read whole
  int64_t variables = 0;  // variables of those tables (each path once)
  int64_t damage = -1;    // kDamaged: the byte position of the first fault
};

// A variable whose data came short while it was copied (its file shrank, or cannot be read): the
// new database holds its first `saved` elements of `length`.
struct CutShortVariable {
  std::string path;
  int64_t saved = 0;
  int64_t length = 0;
};

struct SalvageResult {
  std::vector<SalvagedMember> members;
  std::vector<std::string> unsaved;         // listed whole, but their data are not in the file
  std::vector<CutShortVariable> cut_short;  // copied in part only
  int64_t saved = 0;                        // variables written into the new database
  std::string error;                        // why nothing was written, when writing failed
};

// A variable to copy: its node in the tree of the database read, and its path.
struct SalvagedVariable {
  const MIRBTable *node;
  std::string path;
};

// The family of a database read for salvage (read-only; encrypted under a non-empty pass phrase),
// keeping of every member the tables read whole before its chain's first fault. A variable listed
// in several entries is kept once, as the entry read last describes it.
class SalvageSource {
 public:
  // Reads the family of `db`; each member's outcome goes into result->members, and every
  // variable kept whose data its file does not hold then into result->unsaved. ok() is false
  // (with result->error) when the family cannot be found or read.
  SalvageSource(const std::string &db, const char *pass_phrase, SalvageResult *result);
  ~SalvageSource();
  SalvageSource(const SalvageSource &) = delete;
  SalvageSource &operator=(const SalvageSource &) = delete;

  bool ok() const { return handle_ >= 0; }

  // Writes the variables kept (but the unsaved ones), in the order of their entries, into the new
  // database `out` (encrypted under the same pass phrase) with the library's writer, under a
  // temporary name that replaces OUT and its family only once the new database is complete. Writes
  // nothing when `out` would land on a file of the database's family (see output_refusal), or when
  // no variable is left to save. True when `out` was written; cut-short and unsaved variables are
  // noted in `result`.
  bool write(const std::string &out, SalvageResult *result);

 private:
  std::string db_;
  std::string pass_phrase_;
  std::vector<std::string> files_;  // the files of the family, as found
  int handle_ = -1;
  // The variables kept whose data lie in their file when it was read, each once, in the order of
  // their entries.
  std::vector<SalvagedVariable> copies_;
};

// Reads `db` and writes what it holds into `out` (SalvageSource). False when nothing was written.
bool salvage_database(const std::string &db, const std::string &out, const char *pass_phrase,
                      SalvageResult *result);

}  // namespace mirb

#endif
