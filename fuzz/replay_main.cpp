// fuzz_replay: runs a target (by name) over its seeds and over every file given (a folder
// stands for the files in it), for the regression inputs that CTest replays in every build.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz.h"

namespace fs = std::filesystem;

namespace {
int replayFile(const fuzz::Target& t, const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", p.c_str());
    return 1;
  }
  const fuzz::Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  t.run(b.data(), b.size());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_replay --list | TARGET [FILE|FOLDER...]\n");
    return 2;
  }
  if (std::strcmp(argv[1], "--list") == 0) {
    for (const fuzz::Target& t : fuzz::targets()) std::printf("%s\n", t.name);
    return 0;
  }
  const fuzz::Target* target = nullptr;
  for (const fuzz::Target& t : fuzz::targets()) {
    if (std::strcmp(t.name, argv[1]) == 0) target = &t;
  }
  if (!target) {
    std::fprintf(stderr, "no target %s\n", argv[1]);
    return 2;
  }
  int runs = 0;
  for (const fuzz::Bytes& b : target->seeds()) {
    target->run(b.data(), b.size());
    ++runs;
  }
  int bad = 0;
  for (int i = 2; i < argc; ++i) {
    const fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (const fs::directory_entry& e : fs::directory_iterator(p)) {
        if (e.is_regular_file()) bad += replayFile(*target, e.path()), ++runs;
      }
    } else if (fs::exists(p)) {
      bad += replayFile(*target, p), ++runs;
    }
  }
  std::printf("%s: %d inputs\n", target->name, runs);
  return bad ? 1 : 0;
}
