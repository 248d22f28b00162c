// The live window's test-rig holds (QUIZ_HOST_LIVE_FRAME_HOLD, QUIZ_HOST_LIVE_PLAYOUT_HOLD): any
// text parsed or refused, against either bound.
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "platform/live/devices.h"

namespace {
void run(const u8* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // up to its first NUL, as an environment's
  u32 ms = 0;
  char err[256];
  liveHoldParse("QUIZ_HOST_LIVE_FRAME_HOLD", text.c_str(), kLiveHoldMostMs, &ms, err, sizeof err);
  liveHoldParse("QUIZ_HOST_LIVE_PLAYOUT_HOLD", text.c_str(), kLivePlayOutHoldMostMs, &ms, err, sizeof err);
}

std::vector<fuzz::Bytes> seeds() {
  std::vector<fuzz::Bytes> all;
  for (const std::string s : {"40", "1000", "1001", "0", "12345", "4x"}) all.emplace_back(s.begin(), s.end());
  return all;
}
}  // namespace

FUZZ_TARGET(live_hold, run, seeds);
