// UTF-8 text in the game's Shift-JIS (code page 932), for tests that compare with the
// system's own texts; empty when the text does not convert.
#pragma once

#include <string>

#include "tools/sjis/sjis.h"

inline std::string shiftJis(const std::string& utf8) {
  std::string out;
  return sjis::fromUtf8(utf8, out) ? out : std::string();
}
