// Spectral subtraction: a frame sequence against a double-precision model of the noise
// tracking, the SNRs, the gains and the likelihood ratio; the noise update's timing,
// session data, the band groups and the frame-type input's controls.
#include "speech/blocks/flblocks/specsub.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

constexpr u32 kBands = 21;

// The block's rules in double precision, for the recognizer's set-up.
struct Model {
  int delay = 3;
  double lambda = 0.84, beta = 1.5, floor = 0.02, window = 40;
  std::vector<double> N = std::vector<double>(kBands, 1.0), xi = N, gamma = N, G = std::vector<double>(kBands, 0.0);
  std::deque<std::vector<double>> ring;  // last delay + 1 frames, newest at the back
  int delayCtr = 0, updates = 0;
  double lr = 1.0;
  struct Out {
    double energy, lnLr;
    std::vector<double> spec, lnNoise;
  };
  Out frame(const std::vector<float>& x, bool silence) {
    ring.emplace_back(x.begin(), x.end());
    if (int(ring.size()) > delay + 1) ring.pop_front();
    if (!silence) {
      delayCtr = 0;
    } else {
      if (updates == 0) N.assign(x.begin(), x.end());
      if (delayCtr <= delay) delayCtr++;
      if (delayCtr == delay + 1) {
        double w = updates >= window ? 1.0 / window : 1.0 / ++updates;
        for (u32 i = 0; i < kBands; i++) N[i] += w * std::min(ring.front()[i] - N[i], N[i]);
      }
    }
    if (updates) {
      for (u32 i = 0; i < kBands; i++) {
        xi[i] = lambda * (1 + gamma[i] * G[i]);
        gamma[i] = (1e-6 + x[i]) / (1e-6 + beta * N[i]);
        xi[i] += (1 - lambda) * gamma[i];
      }
    }
    double m = 0;
    const u32 bounds[] = {0, 10, 16, 21};
    for (int g = 0; g < 3; g++) {
      double s = 0;
      for (u32 i = bounds[g]; i < bounds[g + 1]; i++) s += gamma[i];
      m = std::max(m, s / (bounds[g + 1] - bounds[g]));
    }
    const double a = std::min(-std::log(11.0) + m * 10.0 / 11.0, std::log(3.4028e38 / 9));
    lr = std::exp(a) * (0.2 + 0.9 * lr) / (0.8 + 0.1 * lr);
    Out o{0, std::log(lr), {}, {}};
    for (u32 i = 0; i < kBands; i++) {
      double g = xi[i] > 1 ? (1 - 1 / xi[i]) * (1 - 1 / xi[i]) : 0;
      G[i] = updates == 0 ? 1.0 : std::max(g, floor);
      o.spec.push_back(0.5 * std::log(G[i] * x[i]));
      o.lnNoise.push_back(0.5 * std::log(N[i]));
      if (i >= 2) o.energy += G[i] * x[i];
    }
    o.energy = std::log(o.energy);
    return o;
  }
};

class SpecSubTest : public SpeechTest {
 protected:
  void configure(SpeechBlockHarness& h) {
    for (auto [k, v] : {std::pair<u16, u32>{profile::SPECSUB_FIRSTBANDENERGY, 3},
                        {profile::SPECSUB_NBR_FREQ_BANDS, 3},
                        {profile::SPECSUB_END_OF_BAND_0, 10},
                        {profile::SPECSUB_END_OF_BAND_1, 16},
                        {profile::SPECSUB_END_OF_BAND_2, 21}})
      h.keyU32(8, k, v);
    h.keyFloat(8, profile::SPECSUB_GAINFLOOR, 0.02f);
    h.keyFloat(8, profile::SPECSUB_LAMBDASNR, 0.84f);
    h.keyFloat(8, profile::SPECSUB_OVERESTIMFACTOR, 1.5f);
  }
  static void feed(SpeechBlockHarness& h, const std::vector<float>& x, u8 type) {
    h.feed(0, x);
    h.feed(1, &type);
    h.run();
  }
  _SPECSUB* block(SpeechBlockHarness& h) { return reinterpret_cast<_SPECSUB*>(h.block()); }
  std::vector<float> noisy(std::mt19937& rng, float level) {
    std::uniform_real_distribution<float> d(0.5f, 1.5f);
    std::vector<float> x(kBands);
    for (u32 i = 0; i < kBands; i++) x[i] = level * d(rng) * (1.0f + 0.1f * static_cast<f32>(i));
    return x;
  }
};

