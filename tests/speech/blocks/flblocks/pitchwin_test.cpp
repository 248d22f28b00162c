// Pitch window block: the periodic Hamming window and the sliding four-frame windows.
#include "speech/blocks/flblocks/pitchwin.h"

#include <cmath>
#include <vector>

#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

// The expected weights come from a double-precision formula that divides by the length itself, so
// the peak of an 88-point window falls exactly on sample 44. The tests check the block's weights
// alone, then feed frames of 22 integers one at a time and compare each 88-value window with the
// weighted last four frames. Set-ups that must fail are checked by both the result of Init and the
// logged error code.
double hamming(u32 n, u32 length) { return 0.54 - 0.46 * std::cos(2.0 * M_PI * n / length); }

class PitchWindowTest : public BlockRig {
 protected:
  // The default 0.04 s at 2200 Hz is 88 samples; an engine frame of 110 samples at 11000 Hz lasts
  // 10 ms, so the window spans four frames of 22.
  _PITCHWINDOW* build(float seconds = 0.04f) {
    keys(23,
         {{profile::INPUT_FREQUENCY, 2200},
          {profile::ENGINE_NBR_SAMPLES_PER_FRAME, 110},
          {profile::ENGINE_INPUT_SAMPLEFREQUENCY, 11000}},
         {{profile::PITCHWINDOW_TIMELENGTH, seconds}});
    return make<_PITCHWINDOW>(23, 1, 1, ProcessPitchWindow, InitPitchWindow, ControlPitchWindow);
  }
  std::vector<float> feed(const std::vector<s32>& frame) {
    process({const_cast<s32*>(frame.data())});
    const auto got = drainRaw(0);
    EXPECT_EQ(got.size(), 1u);
    // The size expectation only records a failure, so at() is what stops the helper from reading a
    // missing window.
    const float* v = static_cast<const float*>(got.at(0));
    return {v, v + 88};
  }
  static std::vector<s32> frameOf(s32 base) {
    std::vector<s32> f(22);
    // Values within a frame span 147 while bases lie 1000 apart, so a frame in the wrong slot
    // cannot match.
    for (s32 i = 0; i < 22; i++) f[i] = base + 7 * i;
    return f;
  }
};

TEST_F(PitchWindowTest, WindowIsThePeriodicHamming) {
  std::vector<float> w(88);
  CreateWindow(w.data(), 2200, 88);
  for (u32 n = 0; n < 88; n++) EXPECT_NEAR(w[n], hamming(n, 88), 2e-6) << n;
  EXPECT_EQ(w[44], 1.0f);
  EXPECT_NEAR(w[0], 0.08f, 1e-6);
}

TEST_F(PitchWindowTest, WindowsHoldTheLastFourFramesOldestFirst) {
  _PITCHWINDOW* p = build();
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(p->NbrOfInputFrames, 4);
  EXPECT_EQ(p->SampleLengthOfOneInputFrame, 22);
  EXPECT_EQ(block->InputQueues[0].Size, 88);
  EXPECT_EQ(block->OutputQueues[0].Size, 352);
  // The second pass would find old frames in its first three windows if the new-utterance control
  // left the ring filled.
  for (int pass = 0; pass < 2; pass++) {
    std::vector<std::vector<s32>> frames;
    for (s32 f = 0; f < 7; f++) {
      frames.push_back(frameOf(1000 * f - 3000));
      const std::vector<float> out = feed(frames.back());
      // Slot s of the window holds frame f - 3 + s, zeros before the first frame.
      for (s32 s = 0; s < 4; s++) {
        // Signed arithmetic matters here: for f = 1, slots 0 and 1 give -2 and -1, the zero part,
        // and slots 2 and 3 hold frames 0 and 1.
        const s32 src = f - 3 + s;
        for (u32 i = 0; i < 22; i++) {
          const u32 n = 22 * s + i;
          const double want = src < 0 ? 0.0 : frames[src][i] * hamming(n, 88);
          ASSERT_NEAR(out[n], want, 1e-5 * (1 + std::fabs(want))) << f << " " << n;
        }
      }
    }
    // A new utterance starts again from an empty ring.
    EXPECT_EQ(control(PITCHWINDOW_NEW_UTTERANCE), 1);
  }
  tick();
  EXPECT_TRUE(drainRaw(0).empty());
  EXPECT_EQ(control(201), 0);
}

TEST_F(PitchWindowTest, OnesGiveTheWeights) {
  _PITCHWINDOW* p = build();
  std::vector<float> out;
  // Four frames fill the ring with ones and the fifth wraps it; multiplying by one is exact, so
  // the comparison needs no tolerance.
  for (int f = 0; f < 5; f++) out = feed(std::vector<s32>(22, 1));
  EXPECT_EQ(out, std::vector<float>(p->pWindow, p->pWindow + 88));
}

TEST_F(PitchWindowTest, WindowNotOfWholeEngineFramesFailsInit) {
  // These lengths are 3.5 frames and half a frame.
  for (float seconds : {0.035f, 0.005f}) {
    tos.ErrorLog = 0;
    build(seconds);
    EXPECT_EQ(initResult, 1) << seconds;
    EXPECT_EQ(tos.ErrorLog, 23u * 65536u + 100u);
  }
}

TEST_F(PitchWindowTest, FailedAllocationLogsAndFailsInit) {
  useHeapOfSize(128 * 1024);
  // One second is a whole number of frames, so the length check passes, but 60000 float weights
  // need 240000 bytes, more than the 128 KiB heap.
  keys(23,
       {{profile::INPUT_FREQUENCY, 60000},
        {profile::ENGINE_NBR_SAMPLES_PER_FRAME, 110},
        {profile::ENGINE_INPUT_SAMPLEFREQUENCY, 11000}},
       {{profile::PITCHWINDOW_TIMELENGTH, 1.0f}});
  make<_PITCHWINDOW>(23, 1, 1, ProcessPitchWindow, InitPitchWindow, ControlPitchWindow);
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, 23u * 65536u + 2u);
}

}  // namespace
