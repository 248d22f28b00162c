// Framing and window block: windows of an utterance against a double-precision reference.
#include "speech/blocks/flblocks/window.h"

#include <cmath>
#include <random>

#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

// A window is one frame with OL values of its neighbours on each side: 73 + 110 + 73 = 256.
constexpr u16 FL = 110;
constexpr u16 WL = 256;
constexpr u16 OL = 73;

// Dividing by n - 1 puts 0.08 at both ends; n must be at least 2.
double hamming(u32 i, u32 n) { return 0.54 - 0.46 * std::cos(2.0 * M_PI * i / (n - 1)); }

std::vector<std::vector<s16>> utterance(u32 frames, u32 seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(-20000, 20000);
  std::vector<std::vector<s16>> u(frames, std::vector<s16>(FL));
  for (auto& f : u)
    for (s16& s : f) s = s16(d(rng));
  return u;
}

// The windows the block must give for one utterance: pre-emphasis with the first value 0,
// the first frame repeated on the left, the last frame repeated on the right with its first
// value replaced by (first sample - last sample) of that frame.
std::vector<std::vector<double>> referenceWindows(const std::vector<std::vector<s16>>& u) {
  std::vector<double> y;
  for (size_t f = 0; f < u.size(); f++)
    for (u16 n = 0; n < FL; n++) {
      const double prev = n > 0 ? u[f][n - 1] : (f > 0 ? u[f - 1][FL - 1] : u[0][0]);
      y.push_back(u[f][n] - prev);
    }
  std::vector<double> ext(y.begin(), y.begin() + FL);  // left copy of frame 0
  ext.insert(ext.end(), y.begin(), y.end());
  std::vector<double> last(y.end() - FL, y.end());
  // The right copy is differenced as if the frame followed itself. Only this copy changes, as the
  // frame's own values are already in ext.
  last[0] = double(u.back()[0]) - double(u.back()[FL - 1]);
  ext.insert(ext.end(), last.begin(), last.end());
  std::vector<std::vector<double>> w(u.size(), std::vector<double>(WL));
  // Frame k starts at FL + k * FL in ext and its window OL earlier. Window 0 covers 37 to 292: 73
  // values of the left copy, frame 0 from 110, and 73 values from 220 on.
  for (size_t k = 0; k < u.size(); k++)
    for (u16 i = 0; i < WL; i++) w[k][i] = ext[FL + k * FL - OL + i] * hamming(i, WL);
  return w;
}

class WindowTest : public BlockRig {
 protected:
  _WINDOW* build(u32 windowLength = WL) {
    keys(1, {{profile::WINDOW_WINDOWLENGTH, windowLength}}, {});
    return make<_WINDOW>(1, 1, 1, ProcessWindow, InitWindow, ControlWindow);
  }
  void feed(const std::vector<s16>& frame) {
    std::vector<s16> copy = frame;
    process({copy.data()});
  }
  // Drains the output, which must hold exactly the windows of want from index from on. The size
  // check also keeps want[from + k] in range. Floats near 40000 are about 0.004 apart, so 1e-2
  // leaves room for a few rounding steps only.
  void expectWindows(const std::vector<std::vector<double>>& want, size_t from) {
    const std::vector<void*> got = drainRaw(0);
    ASSERT_EQ(got.size(), want.size() - from);
    for (size_t k = 0; k < got.size(); k++) {
      const float* w = static_cast<const float*>(got[k]);
      for (u16 i = 0; i < WL; i++)
        ASSERT_NEAR(w[i], want[from + k][i], 1e-2) << "window " << from + k << " value " << i;
    }
  }
};

TEST(WindowCoef, SymmetricHamming) {
  // 330 is three frames; 2 is the shortest length the formula allows, with both values 0.08.
  for (u16 n : {u16(256), u16(330), u16(2)}) {
    std::vector<float> c(n);
    windowHammingCoef(c.data(), n);
    for (u16 i = 0; i < n; i++) EXPECT_NEAR(c[i], hamming(i, n), 1e-6) << n << " " << i;
  }
}

TEST_F(WindowTest, UtteranceFrameByFrameWithFirstAndFlush) {
  _WINDOW* w = build();
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(w->OverLap, OL);
  // Sizes are in bytes: 110 samples of 2 and 256 floats of 4.
  EXPECT_EQ(block->InputQueues[0].Size, 220);
  EXPECT_EQ(block->OutputQueues[0].Size, 1024);

  const auto u = utterance(6, 1);
  const auto want = referenceWindows(u);
  feed(u[0]);
  EXPECT_TRUE(drainRaw(0).empty());  // the first frame yields nothing yet
  for (size_t f = 1; f < u.size(); f++) {
    feed(u[f]);
    // Window f - 1 needs 73 values of frame f, so it comes one frame late. Cutting want to f
    // windows leaves just that one to expect.
    expectWindows({want.begin(), want.begin() + f}, f - 1);
  }
  tick();
  EXPECT_TRUE(drainRaw(0).empty());
  EXPECT_EQ(control(WINDOW_FLUSH), 1);
  tick();
  // The flush gives window 5, whose right side no further frame can supply.
  expectWindows(want, want.size() - 1);
  // A second flush, or a flush after control 1, emits nothing.
  control(WINDOW_FLUSH);
  tick();
  control(WINDOW_NEW_UTTERANCE);
  control(WINDOW_FLUSH);
  tick();
  EXPECT_TRUE(drainRaw(0).empty());
}

TEST_F(WindowTest, NewUtteranceClearsThePreEmphasisMemory) {
  build();
  const auto a = utterance(3, 2);
  for (const auto& f : a) feed(f);
  control(WINDOW_FLUSH);
  tick();
  // Discards the windows of a, which expectWindows would otherwise count.
  drainRaw(0);
  // Without this, the first sample of b would be differenced against the last of a, where the
  // reference has 0.
  control(WINDOW_NEW_UTTERANCE);
  const auto b = utterance(2, 3);
  for (const auto& f : b) feed(f);
  control(WINDOW_FLUSH);
  tick();
  expectWindows(referenceWindows(b), 0);
}

TEST_F(WindowTest, OneFrameUtteranceGivesOneWindow) {
  build();
  const auto u = utterance(1, 4);
  feed(u[0]);
  control(WINDOW_FLUSH);
  tick();
  expectWindows(referenceWindows(u), 0);
}

TEST_F(WindowTest, InconsistentLengthsFailInit) {
  build(331);  // longer than three frames
  EXPECT_EQ(initResult, 1);
  // The failure shows in the init result alone; nothing is logged.
  EXPECT_EQ(tos.ErrorLog, 0u);
}

TEST_F(WindowTest, OddOverlapClearsTheUncoveredLastValue) {
  _WINDOW* w = build(257);
  ASSERT_EQ(initResult, 0);
  // (257 - 110) / 2 is cut to 73, so 73 + 110 + 73 covers indices 0 to 255 and leaves 256 without
  // a sample.
  EXPECT_EQ(w->OverLap, 73);
  const auto u = utterance(2, 5);
  feed(u[0]);
  feed(u[1]);
  const auto got = drainRaw(0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(static_cast<const float*>(got[0])[256], 0.0f);
}

}  // namespace
