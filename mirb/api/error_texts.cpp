// error_texts.cpp -- mirb_perror: the text of each error number, after the caller's own text.
#include <cstdio>

#include "mirb/common/errors.h"
#include "mirb/mirb.h"

using namespace mirb;

// Prints the caller's text and then the message for the current g_errno to stderr. An entry's
// position in the table is its error number, so an entry may not be moved, and a number outside
// the table is printed as unknown.
extern "C" void mirb_perror(const char *text) {
  static const char *const texts[] = {
      "No error\n",
      "Malloc failed\n",
      "Attempt to reopen non-existant file\n",
      "Fseek failed\n",
      "Read error\n",
      "Write error\n",
      "Attempt to truncate file at invalid location\n",
      "Error opening directory for file operation\n",
      "Error opening file\n",
      "Write with empty variable name when\nlast file operation was not a write\n",
      "Write attempt with unknown variable type\n",
      "Read unknown type id from file\n",
      // One message: its halves join without a blank ("...pathalready exists...").
      ("Illegal directory change\nMost likely a component in the specified path"
       "already exists as a\n variable\n"),
      "Error closing file\n",
      "Attempt to read on non-existant variable\n",
      "Error: missing BEGINSYMBOLTABLE\n",
      "Error opening directory for query\n",
  };
  // Text still buffered on stdout goes out first, so the two streams show in the order they were
  // written.
  std::fflush(stdout);
  std::fprintf(stderr, "%s : ", text ? text : "");
  if (g_errno >= 0 && g_errno < static_cast<int>(sizeof texts / sizeof texts[0]))
    std::fputs(texts[g_errno], stderr);
  else
    std::fprintf(stderr, "Unknown error %d\n", g_errno);
  // The error counts as reported: a second call right after prints "No error".
  g_errno = 0;
}