TEST_F(SpecSubTest, FrameSequenceAgainstModel) {
  SpeechBlockHarness h(ConstructSpecSub, 2, 4, "mSpecSub", 8);
  configure(h);
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.input(0)->Size, 84);
  EXPECT_EQ(h.input(1)->Size, 1);
  EXPECT_EQ(h.output(1)->Size, 84);
  EXPECT_EQ(h.output(3)->Size, 4);
  Model m;
  std::mt19937 rng(8);
  // Noise, a burst of loud speech, a lone speech frame, noise long enough for the weight to
  // settle at 1/40, then speech again.
  std::vector<std::pair<float, u8>> script;
  for (int f = 0; f < 12; f++) script.push_back({1e4f, 0});
  for (int f = 0; f < 15; f++) script.push_back({f % 5 == 0 ? 1e11f : 3e6f, 1});
  for (int f = 0; f < 5; f++) script.push_back({2e4f, u8(f == 2)});
  for (int f = 0; f < 60; f++) script.push_back({f < 30 ? 4e4f : 5e3f, 0});
  for (int f = 0; f < 8; f++) script.push_back({8e5f, 1});
  for (size_t f = 0; f < script.size(); f++) {
    const std::vector<float> x = noisy(rng, script[f].first);
    feed(h, x, script[f].second);
    const Model::Out want = m.frame(x, script[f].second == 0);
    ASSERT_EQ(h.outputs(0).size(), f + 1);
    const float energy = h.outputsAs<float>(0)[f][0];
    const float lnLr = h.outputsAs<float>(3)[f][0];
    const std::vector<float> spec = h.outputsAs<float>(1)[f];
    const std::vector<float> lnNoise = h.outputsAs<float>(2)[f];
    EXPECT_NEAR(energy, want.energy, 1e-4 * std::fabs(want.energy)) << f;
    EXPECT_NEAR(lnLr, want.lnLr, 1e-3 + 1e-4 * std::fabs(want.lnLr)) << f;
    for (u32 i = 0; i < kBands; i++) {
      ASSERT_NEAR(spec[i], want.spec[i], 1e-4 * std::fabs(want.spec[i]) + 1e-5) << f << " " << i;
      ASSERT_NEAR(lnNoise[i], want.lnNoise[i], 1e-4 * std::fabs(want.lnNoise[i]) + 1e-5) << f << " " << i;
    }
    EXPECT_TRUE(std::isfinite(lnLr));
  }
  EXPECT_EQ(block(h)->NoiseUpdateCtr, 40);
}

TEST_F(SpecSubTest, NoiseUpdateTimingFirstUpdateAndFloorGain) {
  SpeechBlockHarness h(ConstructSpecSub, 2, 4, "mSpecSub", 8);
  configure(h);
  ASSERT_EQ(h.init(hHeap), 0);
  _SPECSUB* s = block(h);
  // Without an estimate the gains are 1: the outputs are the plain log amplitudes and the
  // energy sums bands 2 to 20; the ratio comes from the reset SNRs of 1.
  std::vector<float> x(kBands, 100.0f);
  feed(h, x, 1);
  EXPECT_FLOAT_EQ(h.outputsAs<float>(1)[0][5], 0.5f * std::log(100.0f));
  EXPECT_FLOAT_EQ(h.outputsAs<float>(0)[0][0], std::log(1900.0f));
  const double a = -std::log(11.0) + 10.0 / 11.0;
  EXPECT_NEAR(h.outputsAs<float>(3)[0][0], std::log(std::exp(a) * 1.1 / 0.9), 1e-5);

  // Three silence frames, a speech frame, then four silence frames: the update comes with
  // the fourth consecutive one and uses the frame three back.
  const float frames[] = {10, 20, 30, 40, 50, 60, 70, 20};
  const u8 types[] = {0, 0, 0, 1, 0, 0, 0, 0};
  for (int f = 0; f < 8; f++) {
    feed(h, std::vector<float>(kBands, frames[f]), types[f]);
    EXPECT_EQ(s->NoiseUpdateCtr, f == 7 ? 1 : 0) << f;
  }
  // The first update replaces the estimate: min(delayed 50, 2 x current 20).
  EXPECT_FLOAT_EQ(s->pNoiseSpec[0], 40.0f);
  // A jump of the delayed frame far above the estimate at most doubles it (weight 1/5 at
  // the fifth update).
  for (int f = 0; f < 3; f++) feed(h, std::vector<float>(kBands, 1e6f), 0);
  const float before = s->pNoiseSpec[0];
  feed(h, std::vector<float>(kBands, 1e6f), 0);
  EXPECT_EQ(s->NoiseUpdateCtr, 5);
  EXPECT_FLOAT_EQ(s->pNoiseSpec[0], before + before / 5.0f);
  // A band far below the noise gets the floor gain, not 0 (once the loud frame's SNR has
  // left the decision-directed estimate).
  std::vector<float> low(kBands, 1.0f);
  feed(h, low, 1);
  feed(h, low, 1);
  for (u32 i = 0; i < kBands; i++) EXPECT_EQ(s->Gain[i], 0.02f);
}

