// Pad scripts: every part of a script text parsed and checked, as a text and as a file.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz.h"
#include "platform/include/host.h"

namespace {
void run(const u8* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  char err[256];
  for (int part : {-1, 1, 5}) hostPadScriptParse(text.c_str(), "fuzz", part, err, sizeof err);
  hostPadScriptLoad(fuzz::asFile(data, size), 0, err, sizeof err);  // the file, NUL bytes and all
}

std::vector<fuzz::Bytes> seeds() {
  const std::string s =
      "# a script\n0 0 A\n10 0 A+B 5 -5 0 0 10 255\n12 1 plug\n20 0 0x0100\nrestart\n5 0 START\n9 2 unplug\n";
  return {fuzz::Bytes(s.begin(), s.end())};
}
}  // namespace

FUZZ_TARGET(pad_script, run, seeds);
