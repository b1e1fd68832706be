// mirbcheck.cpp -- mirbcheck: checks whether a MIRB database is whole, and saves what a damaged
// one still holds.
//
//   mirbcheck [-p PASSFILE] DB
//   mirbcheck [-p PASSFILE] --salvage OUT DB
//
// Inspects every member file of DB's family with the loader's own reader of the chain: its
// header, its chain of symbol tables, every entry merged into a tree as the loader merges them,
// and every variable's DATA record and element range against the file's size. Each problem is
// one line "MEMBER:OFFSET: text" (OFFSET the byte position of the record or field at fault), and
// a summary line follows:
//
//   summary: members=M tables=T variables=V data_bytes=B problems=P
//
// Files of the family that are not regular files, and symbolic links that lead to no file, are
// skipped, as readers skip them, with a note on standard error.
//
// With --salvage, the variables of every symbol table read whole before a member's first fault
// are copied into a new database beside OUT that replaces OUT only once complete, and one line
// per member says what was saved.
//
// Exit status: 0 whole (or, with --salvage, OUT written), 1 damaged (or OUT not written, or a
// variable in it cut short), 2 not a database, 64 usage error, 74 standard output could not be
// written.
#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mirb/check/inspect.h"
#include "mirb/check/salvage.h"
#include "tools/escape_text.h"
#include "tools/pass_phrase.h"
#include "tools/standard_output.h"
#include "tools/tool_args.h"

namespace {

const tools::ToolSpec kSpec = {
    "mirbcheck", "p:",
    "Usage: mirbcheck [-p PASSFILE] DB\n"
    "       mirbcheck [-p PASSFILE] --salvage OUT DB\n"
    "Check that the MIRB database DB (with the other files of its family) is whole: every\n"
    "header, symbol table and entry, and every variable's data against the file's size.\n"
    "Prints each problem as \"MEMBER:OFFSET: text\", then a summary line\n"
    "\"summary: members=M tables=T variables=V data_bytes=B problems=P\".\n"
    "\n"
    "  -p PASSFILE    take the pass phrase of an encrypted database from the first line\n"
    "                 of PASSFILE (default: the environment variable MIRB_PASSPHRASE)\n"
    "      --salvage OUT\n"
    "                 instead of checking, copy the variables of every symbol table that\n"
    "                 each member's chain reaches whole before its first fault into the new\n"
    "                 database OUT (never a file or a member name of DB's family); DB is only\n"
    "                 read, and OUT is replaced only once the new one is complete\n"
    "      --help     show this help and exit\n"
    "\n"
    "Exit status: 0 whole (with --salvage: OUT written), 1 damaged (OUT not written, or a\n"
    "variable cut short), 2 not a database, 64 usage error, 74 standard output could not be\n"
    "written.\n",
    "salvage"};

constexpr int kExitDamaged = 1;
constexpr int kExitNotDatabase = 2;

// Says on standard error that a file named like a member of the family is skipped, and why.
void skipped(const std::string &member, const std::string &why) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s: %s, skipped\n", kSpec.program, member.c_str(), why.c_str());
}

// A symbolic link that leads to no file (dangling, or in a loop) holds no member: readers skip it
// as they skip a member that cannot be opened. Why, or "" when path is no such link.
std::string link_to_nothing(const std::string &path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return "";
  if (stat(path.c_str(), &info) == 0) return "";
  return std::string("a symbolic link that leads to no file (") + std::strerror(errno) + ")";
}

int check(const std::string &name, const std::vector<std::string> &files, const char *phrase) {
  mirb::Inspection inspection(phrase);
  if (!inspection.ok()) {
    std::fprintf(stderr, "%s: the inspection cannot be set up\n", kSpec.program);
    return kExitNotDatabase;
  }
  int64_t problems = 0;
  size_t members = 0;
  bool any_database = false;
  for (const std::string &path : files) {
    const std::string member = tools::escape_text(path);
    // The file named is the database itself: readers that cannot open it open nothing.
    if (const std::string why = path == name ? "" : link_to_nothing(path); !why.empty()) {
      skipped(member, why);
      continue;
    }
    const mirb::Inspection::Member kind =
        inspection.inspect_member(path, [&](int64_t position, const std::string &text) {
          std::printf("%s:%" PRId64 ": %s\n", member.c_str(), position,
                      tools::escape_text(text).c_str());
          ++problems;
        });
    if (kind == mirb::Inspection::Member::kNotRegular) {
      skipped(member, "not a regular file");
      continue;
    }
    ++members;
    any_database = any_database || kind == mirb::Inspection::Member::kDatabase;
  }
  std::printf("summary: members=%zu tables=%" PRId64 " variables=%" PRId64 " data_bytes=%" PRId64
              " problems=%" PRId64 "\n",
              members, inspection.tables(), inspection.variables(), inspection.data_bytes(),
              problems);
  if (!any_database) {
    if (members == 0)
      std::fprintf(stderr, "%s: %s: no regular file in its family\n", kSpec.program,
                   tools::escape_text(name).c_str());
    return kExitNotDatabase;
  }
  return problems > 0 ? kExitDamaged : 0;
}

