// Cepstrum block: liftered cosine transform against a double-precision reference.
#include "speech/blocks/flblocks/dctlift.h"

#include <cmath>
#include <random>
#include <vector>

#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

class DctLiftTest : public SpeechTest {};

// Clearing the outputs first makes entry 0 this call's frame; an empty vector means the block
// wrote nothing, so callers assert the size before indexing.
std::vector<float> cepstra(SpeechBlockHarness& h, const std::vector<float>& in) {
  h.clearOutputs();
  h.feed(0, in);
  h.run();
  return h.outputs(0).empty() ? std::vector<float>{} : h.outputsAs<float>(0)[0];
}

TEST_F(DctLiftTest, RecognizerSetUpAgainstReference) {
  SpeechBlockHarness h(ConstructDCTLift, 1, 1, "mDCTLift", 16);
  h.keyU32(16, profile::DCTLIFT_NLOGPOWER, 21);
  h.keyU32(16, profile::DCTLIFT_FIRSTBAND, 1);
  h.keyU32(16, profile::DCTLIFT_NCEP, 13);
  ASSERT_EQ(h.init(hHeap), 0);
  // Sizes are in bytes: energy plus 21 bands is 22 floats, 88 bytes; energy plus 13 cepstra is 14
  // floats, 56 bytes.
  EXPECT_EQ(h.input(0)->Size, 88);
  EXPECT_EQ(h.output(0)->Size, 56);

  // A flat spectrum: c0 is its level, the rest vanish; band 0 and the energy do not enter.
  std::vector<float> x(22, 3.25f);
  x[0] = -7.5f;
  x[1] = 1000.0f;
  std::vector<float> y = cepstra(h, x);
  ASSERT_EQ(y.size(), 14u);
  EXPECT_EQ(y[0], -7.5f);
  EXPECT_NEAR(y[1], 3.25f, 1e-5);
  for (u32 i = 2; i < 14; i++) EXPECT_NEAR(y[i], 0.0f, 1e-4) << i;

  std::mt19937 rng(16);
  std::uniform_real_distribution<float> d(-3.0f, 9.0f);
  for (float& v : x) v = d(rng);
  y = cepstra(h, x);
  ASSERT_EQ(y.size(), 14u);
  EXPECT_EQ(y[0], x[0]);
  for (u32 i = 0; i < 13; i++) {
    // The lifter weight is 1 at i = 0 and peaks at 1 + 6 = 7 for i = 8.
    const double lift = 1.0 + 6.0 * std::sin(M_PI * i / 16.0);
    double sum = 0.0;
    // Starting at x[2] skips the energy and band 0, leaving 21 - 1 = 20 bands.
    for (u32 j = 0; j < 20; j++) sum += std::cos(M_PI * (j + 0.5) * i / 20.0) * x[2 + j];
    double want = lift * sum * 2.0 / 20.0;
    // Halving turns the 2/20 scale into a plain mean for c0: twenty bands of 3.25 give 65 * 0.1 *
    // 0.5 = 3.25.
    if (i == 0) want *= 0.5;
    EXPECT_NEAR(y[1 + i], want, 1e-4) << i;
  }
  EXPECT_EQ(h.control(1), 0);
}

TEST_F(DctLiftTest, NoBandLeftFailsInit) {
  SpeechBlockHarness h(ConstructDCTLift, 1, 1, "mDCTLift", 16);
  h.keyU32(16, profile::DCTLIFT_NLOGPOWER, 4);
  h.keyU32(16, profile::DCTLIFT_FIRSTBAND, 4);
  EXPECT_NE(h.init(hHeap), 0);
}

}  // namespace
