// modpack IN.so OUT.rel [--bss N]: packs a shared object into a scene-module file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "modpack.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--bss") == 0)) {
    std::fprintf(stderr, "usage: modpack IN.so OUT.rel [--bss BYTES]\n");
    return 2;
  }
  // A negative size tells pack() to take the object's own; the option itself refuses negative
  // values.
  int64_t bss = -1;
  if (argc == 5) {
    char* end = nullptr;
    // Base 0 accepts decimal, hexadecimal and octal: 512, 0x200 and 01000 are the same size.
    bss = std::strtoll(argv[4], &end, 0);
    if (*end != '\0' || bss < 0) {
      std::fprintf(stderr, "modpack: bad --bss value '%s'\n", argv[4]);
      return 2;
    }
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "modpack: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> so((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> out;
  std::string err;
  // Packing comes before the output is opened, so a refused input leaves an existing output file
  // as it was.
  if (!modpack::pack(so, bss, &out, &err)) {
    std::fprintf(stderr, "modpack: %s: %s\n", argv[1], err.c_str());
    return 1;
  }
  std::ofstream o(argv[2], std::ios::binary);
  o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // One test serves for a failed open and a failed write, since a stream that did not open stays
  // in its failed state.
  if (!o) {
    std::fprintf(stderr, "modpack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
