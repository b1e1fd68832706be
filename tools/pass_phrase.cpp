// pass_phrase.cpp -- reads the pass phrase from a pass file or from MIRB_PASSPHRASE.
#include "tools/pass_phrase.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tools {

std::optional<std::string> pass_phrase(const char *pass_file, std::string *error) {
  if (!pass_file) {
    const char *from_environment = std::getenv("MIRB_PASSPHRASE");
    return std::string(from_environment ? from_environment : "");
  }
  std::ifstream in(pass_file, std::ios::binary);
  if (!in) {
    *error = std::string("cannot read pass file ") + pass_file + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string phrase;
  std::getline(in, phrase);
  if (phrase.empty()) {
    *error = std::string("pass file ") + pass_file + " holds no pass phrase on its first line";
    return std::nullopt;
  }
  return phrase;
}

}  // namespace tools
