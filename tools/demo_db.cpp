// demo_db.cpp -- m2t_demo_db: writes a small demo database with the library's writer, holding
// one directory per result kind that m2t converts.
//
//   m2t_demo_db FILE      writes FILE (replacing it and its family members)
#include <cstdio>

#include "mirb/mirb.h"
#include "tools/demo_kinds.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const int handle = mirb_open(argv[1], WRITEONLY);
  if (handle < 0) {
    mirb_perror(argv[1]);
    return 1;
  }
  DemoWriter db(handle);
#define M2T_KIND(row, ...) write_demo_##row(db);
#include "translate/kinds/kinds.def"
#undef M2T_KIND
  const bool closed = mirb_close(handle) == 1;
  if (!db.ok() || !closed) {
    mirb_perror(argv[1]);
    return 1;
  }
  return 0;
}
