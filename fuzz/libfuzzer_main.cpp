// libFuzzer entry of a target program (fuzz preset): the one target linked in runs each
// input. With FUZZ_SEEDS_OUT set, the program writes the target's seeds there and stops.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (fuzz::targets().size() != 1) {
    std::fprintf(stderr, "a fuzz program holds exactly one target\n");
    std::exit(2);
  }
  if (const char* dir = std::getenv("FUZZ_SEEDS_OUT")) {
    int n = 0;
    for (const fuzz::Bytes& b : fuzz::targets()[0].seeds()) {
      const std::string path = std::string(dir) + "/seed-" + std::to_string(n++);
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size()) std::exit(2);
      std::fclose(f);
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  fuzz::targets()[0].run(data, size);
  return 0;
}
