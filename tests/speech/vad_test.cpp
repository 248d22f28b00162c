// Voice activity detector: classification of a synthetic utterance, controls and session
// data; the gain control and the abnormal-signal checks through raised controls.
#include "speech/blocks/flblocks/vad.h"

#include <cmath>
#include <cstring>
#include <random>

#include "tests/speech/block_rig.h"

namespace {

constexpr u8 kVad2 = 11;

class VadTest : public BlockRig {
 protected:
  // Vad2 as the recognizer configures it, with one input.
  _VAD* build(std::vector<_KEYVAL_U32> extra = {}) {
    std::vector<_KEYVAL_U32> u = {{39, 1}, {40, 0}, {42, 1}, {37, 1}, {13, 2000}};
    u.insert(u.end(), extra.begin(), extra.end());
    keys(kVad2, u, {{36, 15.0f}, {43, 26.525f}});
    _VAD* v = make<_VAD>(kVad2, 1, 2, ProcessVad, InitVad, ControlVad);
    v->OutputLevels = 1;  // set by the constructor
    EXPECT_EQ(InitVad(block), 0);
    return v;
  }
  float feed(float e) {
    process({&e});
    const auto ft = drain<float>(0);
    EXPECT_EQ(ft.size(), 1u);
    levels = drain<_VADLEVELS>(1);
    return ft.empty() ? -1.0f : ft[0];
  }
  std::vector<_VADLEVELS> levels;
};

TEST_F(VadTest, SilenceToneBurstSilence) {
  _VAD* v = build();
  std::mt19937 rng(3);
  std::normal_distribution<float> jitter(0.0f, 0.15f);
  const float noise = 12.0f, speech = 19.0f;

  // Two frames skipped, the third starts the trackers from its own energy.
  EXPECT_FLOAT_EQ(feed(noise), 0.01f);
  EXPECT_FLOAT_EQ(feed(noise), 0.01f);
  feed(noise);
  // The floor starts at the frame's energy and moves toward the lower quantile, the energy
  // of the frame's own bin (11) in this first histogram.
  const float bin11 = 10.5f + 11.0f * 20.5f / 149.0f;
  EXPECT_FLOAT_EQ(v->HistoBins[11], bin11);
  const float floor3 = noise + 0.01f * (bin11 - noise);
  EXPECT_FLOAT_EQ(v->NoiseFloorTrackerState, floor3);
  EXPECT_FLOAT_EQ(v->NoiseRangeTrackerState, 1.0f);
  EXPECT_FLOAT_EQ(v->SpeechSilenceThr, 1.5f + floor3);
  EXPECT_FLOAT_EQ(v->SpeechThr, float(double(1.5f + floor3) + 1.1513));
  ASSERT_EQ(levels.size(), 1u);
  const _VADLEVELS want{noise, v->SignalPeakTrackerState, v->SpeechThr, v->SpeechSilenceThr,
                        v->NoiseFloorTrackerState, v->NoiseRangeTrackerState};
  EXPECT_EQ(std::memcmp(&levels[0], &want, sizeof want), 0);

  // The delay line holds no frame of the noise band for 20 classified frames: no range update.
  for (int i = 4; i <= 22; i++) EXPECT_EQ(feed(noise + jitter(rng)), 0.0f) << i;
  EXPECT_FLOAT_EQ(v->NoiseRangeTrackerState, 1.0f);
  feed(noise);
  EXPECT_LT(v->NoiseRangeTrackerState, 1.0f);
  for (int i = 24; i < 100; i++) {
    EXPECT_EQ(feed(noise + jitter(rng)), 0.0f) << i;
    EXPECT_GE(v->NoiseRangeTrackerState, 0.46f);
  }
  EXPECT_NEAR(v->NoiseFloorTrackerState, noise, 0.3f);
  EXPECT_FLOAT_EQ(v->SpeechSilenceThr,
                  1.5f * v->NoiseRangeTrackerState + v->NoiseFloorTrackerState);
  const float silenceThr = v->SpeechSilenceThr;

  // The burst: speech from its first frame; the peak tracker moves toward the burst level.
  const float peakBefore = v->SignalPeakTrackerState;
  for (int i = 0; i < 80; i++) EXPECT_GT(feed(speech + jitter(rng)), 0.9f) << "burst " << i;
  EXPECT_GT(v->NrUpdates, 0);
  EXPECT_GT(v->SignalPeakTrackerState, peakBefore);
  EXPECT_NEAR(v->SignalPeakTrackerState, speech, 1.0f);
  EXPECT_GT(v->SNR, 4.0f);

  // Silence again: silence at once; the floor has barely moved.
  for (int i = 0; i < 100; i++) EXPECT_EQ(feed(noise + jitter(rng)), 0.0f) << "after " << i;
  EXPECT_NEAR(v->NoiseFloorTrackerState, noise, 0.5f);
  EXPECT_NEAR(v->SpeechSilenceThr, silenceThr, 1.0f);
  EXPECT_EQ(v->FrameCounter, 279u);

  // The SNR in hundredths of a dB.
  u16 snr = 0;
  EXPECT_EQ(control(VAD_GET_SNR, TOSPARAM(&snr)), 1);
  EXPECT_EQ(snr, u16(s32(100.0f * (4.3429446f * v->SNR))));
  float* pSnr = nullptr;
  EXPECT_EQ(control(VAD_GET_PSNR, TOSPARAM(&pSnr)), 1);
  EXPECT_EQ(pSnr, &v->SNR);
}

TEST_F(VadTest, EnergiesOutsideTheHistogramLandInTheEdgeBins) {
  _VAD* v = build({{6, 0}});
  feed(-INFINITY);
  feed(1000.0f);
  feed(10.0f);
  EXPECT_EQ(v->Hist[0], 2);
  EXPECT_EQ(v->Hist[149], 1);
  EXPECT_EQ(v->NrInHisto, 3u);
}

TEST_F(VadTest, AveragesThePresentInputs) {
  keys(kVad2, {{45, 3}}, {});
  _VAD* v = make<_VAD>(kVad2, 3, 1, ProcessVad, InitVad, ControlVad);
  float a = 10.0f, c = 14.0f;
  process({&a, nullptr, &c});
  EXPECT_FLOAT_EQ(v->EnergyIn, 12.0f);
  process({nullptr, nullptr, nullptr});
  EXPECT_EQ(v->FrameCounter, 1u);
}

TEST_F(VadTest, SessionRoundTripResetAndRejection) {
  _VAD* v = build();
  for (int i = 0; i < 60; i++) feed(12.0f + (i % 7) * 0.3f + (i > 30 && i < 45 ? 7.0f : 0.0f));

  std::vector<u8> session(8 + 512, 0xEE);
  u32 offset = 0;
  EXPECT_EQ(control(VAD_GET_SESSION, 0, TOSPARAM(&offset)), 1);
  EXPECT_EQ(offset, 512u);  // a size query
  offset = 8;
  control(VAD_GET_SESSION, TOSPARAM(session.data()), TOSPARAM(&offset));
  EXPECT_EQ(offset, 520u);

  // Continue on the original, then import into the original after a reset: both runs match.
  std::vector<float> first;
  for (int i = 0; i < 30; i++) first.push_back(feed(13.0f + (i % 5) * 0.5f));
  offset = 0;
  EXPECT_EQ(control(VAD_PUT_SESSION, 0, TOSPARAM(&offset)), 1);  // reset
  EXPECT_EQ(offset, 0u);
  EXPECT_FLOAT_EQ(feed(13.0f), 0.01f);
  EXPECT_EQ(v->Initialised, 0);
  offset = 8;
  EXPECT_EQ(control(VAD_PUT_SESSION, TOSPARAM(session.data()), TOSPARAM(&offset)), 1);
  EXPECT_EQ(offset, 520u);
  for (int i = 0; i < 30; i++) EXPECT_EQ(feed(13.0f + (i % 5) * 0.5f), first[i]) << i;

  // Ring positions and bins outside their arrays are rejected and the block starts afresh.
  struct Bad {
    u32 off;
    u16 value;
  };
  for (Bad bad : {Bad{120, 20}, Bad{508, 40}, Bad{428 + 2 * 17, 150}, Bad{428, 0xFFFF}}) {
    std::vector<u8> broken = session;
    std::memcpy(&broken[8 + bad.off], &bad.value, 2);
    offset = 8;
    tos.ErrorLog = 0;
    EXPECT_EQ(control(VAD_PUT_SESSION, TOSPARAM(broken.data()), TOSPARAM(&offset)), 0);
    EXPECT_EQ(offset, 520u);
    EXPECT_EQ(tos.ErrorLog, u32(kVad2) * 65536u + 34u);
    EXPECT_EQ(v->Initialised, 0);
    EXPECT_FLOAT_EQ(feed(13.0f), 0.01f);
  }
}

TEST_F(VadTest, ParametersAndUtteranceCount) {
  _VAD* v = build();
  _PARAMLIST_VAD p{};
  EXPECT_EQ(control(VAD_GET_PARAM, TOSPARAM(&p)), 1);
  EXPECT_EQ(p.On, 0u);
  EXPECT_EQ(p.FarTalk, 1u);
  EXPECT_EQ(p.TimeOut, 0u);
  v->TimeOut = 1299;
  control(VAD_GET_PARAM, TOSPARAM(&p));
  EXPECT_EQ(p.TimeOut, 12u);
  feed(12.0f);
  EXPECT_EQ(control(VAD_NEXT_UTTERANCE), 1);
  EXPECT_EQ(v->NbrOfUtterances, 1);
  EXPECT_EQ(v->FrameCounter, 0u);
  EXPECT_EQ(control(99), 0);
}

}  // namespace
