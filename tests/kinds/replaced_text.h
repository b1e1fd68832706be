// replaced_text.h -- expected texts made from others: every occurrence of one piece replaced.
#ifndef TESTS_KINDS_REPLACED_TEXT_H
#define TESTS_KINDS_REPLACED_TEXT_H

#include <string>

namespace testdb {

// text with every occurrence of `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace testdb

#endif  // TESTS_KINDS_REPLACED_TEXT_H
