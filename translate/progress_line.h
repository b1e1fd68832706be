// progress_line.h -- the progress of a long conversion, on standard error when it is a terminal.
//
// While a kind's states are walked, one line shows the kind directory, the states done and the
// number of state directories of the kind ("nodout: 120 of 500 states done"), redrawn at most ten
// times a second and erased (carriage return, clear to the end of the line) when the kind ends.
// When standard error is not a terminal nothing is written and each call returns at once; standard
// output is never touched.
//
// The framework calls it, never a translator: Translation marks where a kind begins and ends, and
// both state walks report the state they enter.
#ifndef M2T_TRANSLATE_PROGRESS_LINE_H
#define M2T_TRANSLATE_PROGRESS_LINE_H

#include <cstdint>

namespace m2t {

// A kind's translator begins, reading through handle.
void progress_kind_begins(int handle);

// State number `number` (1 for the first) of kind_dir is being entered; total is the number of
// state directories of kind_dir, or -1 when the caller does not know it (it is then counted,
// once per kind directory, when the line is first drawn).
void progress_state(const char *kind_dir, int64_t number, int64_t total);

// The kind ends: its line, when one was drawn, is erased.
void progress_kind_ends();

}  // namespace m2t

#endif  // M2T_TRANSLATE_PROGRESS_LINE_H
