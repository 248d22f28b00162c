// Block set-ups that would run a ring past its end, divide by zero or give NaN thresholds are
// refused at Init; each case builds its block once with the key values that work and once with
// the one value that does not.
#include <utility>
#include <vector>

#include "speech/blocks/flblocks/dctlift.h"
#include "speech/blocks/flblocks/lookahead.h"
#include "speech/blocks/flblocks/stationarity.h"
#include "speech/blocks/flblocks/triggerlr.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

class SetUpRefusalTest : public SpeechTest {};

struct Refusal {
  const char* what;
  TOSCONSTRUCTFUNC constructor;
  u8 inputs, outputs, id;
  std::vector<std::pair<u16, u32>> keys;  // with these the block builds
  std::pair<u16, u32> bad;                // and with this one in addition it must not
};

const Refusal kRefusals[] = {
    {"look-ahead window of no frame",
     ConstructLookAhead,
     1,
     1,
     7,
     {{profile::LOOKAHEAD_SPAN, 15}},
     {profile::LOOKAHEAD_SPAN, 0}},
    {"stationarity without delay",
     ConstructStationarity,
     2,
     1,
     12,
     {{profile::STATIONARITY_DELAY, 2}},
     {profile::STATIONARITY_DELAY, 0}},
    {"cepstral lifter of no period",
     ConstructDCTLift,
     1,
     1,
     16,
     {{profile::DCTLIFT_FIRSTBAND, 1}},
     {profile::DCTLIFT_HALFCYCLE, 0}},
    {"sensitivity range of one value",
     ConstructTriggerLR,
     4,
     0,
     39,
     {{profile::TRIGGERLR_EXTSENS_MIN, 40}, {profile::TRIGGERLR_EXTSENS_MAX, 60}},
     {profile::TRIGGERLR_EXTSENS_MAX, 40}},
};

TEST_F(SetUpRefusalTest, InitRefusesValuesItCannotWorkWith) {
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.what);
    for (bool withBad : {false, true}) {
      SpeechBlockHarness h(r.constructor, r.inputs, r.outputs, "Block", r.id);
      std::vector<std::pair<u16, u32>> keys = r.keys;
      if (withBad) {
        std::erase_if(keys, [&](const auto& kv) { return kv.first == r.bad.first; });
        keys.push_back(r.bad);
      }
      for (auto [k, v] : keys) h.keyU32(r.id, k, v);
      EXPECT_EQ(h.init(hHeap) == 0, !withBad);
    }
  }
}

}  // namespace
