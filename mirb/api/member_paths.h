// member_paths.h -- the files behind an open handle, for callers inside the project that must
// know them (m2t refuses to write its output over any of them). Not part of the C interface.
#ifndef MIRB_MEMBER_PATHS_H
#define MIRB_MEMBER_PATHS_H

#include <string>
#include <vector>

namespace mirb {

// The full names of every member file of the handle's database, those dropped while loading
// included; empty for a handle not in use.
std::vector<std::string> member_paths(int handle);

}  // namespace mirb

#endif
