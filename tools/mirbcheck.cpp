// mirbcheck.cpp -- mirbcheck: checks whether a MIRB database is whole.
//
//   mirbcheck [-p PASSFILE] DB
//
// Walks every member file of DB's family: its header, its chain of symbol tables, every entry, and
// every variable's DATA record and element range against the file's size. Each problem is one
// line "MEMBER:OFFSET: text" (OFFSET the byte position of the record or field at fault), and a
// summary line follows:
//
//   summary: members=M tables=T variables=V data_bytes=B problems=P
//
// Besides the layout, the entries are checked against each other the way the loader merges
// them: a directory path that runs through a variable, or a variable entry whose name is a
// directory or an earlier variable of another type, cannot be loaded as written.
//
// Exit status: 0 whole, 1 damaged, 2 not a database (no member has a valid header and chain
// head), 64 usage error.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mirb/inspect.h"
#include "tools/escape_text.h"
#include "tools/pass_phrase.h"
#include "tools/tool_args.h"
#include "tools/type_names.h"

namespace {

const tools::ToolSpec kSpec = {
    "mirbcheck", "p:",
    "Usage: mirbcheck [-p PASSFILE] DB\n"
    "Check that the MIRB database DB (with the other files of its family) is whole: every\n"
    "header, symbol table and entry, and every variable's data against the file's size.\n"
    "Prints each problem as \"MEMBER:OFFSET: text\", then a summary line\n"
    "\"summary: members=M tables=T variables=V data_bytes=B problems=P\".\n"
    "\n"
    "  -p PASSFILE  take the pass phrase of an encrypted database from the first line\n"
    "               of PASSFILE (default: the environment variable MIRB_PASSPHRASE)\n"
    "      --help   show this help and exit\n"
    "\n"
    "Exit status: 0 whole, 1 damaged, 2 not a database, 64 usage error.\n"};

constexpr int kExitDamaged = 1;
constexpr int kExitNotDatabase = 2;
constexpr int kLinkType = 11;

class Checker : public mirb::ChainVisitor {
 public:
  void begin_member(const std::string &name) { member_ = tools::escape_text(name); }

  void table(int64_t) override { ++tables_; }

  // Every directory on the way must be one: the loader cannot change into a variable. (A link may
  // lead on to a directory; what lies behind it is not followed here.)
  void directory(int64_t position, const std::string &path) override {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
      const std::string prefix = path.substr(0, end);
      const auto found = variables_.find(prefix);
      if (found != variables_.end()) {
        if (found->second.type_id != kLinkType)
          problem(position, "CD to " + path + ": " + prefix + " is a variable");
        return;
      }
      directories_.insert(prefix);
      if (end == std::string::npos) return;
    }
  }

  // The entry read last describes a variable, unless the loader cannot enter it.
  void variable(int64_t position, const std::string &path, int type_id, int64_t bytes) override {
    if (directories_.count(path)) {
      problem(position,
              "variable " + path + ": a directory of that name exists; the entry is ignored");
      return;
    }
    const auto [found, added] = variables_.try_emplace(path, Variable{type_id, bytes});
    if (added) return;
    if (found->second.type_id != type_id) {
      problem(position, "variable " + path + ": type " + tools::type_name(type_id) +
                            ", an earlier entry " + tools::type_name(found->second.type_id) +
                            "; the entry is ignored");
      return;
    }
    found->second.bytes = bytes;
  }

  void problem(int64_t position, const std::string &text) override {
    std::printf("%s:%" PRId64 ": %s\n", member_.c_str(), position,
                tools::escape_text(text).c_str());
    ++problems_;
  }

  int64_t problems() const { return problems_; }

  void summary(size_t members) const {
    int64_t data_bytes = 0;
    for (const auto &[path, variable] : variables_)
      if (__builtin_add_overflow(data_bytes, variable.bytes, &data_bytes)) data_bytes = INT64_MAX;
    std::printf("summary: members=%zu tables=%" PRId64 " variables=%zu data_bytes=%" PRId64
                " problems=%" PRId64 "\n",
                members, tables_, variables_.size(), data_bytes, problems_);
  }

 private:
  struct Variable {
    int type_id;
    int64_t bytes;
  };
  std::string member_;
  int64_t tables_ = 0;
  int64_t problems_ = 0;
  std::unordered_set<std::string> directories_;
  std::unordered_map<std::string, Variable> variables_;
};

}  // namespace

int main(int argc, char **argv) {
  const char *pass_file = nullptr;
  tools::ParsedArgs args =
      tools::parse_args(argc, argv, kSpec, [&pass_file](int, const char *argument) {
        pass_file = argument;  // -p, the only option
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
  std::vector<std::string> members;
  if (!mirb::family_files(name, &members) || members.empty()) {
    std::fprintf(stderr, "%s: %s: no such file, nor members of its family\n", kSpec.program,
                 tools::escape_text(name).c_str());
    return kExitNotDatabase;
  }
  Checker checker;
  bool any_database = false;
  for (const std::string &member : members) {
    checker.begin_member(member);
    any_database = mirb::walk_member(member, phrase->c_str(), checker) || any_database;
  }
  checker.summary(members.size());
  if (!any_database) return kExitNotDatabase;
  return checker.problems() > 0 ? kExitDamaged : 0;
}
