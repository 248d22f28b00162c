// Regression combiner and stacker blocks, against regressions computed in double precision.
#include <cmath>
#include <memory>
#include <vector>

#include "speech/blocks/flblocks/combiner.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

using Frame = std::vector<f32>;  // E, c0, c1 .. c12

// The feature vector the combiner owes frame k (0-based) of an utterance of n >= 6 frames:
// statics always, deltas where frames k-2 .. k+2 exist, delta-deltas where the deltas of
// k-1 and k+1 exist; zeros elsewhere.
std::vector<double> expected(const std::vector<Frame>& u, size_t k) {
  const long n = static_cast<long>(u.size());
  auto val = [&](long f, int j) { return f < 0 || f >= n ? 0.0 : static_cast<double>(u[f][j]); };
  auto hasDelta = [&](long f) { return f >= 2 && f + 2 < n; };
  auto delta = [&](long f, int j, double w) {
    return w * (2 * val(f + 2, j) + val(f + 1, j) - val(f - 1, j) - 2 * val(f - 2, j));
  };
  const long f = static_cast<long>(k);
  std::vector<double> v(38, 0.0);
  const bool d = hasDelta(f), dd = hasDelta(f - 1) && hasDelta(f + 1);
  if (d) v[0] = delta(f, 0, 0.2);
  if (dd) v[1] = delta(f + 1, 0, 0.2) - delta(f - 1, 0, 0.2);
  for (int i = 0; i < 12; ++i) {
    v[2 + i] = val(f, 2 + i);
    if (d) v[14 + i] = delta(f, 2 + i, 0.375);
    if (dd) v[26 + i] = delta(f + 1, 2 + i, 0.375) - delta(f - 1, 2 + i, 0.375);
  }
  return v;
}

std::vector<Frame> utterance(size_t n, bool ramp) {
  std::vector<Frame> u;
  for (size_t k = 0; k < n; ++k) {
    Frame x(14);
    for (int j = 0; j < 14; ++j)
      x[j] = ramp ? static_cast<f32>(k)
                  : std::sin(0.7f * static_cast<f32>(k) + 1.3f * static_cast<f32>(j)) * static_cast<f32>(j + 1);
    u.push_back(x);
  }
  return u;
}

class CombinerTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    h = std::make_unique<SpeechBlockHarness>(ConstructCombiner, 1, 1, "Combiner", 20);
    ASSERT_EQ(h->init(hHeap), 0);
  }
  void TearDown() override {
    h.reset();
    SpeechTest::TearDown();
  }
  // The first `count` outputs (all of them by default) are those of u's frames.
  void expectOutputs(const std::vector<Frame>& u, size_t count = ~size_t(0)) {
    const auto got = h->outputsAs<f32>(0);
    if (count == ~size_t(0)) count = u.size();
    ASSERT_EQ(got.size(), count);
    for (size_t k = 0; k < count; ++k) {
      const std::vector<double> want = expected(u, k);
      for (int j = 0; j < 38; ++j)
        ASSERT_NEAR(got[k][j], want[j], 1e-5 * (1 + std::fabs(want[j]))) << "frame " << k << " value " << j;
    }
  }
  // A scheduler run stops after a pass that wrote nothing: enough runs for queued frames.
  void runAll() {
    for (int i = 0; i < 20; ++i) h->run();
  }
  std::unique_ptr<SpeechBlockHarness> h;
};

TEST_F(CombinerTest, SizesFollowTheInputVectorKey) {
  EXPECT_EQ(h->input(0)->Size, 56);
  EXPECT_EQ(h->output(0)->Size, 152);
}

TEST_F(CombinerTest, RegressionsWithALagOfThreeAndTheLastThreeOnTheFlush) {
  for (bool ramp : {false, true}) {
    h->clearOutputs();
    h->control(COMBINER_NEW_UTTERANCE);
    const std::vector<Frame> u = utterance(10, ramp);
    for (size_t k = 0; k < u.size(); ++k) {
      h->feed(0, u[k]);
      h->run();
      ASSERT_EQ(h->outputs(0).size(), k < 3 ? 0u : k - 2);
    }
    EXPECT_EQ(h->control(COMBINER_FLUSH, 1), 1);
    runAll();
    expectOutputs(u);
    if (ramp) {  // a ramp of 1 per frame: dE 2.0, dc 3.75, no acceleration
      const auto got = h->outputsAs<f32>(0);
      EXPECT_FLOAT_EQ(got[4][0], 2.0f);
      EXPECT_FLOAT_EQ(got[4][1], 0.0f);
      EXPECT_FLOAT_EQ(got[4][14], 3.75f);
      EXPECT_FLOAT_EQ(got[4][26], 0.0f);
    }
  }
}

TEST_F(CombinerTest, FlushWithNothingReceivedOrQueued) {
  h->control(COMBINER_NEW_UTTERANCE);
  h->control(COMBINER_FLUSH, 0);
  h->run();
  h->control(COMBINER_FLUSH, 1);  // nothing queued either
  h->run();
  EXPECT_TRUE(h->outputs(0).empty());
  // Frames queued before a flush with CParam 0 are taken as ordinary frames, with no drain.
  const std::vector<Frame> u = utterance(8, false);
  for (const Frame& x : u) h->feed(0, x);
  h->control(COMBINER_FLUSH, 0);
  runAll();
  expectOutputs(u, 5);
}

