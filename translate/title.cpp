// title.cpp -- output_title: the title line and the version/date line of every output file.
#include "translate/title.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "mirb/mirb.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"

namespace m2t {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first word of text from pos on; pos ends just past it.
std::string next_word(const std::string &text, size_t &pos) {
  while (pos < text.size() && is_blank(text[pos])) ++pos;
  const size_t start = pos;
  while (pos < text.size() && !is_blank(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// Reads "%d.%d" from text as sscanf would, returning how many numbers were read; a number beyond
// the range of int is held at its limit.
int read_revision(const char *text, int &major, int &minor) {
  const auto number = [](const char *from, char **end) {
    return static_cast<int>(std::clamp<long>(std::strtol(from, end, 10), INT_MIN, INT_MAX));
  };
  char *end;
  major = number(text, &end);
  if (end == text) return 0;
  if (*end != '.') return 1;
  const char *second = end + 1;
  minor = number(second, &end);
  return end == second ? 1 : 2;
}

// The version text of the second title line when a revision is stored: the version's first
// word, the revision's numbers (major.minor with the minor at least three digits, or major
// alone) and the version's second word. A revision that does not begin with a number gives the
// two words alone.
std::string version_with_revision(const std::string &version, const std::string &revision) {
  size_t pos = 0;
  const std::string word1 = next_word(version, pos);
  const std::string word2 = next_word(version, pos);
  int major = 0;
  int minor = 0;
  char built[64];
  size_t n;
  switch (read_revision(revision.c_str(), major, minor)) {
    case 2:
      n = format_to(built, sizeof built, "%s.%d.%3.3d %s", word1, major, minor, word2);
      break;
    case 1:
      n = format_to(built, sizeof built, "%s.%d %s", word1, major, word2);
      break;
    default:
      n = format_to(built, sizeof built, "%s %s", word1, word2);
      break;
  }
  // The words come from 12 characters and the numbers are ints, so the text always fits.
  return std::string(built, n < sizeof built ? n : sizeof built);
}

}  // namespace

void output_title(int handle, const char *metadata_dir, Lines &file) {
  // A metadata directory that is not there leaves the texts to the current directory, as
  // entering it would have.
  PathIn in(is_directory(handle, metadata_dir) ? metadata_dir : mirb_getpwd(handle));
  const std::string title = read_text(handle, in["title"], 80).substr(0, 72);
  const std::string date = read_text(handle, in["date"], 10);
  file.print_cold(" %s\n", title);
  if (variable_length(handle, in["revision"]) < 0) {
    const std::string version = read_text(handle, in["version"], 10);
    file.print_cold("                         zorvane (version %s)     date %s\n", version, date);
  } else {
    const std::string version = read_text(handle, in["version"], 12);
    const std::string revision = read_text(handle, in["revision"], 10);
    file.print_cold("                         zorvane %-22s date %s\n",
               version_with_revision(version, revision), date);
  }
}

}  // namespace m2t
