// version.cpp -- the version of the library linked, for callers to compare with mirb.h's.
#include "mirb/mirb.h"

extern "C" int mirb_version_number(void) { return MIRB_VERSION_NUMBER; }
