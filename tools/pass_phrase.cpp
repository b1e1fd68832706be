// pass_phrase.cpp -- reads the pass phrase from a pass file or from MIRB_PASSPHRASE, and opens a
// database plain first, then with the pass phrase.
#include "tools/pass_phrase.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "mirb/mirb.h"

namespace tools {

std::optional<std::string> pass_phrase(const char *pass_file, std::string *error) {
  if (!pass_file) {
    const char *from_environment = std::getenv("MIRB_PASSPHRASE");
    return std::string(from_environment ? from_environment : "");
  }
  const auto unreadable = [&](int number) {
    *error = std::string("cannot read pass file ") + pass_file + ": " + std::strerror(number);
    return std::nullopt;
  };
  struct stat info;
  if (stat(pass_file, &info) == 0 && S_ISDIR(info.st_mode)) return unreadable(EISDIR);
  std::ifstream in(pass_file, std::ios::binary);
  if (!in) return unreadable(errno);
  std::string phrase;
  std::getline(in, phrase);
  if (!phrase.empty() && phrase.back() == '\r') phrase.pop_back();  // a CRLF line end
  if (phrase.empty()) {
    *error = std::string("pass file ") + pass_file + " holds no pass phrase on its first line";
    return std::nullopt;
  }
  return phrase;
}

int open_database(char **names, int count, const std::string &phrase) {
  const int handle = mirb_open_many(names, count);
  if (handle >= 0 || phrase.empty()) return handle;
  return mirb_open_many_aes(names, count, phrase.c_str());
}

bool opens_plain(const std::string &name) {
  std::string copy = name;  // the library may cut a trailing '/' off the name it is given
  char *names[] = {copy.data()};
  const int handle = mirb_open_many(names, 1);
  if (handle < 0) return false;
  mirb_close(handle);
  return true;
}

}  // namespace tools