TEST_F(SpecSubTest, SessionRoundTripAndRefusedRecords) {
  SpeechBlockHarness a(ConstructSpecSub, 2, 4, "mSpecSub", 8);
  SpeechBlockHarness b(ConstructSpecSub, 2, 4, "mSpecSub", 8);
  configure(a);
  configure(b);
  ASSERT_EQ(a.init(hHeap), 0);
  ASSERT_EQ(b.init(hHeap), 0);
  std::mt19937 rng(9);
  for (int f = 0; f < 25; f++) feed(a, noisy(rng, f < 10 || f > 20 ? 1e3f : 1e6f), f < 10 || f > 20 ? 0 : 1);

  u32 size = 0;
  EXPECT_EQ(a.control(SPECSUB_GET_SESSION, 0, TOSPARAM(&size)), 1);
  EXPECT_EQ(size, 692u);
  std::vector<u8> buf(16 + 692);
  u32 off = 16;
  EXPECT_EQ(a.control(SPECSUB_GET_SESSION, TOSPARAM(buf.data()), TOSPARAM(&off)), 1);
  EXPECT_EQ(off, 16u + 692u);
  off = 16;
  EXPECT_EQ(b.control(SPECSUB_PUT_SESSION, TOSPARAM(buf.data()), TOSPARAM(&off)), 1);
  EXPECT_EQ(off, 16u + 692u);
  a.clearOutputs();
  for (int f = 0; f < 6; f++) {
    const std::vector<float> x = noisy(rng, 1e3f);
    feed(a, x, 0);
    feed(b, x, 0);
  }
  for (int k = 0; k < 4; k++) EXPECT_EQ(a.outputs(k), b.outputs(k)) << k;

  // A ring position that names no frame slot (or a count out of range) is refused: the
  // block falls back to its reset state and logs the mismatch.
  for (u32 word : {u32(3 + 4 * kBands), 0u}) {
    std::vector<u8> bad(buf.begin() + 16, buf.end());
    const float pos = word == 0 ? 0.0f : 5.0f;
    const u32 value = word == 0 ? 99u : 0u;
    if (word == 0)
      std::memcpy(&bad[0], &value, 4);
    else
      std::memcpy(&bad[4 * word], &pos, 4);
    off = 0;
    EXPECT_EQ(b.control(SPECSUB_PUT_SESSION, TOSPARAM(bad.data()), TOSPARAM(&off)), 0);
    EXPECT_EQ(off, 692u);
    EXPECT_EQ(block(b)->NoiseUpdateCtr, 0);
    EXPECT_EQ(b.errorLog(), 8u * 65536u + ERR_INCOMPATIBLESESSIONDATA);
  }
  // NULL base: reset.
  _SPECSUB* s = block(a);
  EXPECT_NE(s->NoiseUpdateCtr, 0);
  off = 0;
  EXPECT_EQ(a.control(SPECSUB_PUT_SESSION, 0, TOSPARAM(&off)), 1);
  EXPECT_EQ(s->NoiseUpdateCtr, 0);
  EXPECT_EQ(s->pLogNoiseSpec[3], 1.0f);
  EXPECT_EQ(s->LR, 1.0f);
}

TEST_F(SpecSubTest, BandGroupsAndTheFrameTypeInput) {
  {
    SpeechBlockHarness h(ConstructSpecSub, 2, 4, "mSpecSub", 8);
    h.keyU32(8, profile::SPECSUB_NBR_FREQ_BANDS, 4);
    EXPECT_NE(h.init(hHeap), 0);
    EXPECT_EQ(h.errorLog(), 8u * 65536u + ERR_TOO_MANY_LR_FREQBOUNDARIES);
  }
  SpeechBlockHarness h(ConstructSpecSub, 2, 4, "mSpecSub", 8);
  h.keyU32(8, profile::SPECSUB_NBR_FREQ_BANDS, 2);
  h.keyU32(8, profile::SPECSUB_END_OF_BAND_0, 30);
  ASSERT_EQ(h.init(hHeap), 0);
  _SPECSUB* s = block(h);
  EXPECT_EQ(s->LR_FreqBoundary[0], 21u);  // cut to the band count
  EXPECT_EQ(s->LR_FreqBoundary[1], 21u);  // default
  EXPECT_EQ(s->FirstBandEnergy, 0);
  EXPECT_EQ(s->GainFloor, 0.01f);

  // With the frame-type input stopped a spectrum still goes through, as speech.
  EXPECT_EQ(h.control(SPECSUB_STOP_SIL_QUEUE), 1);
  for (int f = 0; f < 6; f++) {
    h.feed(0, std::vector<float>(kBands, 50.0f));
    h.run();
  }
  EXPECT_EQ(h.outputs(1).size(), 6u);
  EXPECT_EQ(s->DelayCtr, 0);
  EXPECT_EQ(s->NoiseUpdateCtr, 0);
  EXPECT_EQ(h.control(SPECSUB_START_SIL_QUEUE), 1);
  for (int f = 0; f < 4; f++) feed(h, std::vector<float>(kBands, 50.0f), 0);
  EXPECT_EQ(s->NoiseUpdateCtr, 1);
  EXPECT_EQ(h.control(7), 0);
}

}  // namespace
