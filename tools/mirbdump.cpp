// mirbdump.cpp -- mirbdump: prints the values of variables of a MIRB database.
//
//   mirbdump [-t TYPE] [-c N] [-p PASSFILE] DB PATH...
//
// Every variable starts with a header line, its fields separated by tabs: the type of the values
// shown, the element count and the absolute path. Its values follow on lines that begin with a
// tab: one value per line, or N per line with -c (each right-aligned in the width its type
// needs). An I*1 variable is shown as one line of text unless -t is given; a link as "-> " and
// its text. A directory dumps every variable below it, in name order. -t converts the values as
// the library's read does; a conversion between real and integer types is refused.
//
// Values are read in chunks, so a variable of any size is shown without holding it whole.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "tools/escape_text.h"
#include "tools/standard_output.h"
#include "tools/tool_args.h"
#include "tools/tool_database.h"
#include "tools/tree_walk.h"
#include "tools/type_names.h"
#include "tools/value_text.h"

namespace {

const tools::ToolSpec kSpec = {
    "mirbdump", "t:c:p:",
    "Usage: mirbdump [-t TYPE] [-c N] [-p PASSFILE] DB PATH...\n"
    "Print the values of the variables PATH of the MIRB database DB; a directory prints\n"
    "every variable below it. Each variable: a header line \"TYPE<tab>COUNT<tab>PATH\",\n"
    "then its values on lines that begin with a tab. I*1 variables show as text, links\n"
    "as \"-> TARGET\".\n"
    "\n"
    "  -t TYPE      convert the values to TYPE (a type name such as R*8, int, float,\n"
    "               or a type id 1-10, 12-22); real and integer types do not mix\n"
    "  -c N         N values per line, in aligned columns\n"
    "  -p PASSFILE  take the pass phrase of an encrypted database from the first line\n"
    "               of PASSFILE (default: the environment variable MIRB_PASSPHRASE)\n"
    "      --help   show this help and exit\n"
    "\n"
    "Exit status: 0 every path dumped, 1 a path missing or unreadable (the others are still\n"
    "dumped), 64 usage error, 74 standard output could not be written.\n"};

constexpr int kTextType = 1;  // I*1: characters
constexpr int kLinkType = 11;
constexpr int kRealKind = 18;  // mirb_util_id2kind of a real type
constexpr int64_t kChunk = 4096;

struct Options {
  int type_id = 0;  // 0: the stored type
  int columns = 0;  // 0: one value per line
  const char *pass_file = nullptr;
};

// The width of one value of a base type in columns: its longest text.
int column_width(int base) {
  static constexpr int kWidth[] = {0, 4, 6, 11, 20, 3, 5, 10, 20, 15, 24};
  return kWidth[base];
}

class Dumper {
 public:
  Dumper(int handle, const Options &options) : handle_(handle), options_(options) {}

  // Dumps what `text` names. False when it names nothing or a variable could not be shown.
  bool dump(const std::string &text) {
    const tools::NamedPath named = tools::find_path(handle_, text);
    if (named.type_id < 0) return fail(text, "no such directory or variable");
    if (named.type_id > 0) return variable(named.path, named.type_id, named.length);
    bool dumped = true;
    const bool listed =
        tools::walk_directory(handle_, named.path, true, [&](const tools::TreeEntry &entry) {
          if (entry.type_id > 0)
            dumped = variable(entry.path, entry.type_id, entry.length) && dumped;
        });
    return (listed || fail(named.path, "a directory below it cannot be listed")) && dumped;
  }

 private:
  bool fail(const std::string &path, const std::string &why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s: %s\n", kSpec.program, tools::escape_text(path).c_str(),
                 why.c_str());
    return false;
  }

