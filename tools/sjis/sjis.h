// Shift-JIS for the build tools and the demo scene's trace: the CP932 table, the one the
// system font draws, to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace sjis {

// Appends the Shift-JIS form of the UTF-8 text to out; false (out unchanged) when the text is
// not UTF-8 or holds a character that Shift-JIS does not have.
bool fromUtf8(std::string_view utf8, std::string& out);

// Appends the UTF-8 form of the Shift-JIS text to out; false (out unchanged) when the bytes
// are not Shift-JIS characters.
bool toUtf8(std::string_view shiftJis, std::string& out);

}  // namespace sjis
