// dispatch_table.h -- the result kinds that m2t knows: name, translator, and whether the command
// line named it.
//
// The row names are both the top-level directory names in a database and the command-line words
// that select kinds. With no kind named, every kind present in a database is converted.
#ifndef M2T_DRIVER_DISPATCH_TABLE_H
#define M2T_DRIVER_DISPATCH_TABLE_H

#include <cstddef>

namespace m2t {

struct DispatchRow {
  char name[64];
  int (*translator)(int handle);
  int selected;  // 1 once the name was given on the command line
};

inline constexpr size_t kDispatchRows = 49;
extern DispatchRow list[kDispatchRows];

// 1 when at least one command-line word named a row.
extern int any_selected;

// When word is the name of a row, selects the first such row and returns true; otherwise the
// word names a database file and the result is false.
bool select_kind(const char *word);

// The translator for a root entry of a database: that of the first row named entry_name whose
// selection matches the run (any row when nothing was named, else only named rows); null when
// there is none.
int (*translator_for(const char *entry_name))(int);

}  // namespace m2t

#endif  // M2T_DRIVER_DISPATCH_TABLE_H
