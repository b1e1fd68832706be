// dispatch_table.cpp -- the dispatch table `list`, one row per kind of translate/kinds/kinds.def
// in its order, and the selection of its rows by command-line words.
#include "driver/dispatch_table.h"

#include <cstring>

#include "translate/translators.h"

namespace m2t {

DispatchRow list[kDispatchRows] = {
#define M2T_KIND(row, translator, source, dir, files, progress, states, failed_read) \
  {#row, translator},
#include "translate/kinds/kinds.def"
#undef M2T_KIND
};

bool select_kind(Run &run, const char *word) {
  for (size_t i = 0; i < kDispatchRows; ++i) {
    if (std::strcmp(list[i].name, word) == 0) {
      run.selected[i] = 1;
      run.any_selected = 1;
      return true;
    }
  }
  return false;
}

Translator translator_for(const Run &run, const char *entry_name) {
  for (size_t i = 0; i < kDispatchRows; ++i)
    if (std::strcmp(list[i].name, entry_name) == 0 && run.selected[i] == run.any_selected)
      return list[i].translator;
  return nullptr;
}

}  // namespace m2t
