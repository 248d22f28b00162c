#include "tools/sjis/sjis.h"

#include <cstdio>
#include <cstdlib>
#include <iconv.h>

namespace sjis {

namespace {

// One converter for the tool's run; opened on first use.
iconv_t converter() {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "no UTF-8 to CP932 conversion in this C library\n");
    std::exit(1);
  }
  return cd;
}

}  // namespace

bool fromUtf8(std::string_view utf8, std::string& out) {
  if (utf8.empty()) return true;
  iconv_t cd = converter();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string buf(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* to = buf.data();
  size_t inLeft = utf8.size(), outLeft = buf.size();
  if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.append(buf.data(), buf.size() - outLeft);
  return true;
}

}  // namespace sjis
