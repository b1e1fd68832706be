// read_fault.h -- why a read of elements that a variable holds came back short: its member file
// could not deliver them. For callers inside the project that must tell an unreadable or damaged
// file from a variable that is absent or shorter than asked (m2t reports the first and treats
// the second as a missing variable). Not part of the C interface.
#ifndef MIRB_READ_FAULT_H
#define MIRB_READ_FAULT_H

#include <cstdint>
#include <optional>
#include <string>

namespace mirb {

struct ReadFault {
  std::string variable;  // absolute path of the variable (links followed)
  std::string member;    // full name of the member file that holds its elements
  std::string reason;    // why the file did not deliver them
};

// To be asked after mirb_read(handle, type, path, offset, count, ...) delivered fewer elements
// than it should: the fault when the member file cannot deliver the bytes of the elements
// offset .. offset+count-1 that the variable holds (the file cannot be opened, ends before them,
// or reading them fails). None when the file delivers them all (a refused conversion, say), when
// path names no variable, or when the variable holds none of them.
std::optional<ReadFault> read_fault(int handle, const char *path, int64_t offset, int64_t count);

}  // namespace mirb

#endif
