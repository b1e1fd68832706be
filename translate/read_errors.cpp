// read_errors.cpp -- the report of read faults, a few per kind, and their count.
#include "translate/read_errors.h"

#include <cstdio>
#include <string>

namespace m2t {
namespace {

constexpr int kShownPerKind = 5;

struct Faults {
  int total = 0;
  std::string kind;  // the kind of the faults counted in `of_kind`
  int of_kind = 0;
};

Faults faults;

// The kind directory a variable belongs to: the first component of its absolute path.
std::string kind_of(const std::string &variable) {
  const size_t start = variable.find_first_not_of('/');
  if (start == std::string::npos) return "/";
  return variable.substr(start, variable.find('/', start) - start);
}

}  // namespace

void report_read_fault(const mirb::ReadFault &fault) {
  const std::string kind = kind_of(fault.variable);
  if (kind != faults.kind) {
    read_faults_kind_ends();
    faults.kind = kind;
  }
  ++faults.total;
  if (++faults.of_kind <= kShownPerKind)
    std::fprintf(stderr, "m2t: %s: error reading %s in %s: %s\n", kind.c_str(),
                 fault.variable.c_str(), fault.member.c_str(), fault.reason.c_str());
}

void read_faults_kind_ends() {
  if (faults.of_kind > kShownPerKind)
    std::fprintf(stderr, "m2t: %s: %d more read errors\n", faults.kind.c_str(),
                 faults.of_kind - kShownPerKind);
  faults.kind.clear();
  faults.of_kind = 0;
}

int read_fault_count() { return faults.total; }

}  // namespace m2t
