// Pitch combiner block: the five features against references computed in the test, with
// windows centred on each frame and held at the edges of voiced runs and utterances.
#include "speech/blocks/flblocks/pitchcomb.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/speech/block_rig.h"
#include "tests/support/speech_block_harness.h"

namespace {

struct Frame {
  float pitch;
  u8 voiced;
  std::vector<float> mel;  // 22 values, element 0 unused
};

std::vector<Frame> utterance(u32 n, u32 voicedFrom, u32 voicedTo, double step, u32 seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-3.0f, 12.0f);
  std::vector<Frame> u;
  for (u32 t = 0; t < n; t++) {
    Frame f{float(120.0 * std::exp(step * t)), u8(t >= voicedFrom && t < voicedTo), {}};
    for (u32 i = 0; i < 22; i++) f.mel.push_back(i == 0 ? 1000.0f : d(rng));
    u.push_back(f);
  }
  return u;
}

u32 clampTo(u32 t, u32 lo, u32 hi) { return std::min(std::max(t, lo), hi); }

class PitchCombinerTest : public BlockRig {
 protected:
  void SetUp() override {
    BlockRig::SetUp();
    make<_PITCHCOMBINER>(28, 3, 1, ProcessPitchCombiner, InitPitchCombiner, ControlPitchCombiner);
  }
  void feed(Frame& f) { process({&f.pitch, &f.voiced, f.mel.data()}); }
  std::vector<std::vector<float>> out() {
    std::vector<std::vector<float>> r;
    for (void* e : drainRaw(0)) r.emplace_back(static_cast<float*>(e), static_cast<float*>(e) + 5);
    return r;
  }
  // Feeds the utterance and flushes; every frame's features, checking the 6-frame lag and
  // one value per flush tick.
  std::vector<std::vector<float>> runAll(std::vector<Frame>& u) {
    std::vector<std::vector<float>> all;
    for (u32 t = 0; t < u.size(); t++) {
      feed(u[t]);
      auto v = out();
      EXPECT_EQ(v.size(), t < 6 ? 0u : 1u) << t;
      all.insert(all.end(), v.begin(), v.end());
    }
    tick();
    EXPECT_TRUE(out().empty());  // no flush ordered yet
    EXPECT_EQ(control(PITCHCOMBINER_FLUSH), 1);
    for (u32 i = 0; i < std::min<size_t>(6, u.size()); i++) {
      tick();
      auto v = out();
      EXPECT_EQ(v.size(), 1u) << "flush tick " << i;
      all.insert(all.end(), v.begin(), v.end());
    }
    tick();
    EXPECT_TRUE(out().empty());
    return all;
  }
};

TEST_F(PitchCombinerTest, SizesAndControls) {
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(block->InputQueues[0].Size, 4);
  EXPECT_EQ(block->InputQueues[1].Size, 1);
  EXPECT_EQ(block->InputQueues[2].Size, 88);
  EXPECT_EQ(block->OutputQueues[0].Size, 20);
  EXPECT_EQ(control(199), 0);
}

TEST_F(PitchCombinerTest, VoicedGlideGivesUnitSlopeAndCentredPitch) {
  // Log pitch rising by 1/53 a frame over an all-voiced utterance.
  std::vector<Frame> u = utterance(30, 0, 30, 1.0 / 53, 1);
  const auto got = runAll(u);
  ASSERT_EQ(got.size(), u.size());
  for (u32 t = 0; t < u.size(); t++) {
    // The mean of the window centred on t, held at the first and last full windows.
    const double centred = 32.0 * (double(t) - clampTo(t, 3, 26)) / 53.0;
    EXPECT_NEAR(got[t][0], centred, 2e-4) << t;
    EXPECT_NEAR(got[t][1], 1.0, 2e-4) << t;
    EXPECT_EQ(got[t][4], 0.0f);
  }
}