  bool variable(const std::string &path, int stored, int64_t count) {
    if (stored == kLinkType) return link(path, count);
    if (stored == kTextType && !options_.type_id) return text(path, kTextType, count, "");
    const int wanted = options_.type_id ? options_.type_id : stored;
    const int base = tools::base_type_id(wanted);
    if ((mirb_util_id2kind(stored) == kRealKind) != (mirb_util_id2kind(wanted) == kRealKind))
      return fail(path, std::string("cannot convert ") + tools::type_name(stored) + " to " +
                            tools::type_name(wanted));
    header(tools::type_name(base), count, path);
    const int size = mirb_util_id2size(base);
    const int width = options_.columns ? column_width(base) : 0;
    buffer_.resize(static_cast<size_t>(kChunk * size));
    int64_t shown = 0;
    while (shown < count) {
      const int64_t want = std::min(kChunk, count - shown);
      const int64_t got = mirb_lread(handle_, wanted, path.c_str(), shown, want, buffer_.data());
      for (int64_t i = 0; i < got; ++i, ++shown) {
        const bool first = options_.columns ? shown % options_.columns == 0 : true;
        if (first && shown > 0) std::fputc('\n', stdout);
        std::printf(first ? "\t%*s" : " %*s", width,
                    tools::value_text(base, buffer_.data() + i * size).c_str());
      }
      if (got != want) break;
    }
    if (shown > 0) std::fputc('\n', stdout);
    return shown == count || fail(path, "only " + std::to_string(shown) + " of " +
                                            std::to_string(count) + " elements could be read");
  }

  // An I*1 variable's characters, or a link's, on one line after `lead`, read in chunks.
  bool text(const std::string &path, int type_id, int64_t count, const char *lead) {
    header(tools::type_name(type_id), count, path);
    std::printf("\t%s", lead);
    int64_t shown = 0;
    buffer_.resize(static_cast<size_t>(kChunk));
    while (shown < count) {
      const int64_t want = std::min(kChunk, count - shown);
      const int64_t got = mirb_lread(handle_, type_id, path.c_str(), shown, want, buffer_.data());
      if (got <= 0) break;
      const std::string_view chunk(reinterpret_cast<const char *>(buffer_.data()),
                                   static_cast<size_t>(got));
      std::fputs(tools::escape_text(chunk).c_str(), stdout);
      shown += got;
    }
    std::fputc('\n', stdout);
    return shown == count || fail(path, "only " + std::to_string(shown) + " of " +
                                            std::to_string(count) + " characters could be read");
  }

  bool link(const std::string &path, int64_t count) {
    if (!text(path, kLinkType, count, "-> ")) return false;
    int type_id;
    int64_t length;
    mirb_query(handle_, path.c_str(), &type_id, &length);
    return type_id >= 0 || fail(path, "the link leads to nothing");
  }

  void header(const char *type, int64_t count, const std::string &path) {
    std::printf("%s\t%" PRId64 "\t%s\n", type, count, tools::escape_text(path).c_str());
  }

  int handle_;
  const Options &options_;
  std::vector<unsigned char> buffer_;
};

std::string take_option(Options &options, int letter, const char *argument) {
  if (letter == 'p') options.pass_file = argument;
  if (letter == 't') {
    options.type_id = tools::type_id_named(argument);
    if (options.type_id == 0 || options.type_id == kLinkType)
      return std::string("-t ") + argument + ": not a type of values";
  }
  if (letter == 'c') {
    char *end = nullptr;
    const long columns = std::strtol(argument, &end, 10);
    if (*argument == '\0' || *end != '\0' || columns < 1 || columns > 1000)
      return std::string("-c ") + argument + ": the number of columns must be 1 to 1000";
    options.columns = static_cast<int>(columns);
  }
  return "";
}

int run(int argc, char **argv) {
  Options options;
  tools::ParsedArgs args =
      tools::parse_args(argc, argv, kSpec, [&options](int letter, const char *argument) {
        return take_option(options, letter, argument);
      });
  if (args.exit_status) return *args.exit_status;
  if (args.words.size() < 2)
    return tools::usage_error(kSpec, args.words.empty() ? "no database named" : "no PATH named");

  tools::ToolDatabase db(kSpec.program, args.words[0].c_str(), options.pass_file);
  if (db.handle() < 0) return 1;
  Dumper dumper(db.handle(), options);
  bool all = true;
  for (size_t i = 1; i < args.words.size(); ++i) all = dumper.dump(args.words[i]) && all;
  return all ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  tools::hold_standard_streams();
  return tools::exit_status_after_output(kSpec.program, run(argc, argv), tools::kExitOutput);
}
