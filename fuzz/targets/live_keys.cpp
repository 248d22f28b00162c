// The live window's test-rig key presses (QUIZ_HOST_LIVE_KEYS): any text parsed or refused.
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "platform/live/devices.h"

namespace {
void run(const u8* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // up to its first NUL, as an environment's
  std::vector<LiveKeyPush> keys;
  char err[256];
  liveKeysParse(text.c_str(), &keys, err, sizeof err);
}

std::vector<fuzz::Bytes> seeds() {
  const std::string s = "600 Return,602 -Return, 630 Down ,632 -Keypad Enter,4294967295 F11";
  return {fuzz::Bytes(s.begin(), s.end())};
}
}  // namespace

FUZZ_TARGET(live_keys, run, seeds);
