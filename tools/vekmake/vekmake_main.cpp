// vekmake: writes a test-pattern movie.
// Usage: vekmake OUT WIDTH HEIGHT FRAMES [TRACKS [SAMPLES_PER_FRAME]]
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "vekwrite.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: vekmake OUT WIDTH HEIGHT FRAMES [TRACKS [SAMPLES_PER_FRAME]]\n");
    return 2;
  }
  // strtoul yields 0 for text that is not a number, so a mistyped width, height or frame count is
  // caught by the zero tests below.
  const u32 w = static_cast<u32>(std::strtoul(argv[2], nullptr, 10));
  const u32 h = static_cast<u32>(std::strtoul(argv[3], nullptr, 10));
  const u32 frames = static_cast<u32>(std::strtoul(argv[4], nullptr, 10));
  const u32 tracks = argc > 5 ? static_cast<u32>(std::strtoul(argv[5], nullptr, 10)) : 0;
  // 534 is 32000 / 60 rounded up: Movie's default frequency over the 60.0 that write() puts in the
  // header.
  const u32 samples = argc > 6 ? static_cast<u32>(std::strtoul(argv[6], nullptr, 10)) : 534;
  if (w == 0 || h == 0 || w % 16 != 0 || h % 8 != 0 || w > 1024 || h > 1024 || frames == 0 || tracks > 16) {
    std::fprintf(stderr, "vekmake: width and height must be multiples of 16 and 8 up to 1024, frames at least 1\n");
    return 2;
  }
  // The whole movie is built in memory before the output is opened.
  const std::vector<u8> bytes = vekwrite::write(vekwrite::pattern(w, h, frames, tracks, samples));
  std::ofstream out(argv[1], std::ios::binary);
  // A failed open also ends up here, because write() on a failed stream does nothing and leaves it
  // failed.
  if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    std::fprintf(stderr, "vekmake: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
