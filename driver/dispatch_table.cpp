// dispatch_table.cpp -- the dispatch table `list`, one row per kind of translate/kinds/kinds.def
// in its order, and the selection of its rows by command-line words.
#include "driver/dispatch_table.h"

#include <cstring>

#include "translate/translators.h"

namespace m2t {

DispatchRow list[kDispatchRows] = {
#define M2T_KIND(row, translator) {#row, translator, 0},
#include "translate/kinds/kinds.def"
#undef M2T_KIND
};

// The list fills the table exactly.
static_assert(0
#define M2T_KIND(row, translator) +1
#include "translate/kinds/kinds.def"
#undef M2T_KIND
              == kDispatchRows);

int any_selected = 0;

bool select_kind(const char *word) {
  for (DispatchRow &row : list) {
    if (std::strcmp(row.name, word) == 0) {
      row.selected = 1;
      any_selected = 1;
      return true;
    }
  }
  return false;
}

int (*translator_for(const char *entry_name))(int) {
  for (const DispatchRow &row : list)
    if (std::strcmp(row.name, entry_name) == 0 && row.selected == any_selected)
      return row.translator;
  return nullptr;
}

}  // namespace m2t
