// mkmsgtables OUT.cpp FILE...: checks the message files and writes the C++ source of the
// message window engine's built-in tables; a later file's texts replace those of the same id
// in the earlier ones. Every refused line is reported as FILE:LINE: reason, and then nothing
// is written and the exit status is 1.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/msgtext/msgtext.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mkmsgtables OUT.cpp FILE...\n");
    return 2;
  }
  std::vector<std::vector<msgtext::Message>> files;
  std::vector<std::string> errors;
  std::string origin;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 1;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    files.push_back(msgtext::parse(contents.str(), argv[i], errors));
    origin += (i > 2 ? " and " : "") + std::string(argv[i]);
  }
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!errors.empty()) return 1;
  std::ofstream out(argv[1], std::ios::binary);
  out << msgtext::tablesSource(msgtext::merge(files), origin);
  if (!out.flush()) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
