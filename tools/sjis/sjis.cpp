#include "tools/sjis/sjis.h"

#include <cstdio>
#include <cstdlib>
#include <iconv.h>

namespace sjis {

namespace {

// Converts with a converter of its own, closed again: no state outlives the call, so the
// code also serves a scene module that is unloaded while the program runs.
// A UTF-8 character is at most three bytes per Shift-JIS byte, a Shift-JIS character at
// most two per UTF-8 character's three: three times the input always has room.
bool convert(const char* to, const char* from, std::string_view text, std::string& out) {
  if (text.empty()) return true;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "no %s to %s conversion in this C library\n", from, to);
    std::exit(1);
  }
  std::string buf(text.size() * 3, '\0');
  char* in = const_cast<char*>(text.data());
  char* at = buf.data();
  size_t inLeft = text.size(), outLeft = buf.size();
  const bool whole = iconv(cd, &in, &inLeft, &at, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  if (whole) out.append(buf.data(), buf.size() - outLeft);
  return whole;
}

}  // namespace

bool fromUtf8(std::string_view utf8, std::string& out) { return convert("CP932", "UTF-8", utf8, out); }

bool toUtf8(std::string_view shiftJis, std::string& out) { return convert("UTF-8", "CP932", shiftJis, out); }

}  // namespace sjis
