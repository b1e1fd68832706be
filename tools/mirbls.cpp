// mirbls.cpp -- mirbls: lists the entries of a directory of a MIRB database.
//
//   mirbls [-l] [-r] [-p PASSFILE] DB [PATH]
//
// One line per entry, its fields separated by tabs: the kind ("dir", or the type name such as
// R*4), the element count (a directory: its number of entries), with -l the member file and the
// byte offset of the variable's DATA record ("-" and "-" for a directory), and last the name
// (with -r the path below PATH). Entries come in name order; with -r a subdirectory's entries
// follow right after its own line. A PATH that names a variable lists that variable alone.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "mirb/check/inspect.h"
#include "tools/escape_text.h"
#include "tools/standard_output.h"
#include "tools/tool_args.h"
#include "tools/tool_database.h"
#include "tools/tree_walk.h"
#include "tools/type_names.h"

namespace {

const tools::ToolSpec kSpec = {
    "mirbls", "lrp:",
    "Usage: mirbls [-l] [-r] [-p PASSFILE] DB [PATH]\n"
    "List the entries of directory PATH (default /) of the MIRB database DB, one per line:\n"
    "kind, element count (of a directory: its entries), name; tab-separated.\n"
    "\n"
    "  -l           also show each variable's member file and DATA record offset\n"
    "  -r           list subdirectories recursively\n"
    "  -p PASSFILE  take the pass phrase of an encrypted database from the first line\n"
    "               of PASSFILE (default: the environment variable MIRB_PASSPHRASE)\n"
    "      --help   show this help and exit\n"
    "\n"
    "Exit status: 0 listed, 1 the database or PATH cannot be read, 64 usage error,\n"
    "74 standard output could not be written.\n"};

struct Options {
  bool long_format = false;
  bool recursive = false;
  const char *pass_file = nullptr;
};

void print_entry(int handle, const Options &options, const std::string &path,
                 std::string_view shown_name, int type_id, int64_t length) {
  const char *kind = type_id == 0 ? "dir" : tools::type_name(type_id);
  std::printf("%s\t%" PRId64, kind, length);
  if (options.long_format) {
    std::string member;
    int64_t offset = 0;
    if (type_id != 0 && mirb::variable_location(handle, path.c_str(), &member, &offset))
      std::printf("\t%s\t%" PRId64, tools::escape_text(member).c_str(), offset);
    else
      std::fputs("\t-\t-", stdout);
  }
  std::printf("\t%s\n", tools::escape_text(shown_name).c_str());
}

int run(int argc, char **argv) {
  Options options;
  tools::ParsedArgs args =
      tools::parse_args(argc, argv, kSpec, [&options](int letter, const char *argument) {
        if (letter == 'l') options.long_format = true;
        if (letter == 'r') options.recursive = true;
        if (letter == 'p') options.pass_file = argument;
        return std::string();
      });
  if (args.exit_status) return *args.exit_status;
  if (args.words.empty() || args.words.size() > 2)
    return tools::usage_error(kSpec, args.words.empty() ? "no database named" : "too many words");

  tools::ToolDatabase db(kSpec.program, args.words[0].c_str(), options.pass_file);
  if (db.handle() < 0) return 1;
  const std::string text = args.words.size() == 2 ? args.words[1] : "/";
  const tools::NamedPath named = tools::find_path(db.handle(), text);
  if (named.type_id < 0) {
    std::fprintf(stderr, "%s: %s: no such directory or variable\n", kSpec.program,
                 tools::escape_text(text).c_str());
    return 1;
  }
  if (named.type_id > 0) {
    print_entry(db.handle(), options, named.path, text, named.type_id, named.length);
    return 0;
  }
  const bool listed = tools::walk_directory(
      db.handle(), named.path, options.recursive, [&](const tools::TreeEntry &entry) {
        print_entry(db.handle(), options, entry.path, entry.relative, entry.type_id, entry.length);
      });
  if (!listed) {
    std::fprintf(stderr, "%s: a directory below %s cannot be listed\n", kSpec.program,
                 tools::escape_text(named.path).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  tools::hold_standard_streams();
  return tools::exit_status_after_output(kSpec.program, run(argc, argv), tools::kExitOutput);
}