// A flush ordered while the utterance's frames are still queued drains once they have come,
// and every frame leaves exactly once, however short the utterance.
TEST_F(CombinerTest, EveryFrameLeavesOnceWhenTheFlushPrecedesQueuedFrames) {
  for (size_t n : {1u, 2u, 3u, 7u, 12u}) {
    h->clearOutputs();
    h->control(COMBINER_NEW_UTTERANCE);
    const std::vector<Frame> u = utterance(n, false);
    size_t k = 0;
    for (; k + 4 < n; ++k) {  // some frames processed before the flush
      h->feed(0, u[k]);
      h->run();
    }
    for (; k < n; ++k) h->feed(0, u[k]);
    EXPECT_EQ(h->control(COMBINER_FLUSH, 1), 1);
    runAll();
    const auto got = h->outputsAs<f32>(0);
    ASSERT_EQ(got.size(), n) << n;
    if (n >= 6) {
      expectOutputs(u);
    } else {
      for (size_t f = 0; f < n; ++f)  // the statics of the frames, in order
        for (int i = 0; i < 12; ++i) EXPECT_EQ(got[f][2 + i], u[f][2 + i]) << n << " " << f;
    }
  }
}

TEST_F(CombinerTest, FlushAfterOneOrTwoFramesOutputsThoseFramesStaticsOnly) {
  for (size_t n : {1u, 2u}) {
    h->clearOutputs();
    h->control(COMBINER_NEW_UTTERANCE);
    const std::vector<Frame> u = utterance(n, false);
    for (const Frame& x : u) {
      h->feed(0, x);
      h->run();
    }
    h->control(COMBINER_FLUSH, 0);
    runAll();
    const auto got = h->outputsAs<f32>(0);
    ASSERT_EQ(got.size(), n);
    for (size_t f = 0; f < n; ++f) {
      std::vector<f32> want(38, 0.0f);
      for (int i = 0; i < 12; ++i) want[2 + i] = u[f][2 + i];
      EXPECT_EQ(got[f], want) << n << " " << f;
    }
  }
  EXPECT_EQ(h->control(9), 0);
}

class StackerTest : public SpeechTest {};

TEST_F(StackerTest, ConcatenatesEnabledInputsAndLeavesADisabledPartOut) {
  SpeechBlockHarness h(ConstructStacker, 2, 1, "Stacker", 29);
  h.keyU32(29, profile::STACKER_NBR_OF_INPUTS, 2);
  h.keyU32(29, profile::STACKER_INPUTDIMENSION_0, 152);
  h.keyU32(29, profile::STACKER_INPUTDIMENSION_1, 20);
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.input(0)->Size, 152);
  EXPECT_EQ(h.input(1)->Size, 20);
  EXPECT_EQ(h.output(0)->Size, 172);
  std::vector<f32> a(38), p(5);
  for (int i = 0; i < 38; ++i) a[i] = static_cast<f32>(i);
  for (int i = 0; i < 5; ++i) p[i] = 100.0f + static_cast<f32>(i);
  h.feed(0, a);
  h.feed(1, p);
  h.run();
  std::vector<f32> both = a;
  both.insert(both.end(), p.begin(), p.end());
  ASSERT_EQ(h.outputs(0).size(), 1u);
  EXPECT_EQ(h.outputsAs<f32>(0)[0], both);

  EXPECT_EQ(h.control(DISABLE_STACKER_INPUT_1), 1);
  a[0] = -1.0f;
  h.feed(0, a);
  h.feed(1, p);
  h.run();
  ASSERT_EQ(h.outputs(0).size(), 2u);
  const std::vector<f32> second = h.outputsAs<f32>(0)[1];
  EXPECT_EQ(std::vector<f32>(second.begin(), second.begin() + 38), a);
  EXPECT_EQ(h.control(ENABLE_STACKER_INPUT_1), 1);
  EXPECT_EQ(h.control(3), 0);
}

TEST_F(StackerTest, InputCountKey) {
  {
    SpeechBlockHarness h(ConstructStacker, 2, 1, "Stacker", 29);
    h.keyU32(29, profile::STACKER_NBR_OF_INPUTS, 3);
    EXPECT_NE(h.init(hHeap), 0);
    EXPECT_EQ(h.errorLog(), 29u * 65536 + ERR_TOO_MANY_STACKER_INPUTS);
  }
  {
    // One input: the pitch controls find no second flag to change.
    SpeechBlockHarness h(ConstructStacker, 2, 1, "Stacker", 29);
    h.keyU32(29, profile::STACKER_NBR_OF_INPUTS, 1);
    ASSERT_EQ(h.init(hHeap), 0);
    EXPECT_EQ(h.output(0)->Size, 152);
    EXPECT_EQ(h.control(DISABLE_STACKER_INPUT_1), 1);
    EXPECT_EQ(h.control(ENABLE_STACKER_INPUT_1), 1);
  }
}

}  // namespace
