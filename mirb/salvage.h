// salvage.h -- saving what a damaged database still holds: the variables of every symbol table
// that a member's chain reaches whole before its first fault, copied into a new database.
// Internal to the project (mirbcheck --salvage); not part of mirb.h.
#ifndef MIRB_SALVAGE_H
#define MIRB_SALVAGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace mirb {

// What was saved of one file of the family.
struct SalvagedMember {
  enum class State { kWhole, kDamaged, kNoDatabase, kNotRegular, kCannotOpen };
  std::string path;
  State state = State::kNoDatabase;
  int64_t tables = 0;     // symbol tables read whole
  int64_t variables = 0;  // variables of those tables saved (each path once)
  int64_t damage = -1;    // kDamaged: the byte position of the first fault
};

struct SalvageResult {
  std::vector<SalvagedMember> members;
  std::vector<std::string> unsaved;  // variables listed whole whose data the file does not hold
  std::string error;                 // why nothing was written, when the result is false
};

// Reads the family of `db` (read-only; encrypted under a non-empty pass phrase) keeping of every
// member the tables read whole before its chain's first fault, and writes their variables, in
// the order of their entries, into the new database `out` (encrypted under the same pass phrase)
// with the library's writer. A variable listed in several entries is written once, with the
// entry read last. Refuses, writing nothing, when `out` or a file of its family is one of the
// files of `db`'s family. False when nothing could be written (see `error`).
bool salvage_database(const std::string &db, const std::string &out, const char *pass_phrase,
                      SalvageResult *result);

}  // namespace mirb

#endif
