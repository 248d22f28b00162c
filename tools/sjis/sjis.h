// UTF-8 to Shift-JIS for the build tools: the CP932 table, the one the system font draws.
#pragma once

#include <string>
#include <string_view>

namespace sjis {

// Appends the Shift-JIS form of the UTF-8 text to out; false (out unchanged) when the text is
// not UTF-8 or holds a character that Shift-JIS does not have.
bool fromUtf8(std::string_view utf8, std::string& out);

}  // namespace sjis
