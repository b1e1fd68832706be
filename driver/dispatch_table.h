// dispatch_table.h -- the result kinds that m2t knows: name and translator, and the selection of
// rows by command-line words (held by the run: Run::selected, Run::any_selected).
//
// The row names are both the top-level directory names in a database and the command-line words
// that select kinds. With no kind named, every kind present in a database is converted.
#ifndef M2T_DRIVER_DISPATCH_TABLE_H
#define M2T_DRIVER_DISPATCH_TABLE_H

#include <cstddef>

#include "translate/kind_list.h"
#include "translate/run.h"

namespace m2t {

using Translator = void (*)(Run &run, int handle);

struct DispatchRow {
  char name[64];
  Translator translator;
};

inline constexpr size_t kDispatchRows = kKindCount;
extern DispatchRow list[kDispatchRows];

// When word is the name of a row, selects the first such row in run and returns true; otherwise
// the word names a database file and the result is false.
bool select_kind(Run &run, const char *word);

// The translator for a root entry of a database: that of the first row named entry_name whose
// selection matches the run (any row when nothing was named, else only named rows); null when
// there is none.
Translator translator_for(const Run &run, const char *entry_name);

}  // namespace m2t

#endif  // M2T_DRIVER_DISPATCH_TABLE_H
