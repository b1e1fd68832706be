// unconverted.cpp -- the run current for an older translator.
#include "translate/unconverted.h"

#include <cstdlib>

namespace m2t {
namespace {
Run *current = nullptr;
}  // namespace

Run &current_run() {
  if (!current) std::abort();  // an older translator called without its entry
  return *current;
}

CurrentRun::CurrentRun(Run &run) : previous_(current) { current = &run; }

CurrentRun::~CurrentRun() { current = previous_; }

}  // namespace m2t
