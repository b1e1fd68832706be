// pass_phrase.h -- the pass phrase of an encrypted database, as m2t and the inspection tools take
// it: the first line of the file named with -p, else the environment variable MIRB_PASSPHRASE.
// Never from the command line, where every user would see it in the process list, and never
// printed. A database that opens as plain files is read as plain, whatever pass phrase is set.
#ifndef TOOLS_PASS_PHRASE_H
#define TOOLS_PASS_PHRASE_H

#include <cstddef>
#include <optional>
#include <string>

namespace tools {

// A pass phrase read from a pass file holds at most this many bytes.
inline constexpr size_t kMaxPassPhrase = 4096;

// The pass phrase to open a database with ("" for plain files). With a pass file: its first line
// without the line end (LF or CRLF), of which no more than kMaxPassPhrase + 2 bytes are read;
// nullopt, and *error saying why, when the file cannot be read (a directory included), or that
// line is empty or longer than kMaxPassPhrase bytes. A FIFO is read once its writer has opened
// it. Without a pass file: MIRB_PASSPHRASE, or "" when it is not set.
std::optional<std::string> pass_phrase(const char *pass_file, std::string *error);

// Opens names[0 .. count-1] read-only as one database: as plain files first and, when that fails
// and phrase is not empty, with the pass phrase. A handle, or -1 (the library's error number says
// why the last attempt failed).
int open_database(char **names, int count, const std::string &phrase);

// True when the database of that name opens as plain files (it is then not read with a phrase).
bool opens_plain(const std::string &name);

}  // namespace tools

#endif
