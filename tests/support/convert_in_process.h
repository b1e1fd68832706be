// convert_in_process.h -- converts database bytes as `m2t db` would, inside the test process:
// the bytes become a file, the group run of m2t converts it with its output files in a directory
// of their own, and the result gathers whether the database opened, the console output and the
// output files (removed again, ready for the next conversion).
#ifndef TESTS_SUPPORT_CONVERT_IN_PROCESS_H
#define TESTS_SUPPORT_CONVERT_IN_PROCESS_H

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/group_run.h"
#include "mirb/mirb.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "translate/run.h"

namespace testdb {

struct Conversion {
  bool opened = false;
  std::string console;
  std::map<std::string, std::string> files;
};

class Converter {
 public:
  Converter() {
    std::filesystem::create_directory(dir_ / "out");
    run_.m2t_set_output_path((dir_ / "out/").c_str());
  }

  Conversion convert(const std::vector<unsigned char> &bytes) {
    const std::string db = dir_ / "db";
    const std::string console = dir_ / "console";
    std::FILE *out = std::fopen(db.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    Conversion result;
    std::fflush(stdout);
    const int saved = dup(1);
    const int capture = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(capture, 1);
    close(capture);
    char *names[] = {const_cast<char *>(db.c_str())};
    result.opened = m2t::run_group(run_, names, 1, "");
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);

    result.console = read_file(console);
    for (const auto &entry : std::filesystem::directory_iterator(dir_ / "out")) {
      result.files[entry.path().filename()] = read_file(entry.path());
      std::filesystem::remove(entry.path());
    }
    free_all_mirb();
    return result;
  }

 private:
  m2t::Run run_;
  TempDir dir_;
};

}  // namespace testdb

#endif  // TESTS_SUPPORT_CONVERT_IN_PROCESS_H
