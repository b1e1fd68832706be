// salvage_output.h -- where a salvaged database goes: never onto a file of the database read, and
// written under a temporary name beside OUT that takes OUT's place only once it is complete, so
// that a failed salvage leaves OUT and its family as they were.
// Internal to the project (mirbcheck --salvage); not part of mirb.h.
#ifndef MIRB_SALVAGE_OUTPUT_H
#define MIRB_SALVAGE_OUTPUT_H

#include <string>
#include <vector>

namespace mirb {

// Why `out` must not be written when `inputs` are the files of the family of the database `db`:
// OUT, or a file of OUT's own family (which replacing OUT removes), is one of `inputs` (compared
// by device and inode, links followed), or OUT's name is itself a name of `db`'s family in `db`'s
// directory (writing it would add a member to that family). Empty when OUT may be written.
std::string output_refusal(const std::string &out, const std::string &db,
                           const std::vector<std::string> &inputs);

// A new family written under a temporary name in OUT's directory. Unless commit() succeeds, every
// file of the temporary family is removed when the object goes.
class PendingOutput {
 public:
  // Reserves the temporary name; ok() is false (with error()) when no file can be made there.
  explicit PendingOutput(const std::string &out);
  ~PendingOutput();
  PendingOutput(const PendingOutput &) = delete;
  PendingOutput &operator=(const PendingOutput &) = delete;

  bool ok() const { return !name_.empty(); }
  const std::string &error() const { return error_; }
  // The name under which the library writes the new database (its base file).
  const std::string &name() const { return name_; }

  // Puts the complete temporary family in OUT's place: its files are synced to disk; the files of
  // OUT's old family that no new file replaces are removed (directories aside), so that readers
  // do not merge them into the new OUT; the new files are renamed over OUT%001, ... and last over
  // OUT itself; the directory is synced. False with error() on any failure.
  bool commit();

 private:
  bool fail(const std::string &what, int error_number);

  std::string out_;
  std::string directory_;  // OUT's directory, "." when OUT names none
  std::string name_;       // the temporary base file, in `directory_`
  std::string error_;
  bool committed_ = false;
};

}  // namespace mirb

#endif
