// The battery-backed settings file: loaded and read back.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace {
void run(const u8* data, size_t size) {
  char err[512];
  // The getters run only after a successful open, and a refused input is a valid outcome too.
  // Their results are dropped: only the reading is exercised.
  if (hostSettingsOpen(fuzz::asFile(data, size), err, sizeof err)) {
    OSGetSoundMode();
    OSGetProgressiveMode();
  }
}

std::vector<fuzz::Bytes> seeds() {
  const std::string s = "# settings\nsound 1\nprogressive 0\n";
  return {fuzz::Bytes(s.begin(), s.end())};
}
}  // namespace

FUZZ_TARGET(settings_file, run, seeds);
