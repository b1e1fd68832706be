// convert_fuzz -- the fuzz target for the whole conversion of a database.
//
// The input bytes are written to a file, and the group run of m2t converts it as the program
// would for a command line naming that one file, with every kind selected: every translator whose
// directory is in the root runs, writing its files into the scratch directory. The files are
// removed after each run; the console output goes to /dev/null.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/group_run.h"
#include "fuzz/scratch_dir.h"
#include "mirb/mirb.h"
#include "translate/run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  m2t::Run m2t_run;
  m2t_run.m2t_set_output_path((fuzz::scratch_dir() + "/").c_str());
  std::string path = fuzz::write_scratch_file("db", data, size);
  char *names[] = {path.data()};
  m2t::run_group(m2t_run, names, 1, "");
  free_all_mirb();
  fuzz::clear_scratch_dir();
  return 0;
}
