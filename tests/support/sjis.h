// UTF-8 text in the game's Shift-JIS (code page 932), for tests that compare with the
// system's own texts; empty when the text does not convert.
#pragma once

#include <iconv.h>

#include <string>

inline std::string sjis(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in(utf8), out(utf8.size() * 2, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(ok ? out.size() - ol : 0);
  return out;
}
