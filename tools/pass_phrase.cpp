// pass_phrase.cpp -- reads the pass phrase from a pass file or from MIRB_PASSPHRASE, and opens a
// database plain first, then with the pass phrase.
#include "tools/pass_phrase.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mirb/mirb.h"

namespace tools {
namespace {

// Reads from fd until its first line end, its end, or `limit` bytes, whichever comes first.
// False, with errno set, when a read fails.
bool read_first_line(int fd, size_t limit, std::string *text) {
  char chunk[512];
  while (text->size() < limit && text->find('\n') == std::string::npos) {
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit - text->size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    text->append(chunk, static_cast<size_t>(got));
  }
  return true;
}

}  // namespace

std::optional<std::string> pass_phrase(const char *pass_file, std::string *error) {
  if (!pass_file) {
    const char *from_environment = std::getenv("MIRB_PASSPHRASE");
    return std::string(from_environment ? from_environment : "");
  }
  const auto unreadable = [&](int number) {
    *error = std::string("cannot read pass file ") + pass_file + ": " + std::strerror(number);
    return std::nullopt;
  };
  // A FIFO waits here for its writer, as process substitution (-p <(...)) needs.
  const int fd = open(pass_file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return unreadable(errno);
  // The line and its end (CR LF at most): anything longer is refused without reading on.
  std::string phrase;
  const bool read_whole = read_first_line(fd, kMaxPassPhrase + 2, &phrase);
  const int read_error = errno;
  close(fd);
  if (!read_whole) return unreadable(read_error);  // a directory: EISDIR
  phrase.resize(std::min(phrase.size(), phrase.find('\n')));
  if (!phrase.empty() && phrase.back() == '\r') phrase.pop_back();  // a CRLF line end
  if (phrase.size() > kMaxPassPhrase) {
    *error = std::string("pass file ") + pass_file + ": its first line is longer than " +
             std::to_string(kMaxPassPhrase) + " bytes";
    return std::nullopt;
  }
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
