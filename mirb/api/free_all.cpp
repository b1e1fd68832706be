// free_all.cpp -- free_all_mirb: every handle closed (or, failing that, abandoned), the Fortran
// listings freed, the process-wide pools released and the error state cleared.
#include "mirb/common/errors.h"
#include "mirb/index/tree.h"
#include "mirb/index/types.h"
#include "mirb/mirb.h"
#include "mirb/mirb_fortran.h"
#include "mirb/write/handle.h"

using namespace mirb;

extern "C" void free_all_mirb(void) {
  for (size_t i = 0; i < da_store.size(); ++i) {
    const int handle = static_cast<int>(i);
    if (!da_store[i]->free && mirb_close(handle) < 0) mirb_abandon(handle);
  }
  da_store.clear();
  da_store.shrink_to_fit();
  free_all_fdirs();
  free_all_tables();
  free_all_types();
  g_errno = 0;
  g_report_level = 0;
}