TEST_F(PitchCombinerTest, EnergyAndItsCentredSlope) {
  std::vector<Frame> u = utterance(25, 0, 0, 0.0, 2);
  std::vector<double> e;
  for (const Frame& f : u) e.push_back(*std::max_element(f.mel.begin() + 1, f.mel.end()));
  const auto got = runAll(u);
  ASSERT_EQ(got.size(), u.size());
  for (u32 t = 0; t < u.size(); t++) {
    const u32 c = clampTo(t, 2, u32(u.size()) - 3);
    double slope = 0;
    for (int i = -2; i <= 2; i++) slope += i * e[c + i];
    EXPECT_FLOAT_EQ(got[t][2], float(1.107 * e[t])) << t;
    EXPECT_NEAR(got[t][3], 0.832 * slope / 10, 1e-5) << t;
    EXPECT_EQ(got[t][4], 100000.0f);
  }
  // Constant energy has no slope.
  ASSERT_EQ(control(PITCHCOMBINER_NEW_UTTERANCE), 1);
  for (Frame& f : u) std::fill(f.mel.begin() + 1, f.mel.end(), 4.0f);
  for (const auto& v : runAll(u)) EXPECT_EQ(v[3], 0.0f);
}

TEST_F(PitchCombinerTest, VoicedRunInsideSilenceAndConstantPitch) {
  // Frames 10 to 29 voiced at a gliding pitch; no window before the run.
  std::vector<Frame> u = utterance(45, 10, 30, 1.0 / 53, 3);
  const auto got = runAll(u);
  ASSERT_EQ(got.size(), u.size());
  for (u32 t = 0; t < 10; t++) {
    EXPECT_FLOAT_EQ(got[t][0], 32.0f * std::log(u[t].pitch)) << t;
    EXPECT_EQ(got[t][1], 0.0f) << t;
    EXPECT_EQ(got[t][4], 100000.0f);
  }
  for (u32 t = 10; t < 30; t++) {
    EXPECT_NEAR(got[t][0], 32.0 * (double(t) - clampTo(t, 13, 26)) / 53.0, 2e-4) << t;
    EXPECT_NEAR(got[t][1], 1.0, 2e-4) << t;
    EXPECT_EQ(got[t][4], 0.0f);
  }
  // A constant 200 Hz has neither offset nor slope (up to the rounding of the sums).
  ASSERT_EQ(control(PITCHCOMBINER_NEW_UTTERANCE), 1);
  for (Frame& f : u) f.pitch = 200.0f;
  const auto flat = runAll(u);
  for (u32 t = 10; t < 30; t++) {
    EXPECT_NEAR(flat[t][0], 0.0f, 1e-4) << t;
    EXPECT_NEAR(flat[t][1], 0.0f, 1e-4) << t;
  }
}

TEST_F(PitchCombinerTest, ShortRunsAndShortUtterancesMakeNoWindow) {
  // Runs of 5 voiced frames never fill a window: mean and slope stay 0.
  std::vector<Frame> u = utterance(30, 0, 0, 1.0 / 53, 4);
  for (u32 t : {4u, 5u, 6u, 7u, 8u, 15u, 16u, 17u, 18u, 19u}) u[t].voiced = 1;
  for (const auto& v : runAll(u)) EXPECT_EQ(v[1], 0.0f);
  // Four frames come out only at the flush, with no window of any kind.
  ASSERT_EQ(control(PITCHCOMBINER_NEW_UTTERANCE), 1);
  std::vector<Frame> s = utterance(4, 0, 4, 0.01, 5);
  const auto got = runAll(s);
  ASSERT_EQ(got.size(), 4u);
  for (u32 t = 0; t < 4; t++) {
    EXPECT_FLOAT_EQ(got[t][0], 32.0f * std::log(s[t].pitch));
    EXPECT_EQ(got[t][1], 0.0f);
    EXPECT_EQ(got[t][3], 0.0f);
  }
}

TEST_F(PitchCombinerTest, ConstructedBlockDrainsItsFlushInOneRun) {
  SpeechBlockHarness h(ConstructPitchCombiner, 3, 1, "PitchCombiner", 28);
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.input(2)->Size, 88);
  std::vector<Frame> u = utterance(9, 0, 9, 0.0, 6);
  for (Frame& f : u) {
    h.feed(0, &f.pitch);
    h.feed(1, &f.voiced);
    h.feed(2, f.mel.data());
    h.run();
  }
  EXPECT_EQ(h.outputs(0).size(), 3u);
  h.control(PITCHCOMBINER_FLUSH);
  h.run();
  EXPECT_EQ(h.outputs(0).size(), 9u);
}

}  // namespace
