// escape_text.h -- names and texts from a database made safe for line- and tab-separated output.
#ifndef TOOLS_ESCAPE_TEXT_H
#define TOOLS_ESCAPE_TEXT_H

#include <string>
#include <string_view>

namespace tools {

// `text` with every control byte (below 0x20, and 0x7F) and every backslash written as a
// backslash and three octal digits ("\011" for a tab), so that it holds no tab and no newline.
std::string escape_text(std::string_view text);

}  // namespace tools

#endif