// The line of one file of the family; database members only once OUT is complete.
void print_member(const mirb::SalvagedMember &member, bool written) {
  const std::string path = tools::escape_text(member.path);
  using State = mirb::SalvagedMember::State;
  switch (member.state) {
    case State::kWhole:
    case State::kDamaged:
      if (!written) return;
      std::printf("%s: saved tables=%" PRId64 " variables=%" PRId64, path.c_str(), member.tables,
                  member.variables);
      if (member.state == State::kDamaged) std::printf(" damaged_from=%" PRId64, member.damage);
      std::printf("\n");
      return;
    case State::kNoDatabase:
    case State::kCannotOpen:
      std::printf("%s: not a MIRB database file, nothing saved\n", path.c_str());
      return;
    case State::kNotRegular:
      std::printf("%s: not a regular file, skipped\n", path.c_str());
      return;
  }
}

int salvage(const std::string &name, const std::string &out, const char *phrase) {
  mirb::SalvageResult result;
  const bool written = mirb::salvage_database(name, out, phrase, &result);
  bool any_database = false;
  for (const mirb::SalvagedMember &member : result.members) {
    using State = mirb::SalvagedMember::State;
    any_database = any_database || member.state == State::kWhole || member.state == State::kDamaged;
    print_member(member, written);
  }
  for (const std::string &path : result.unsaved)
    std::printf("%s: its data are not in the file, not saved\n", tools::escape_text(path).c_str());
  if (!written) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s: %s\n", kSpec.program,
                 tools::escape_text(result.members.empty() ? name : out).c_str(),
                 result.error.c_str());
    return any_database ? kExitDamaged : kExitNotDatabase;
  }
  for (const mirb::CutShortVariable &variable : result.cut_short)
    std::printf("%s: cut short, %" PRId64 " of %" PRId64 " elements saved\n",
                tools::escape_text(variable.path).c_str(), variable.saved, variable.length);
  return result.cut_short.empty() ? 0 : kExitDamaged;
}

int run(int argc, char **argv) {
  const char *pass_file = nullptr;
  const char *salvage_to = nullptr;
  tools::ParsedArgs args =
      tools::parse_args(argc, argv, kSpec, [&](int letter, const char *argument) {
        (letter == tools::kLongOption ? salvage_to : pass_file) = argument;
        return std::string();
      });
  if (args.exit_status) return *args.exit_status;
  if (args.words.size() != 1)
    return tools::usage_error(kSpec, args.words.empty() ? "no database named" : "too many words");
  std::string name = args.words[0];
  if (name.size() > 1 && name.back() == '/') name.pop_back();  // as the library opens "db/"

  std::string error;
  std::optional<std::string> phrase = tools::pass_phrase(pass_file, &error);
  if (!phrase) {
    std::fprintf(stderr, "%s: %s\n", kSpec.program, error.c_str());
    return kExitNotDatabase;
  }
  if (!phrase->empty() && tools::opens_plain(name)) phrase->clear();
  if (salvage_to) return salvage(name, salvage_to, phrase->c_str());
  std::vector<std::string> files;
  if (!mirb::family_files(name, &files)) {
    const int reason = errno;  // of the failed listing
    std::fprintf(stderr, "%s: %s: its directory cannot be listed: %s\n", kSpec.program,
                 tools::escape_text(name).c_str(), std::strerror(reason));
    return kExitNotDatabase;
  }
  if (files.empty()) {
    std::fprintf(stderr, "%s: %s: no such file, nor members of its family\n", kSpec.program,
                 tools::escape_text(name).c_str());
    return kExitNotDatabase;
  }
  return check(name, files, phrase->c_str());
}

}  // namespace

int main(int argc, char **argv) {
  tools::hold_standard_streams();
  return tools::exit_status_after_output(kSpec.program, run(argc, argv), tools::kExitOutput);
}
