// Look-ahead, stationarity and median blocks against references computed in the test.
#include <algorithm>
#include <random>

#include "speech/blocks/flblocks/lookahead.h"
#include "speech/blocks/flblocks/median.h"
#include "speech/blocks/flblocks/stationarity.h"
#include "speech/blocks/flblocks/vad.h"
#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

// Builds each block directly on the rig and compares its output, frame by frame, with a plain
// recomputation over the whole input history. Keys must be set before make, which runs the block's
// init and leaves the outcome in initResult. After that process passes one frame through, tick
// makes a pass without input, and drain empties the output, so counts apply to the latest step
// alone. Flush controls only order the release; the following tick carries it out.
class LookAheadTest : public BlockRig {
 protected:
  _LOOKAHEAD* build(u32 lookAhead) {
    keys(7, {{profile::LOOKAHEAD_LOOKAHEAD, lookAhead}}, {});
    return make<_LOOKAHEAD>(7, 1, 1, ProcessLookAhead, InitLookAhead, ControlLookAhead);
  }
  void feed(float ft) { process({&ft}); }
};

TEST_F(LookAheadTest, DelayedByteStreamAndFlush) {
  build(5);
  ASSERT_EQ(initResult, 0);
  std::vector<float> types;
  for (int i = 0; i < 40; i++) types.push_back(i >= 12 && i < 22 ? 0.9f : static_cast<f32>(i % 3) * 0.1f);
  std::vector<u8> want;
  for (size_t t = 5; t < types.size(); t++) {
    // The byte that answers frame t - 5: the sum of the last 15 types at frame t (zeros
    // before the first frame).
    float sum = 0;
    // The test on t keeps the unsigned subtraction from wrapping during the first 14 frames.
    for (size_t j = t >= 14 ? t - 14 : 0; j <= t; j++) sum += types[j];
    // The sum is 0.6 at frame 5 and 1.2 at frame 11, so the byte turns to 1 while the window is
    // still filling. A full window of quiet types also passes, with 5 x 0.3 = 1.5.
    want.push_back(sum > 1.0f);
  }
  for (size_t t = 0; t < types.size(); t++) {
    feed(types[t]);
    const auto got = drain<u8>(0);
    ASSERT_EQ(got.size(), t < 5 ? 0u : 1u) << t;
    if (t >= 5) {
      EXPECT_EQ(got[0], want[t - 5]) << "frame " << t - 5;
    }
  }
  tick();
  EXPECT_TRUE(drain<u8>(0).empty());  // no flush ordered
  EXPECT_EQ(control(LOOKAHEAD_FLUSH), 1);
  tick();
  float sum = 0;
  for (size_t j = types.size() - 15; j < types.size(); j++) sum += types[j];
  // All five held frames leave in one pass and share one answer, since no newer type arrives to
  // move the window.
  EXPECT_EQ(drain<u8>(0), std::vector<u8>(5, sum > 1.0f));
  tick();
  EXPECT_TRUE(drain<u8>(0).empty());
  EXPECT_EQ(control(9), 0);
}

TEST_F(LookAheadTest, NoLookAheadAnswersAtOnce) {
  build(0);
  feed(2.0f);
  EXPECT_EQ(drain<u8>(0), std::vector<u8>{1});
  control(LOOKAHEAD_FLUSH);
  tick();
  // With no look-ahead nothing is held, so a flush has nothing to release.
  EXPECT_TRUE(drain<u8>(0).empty());
}

TEST_F(LookAheadTest, FailedAllocationLogsAndFailsInit) {
  useHeapOfSize(128 * 1024);
  // A span this long cannot be allocated from the small heap set up above.
  keys(7, {{profile::LOOKAHEAD_SPAN, 65535}}, {});
  make<_LOOKAHEAD>(7, 1, 1, ProcessLookAhead, InitLookAhead, ControlLookAhead);
  EXPECT_EQ(initResult, 1);
  // The log carries the block number in the upper 16 bits and the error code in the lower.
  EXPECT_EQ(tos.ErrorLog, 7u * 65536u + 2u);
}

class StationarityTest : public BlockRig {
 protected:
  void build() {
    keys(12, {{profile::STATIONARITY_DELAY, 2}}, {{profile::STATIONARITY_THRESHOLD, 2.0f}});
    make<_STATIONARITY>(12, 2, 1, ProcessStationarity, InitStationarity, ControlStationarity);
    ASSERT_EQ(initResult, 0);
  }
  void feed(float e, float v) {
    _VADLEVELS l{e, 0, 0, 0, 0, 0};
    process({&l, &v});
  }
};

