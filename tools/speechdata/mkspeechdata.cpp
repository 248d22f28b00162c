// mkspeechdata: writes a language, context, GCD or WRD block from its readable description.
//   mkspeechdata DESCRIPTION OUT [--wrap]
// --wrap puts the 16-byte wrapper in front of a language blob.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/speechdata/speechdata.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--wrap")) {
    std::fprintf(stderr, "usage: mkspeechdata DESCRIPTION OUT [--wrap]\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "mkspeechdata: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<u8> out;
  try {
    out = speechdata::writeFromText(text.str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkspeechdata: %s: %s\n", argv[1], e.what());
    return 1;
  }
  if (argc == 4) out = speechdata::wrapLanguage(out);
  std::ofstream f(argv[2], std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!f) {
    std::fprintf(stderr, "mkspeechdata: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
