// unconverted.h -- the bridge for translators of the older shape, int translate_x(int handle),
// until each is on the contract of kind.h.
//
// translate/kinds/unconverted.def names them; for each, unconverted.cpp defines the kind's entry
// void translate_x(Run &, int) that makes the run current and calls the older translator, whose
// Translation(handle, ...) takes the current run. Converting a kind removes its line there.
#ifndef M2T_TRANSLATE_UNCONVERTED_H
#define M2T_TRANSLATE_UNCONVERTED_H

#include "translate/run.h"

namespace m2t {

// The run of the older translator being called (only valid inside one).
Run &current_run();

// Makes run current for the older translator called while it lives.
class CurrentRun {
 public:
  explicit CurrentRun(Run &run);
  CurrentRun(const CurrentRun &) = delete;
  CurrentRun &operator=(const CurrentRun &) = delete;
  ~CurrentRun();

 private:
  Run *previous_;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_UNCONVERTED_H