TEST_F(StationarityTest, FrameWeightsTwoFramesLateAndFlush) {
  build();
  const std::vector<float> e = {12, 12.5f, 13, 16, 16.2f, 16.1f, 16, 11, 11, 11.2f, 11.1f};
  const std::vector<float> v = {0.5f, 0.2f, 0.9f, 1, 1, 1, 0, -0.3f, 0.4f, 0.6f, 0.7f};
  auto weight = [&](size_t i, size_t newest) {
    // Energies of frames newest-4 .. newest, the first frame standing in before the start.
    float lo = 1e9f, hi = -1e9f;
    for (size_t k = 0; k < 5; k++) {
      // Indices before the start become 0: with newest = 2 the window reads frames 0, 0, 0, 1, 2.
      const size_t j = newest >= 4 - k ? newest - (4 - k) : 0;
      lo = std::min(lo, e[std::min(j, newest)]);
      hi = std::max(hi, e[std::min(j, newest)]);
    }
    // Only positive weights are damped. Frame 3 is judged at frame 5 over energies 12.5 to 16.2, a
    // spread of 3.7, so 1 becomes 0.1; frame 0 sees a spread of 1 and keeps 0.5.
    return v[i] > 0 && hi - lo >= 2.0f ? v[i] * 0.1f : v[i];
  };
  for (size_t t = 0; t < e.size(); t++) {
    feed(e[t], v[t]);
    const auto got = drain<float>(0);
    ASSERT_EQ(got.size(), t < 2 ? 0u : 1u) << t;
    if (t >= 2) {
      EXPECT_FLOAT_EQ(got[0], weight(t - 2, t)) << "frame " << t - 2;
    }
  }
  tick();
  EXPECT_TRUE(drain<float>(0).empty());
  EXPECT_EQ(control(STATIONARITY_FLUSH), 1);
  const size_t last = e.size() - 1;
  // The window stays at the last five energies for both frames, whose spread of 5 turns 0.6 and
  // 0.7 into 0.06 and 0.07. Each tick releases one frame, unlike the look-ahead flush.
  for (size_t i : {last - 1, last}) {
    tick();
    const auto got = drain<float>(0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0], weight(i, last));
  }
  tick();
  EXPECT_TRUE(drain<float>(0).empty());
  // After the flush the window starts again from the next frame's energy.
  feed(30, 0.8f);
  feed(30, 0.1f);
  feed(30, 0.1f);
  // Energies near 11 left over from before the flush would make the spread about 19 and the result
  // 0.08.
  EXPECT_EQ(drain<float>(0), std::vector<float>{0.8f});
}

class MedianTest : public BlockRig {
 protected:
  _MEDIAN* build(u32 depth) {
    keys(38, {{profile::MEDIAN_FILTER_LENGTH, depth}}, {});
    return make<_MEDIAN>(38, 1, 1, ProcessMedian, InitMedian, ControlMedian);
  }
};

TEST_F(MedianTest, MatchesSortedWindowOverRandomSequences) {
  for (u32 depth : {1u, 3u, 9u, 21u}) {
    build(depth);
    ASSERT_EQ(initResult, 0);
    std::mt19937 rng(depth);
    std::uniform_int_distribution<int> d(0, 12);  // coarse values: many ties
    std::vector<float> seen;
    for (int i = 0; i < 300; i++) {
      _VADLEVELS l{float(d(rng)) * 0.5f, 0, 0, 0, 0, 0};
      seen.push_back(l.LogE);
      process({&l});
      // Until depth values have been seen, the reference window holds just those that exist.
      std::vector<float> win(seen.end() - std::min<size_t>(seen.size(), depth), seen.end());
      std::sort(win.begin(), win.end());
      const auto got = drain<float>(0);
      ASSERT_EQ(got.size(), 1u);
      // At an even count during start-up, size / 2 selects the upper of the two middle values, and
      // the block must do the same.
      ASSERT_EQ(got[0], win[win.size() / 2]) << "depth " << depth << " frame " << i;
    }
    // The same fixture builds the block for the next depth, so outs must not carry over.
    outs.clear();
  }
}

TEST_F(MedianTest, EvenLengthIsRefused) {
  build(8);
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, 38u * 65536u + 200u);
}

TEST_F(MedianTest, FailedAllocationLogsAndFailsInit) {
  // The length is odd, so it passes the parity check and init fails at the allocation, with code 2
  // and not 200.
  build(1000001);
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, 38u * 65536u + 2u);
}

}  // namespace
