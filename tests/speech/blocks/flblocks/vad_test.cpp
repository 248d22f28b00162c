// Voice activity detector: classification of a synthetic utterance, controls and session
// data; the gain control and the abnormal-signal checks through raised controls.
#include "speech/blocks/flblocks/vad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

constexpr u8 kVad2 = 11;

class VadTest : public BlockRig {
 protected:
  // Vad2 as the recognizer configures it, with one input.
  _VAD* build(std::vector<_KEYVAL_U32> extra = {}, float lndb0 = 26.525f) {
    std::vector<_KEYVAL_U32> u = {{profile::VAD_FARTALK, 1},
                                  {profile::VAD_TIMEOUT, 0},
                                  {profile::VAD_CHECKABNORMAL, 1},
                                  {profile::VAD_OUTPUTLEVELS, 1},
                                  {profile::VAD_SENSITIVITY, 2000}};
    u.insert(u.end(), extra.begin(), extra.end());
    keys(kVad2, u, {{profile::VAD_INITSIGNALRANGE, 15.0f}, {profile::VAD_LNDB0, lndb0}});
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

  // Bursts of `speech` with the gain control on at `gain`, a gain it cannot move toward the
  // target: it settles there and reports a poor microphone once.
  void poorMicrophone(u16 gain, float speech) {
    _VAD* v = build();
    ASSERT_TRUE(dispatchBuilt());
    for (int i = 0; i < 30; i++) feed(12.0f);
    agcOn(v, gain);
    for (int burst = 0; burst < 100 && v->MikeCoarse == 0; burst++) {
      for (int i = 0; i < 40; i++) feed(12.0f);
      for (int i = 0; i < 60; i++) feed(speech);
    }
    EXPECT_EQ(v->MikeCoarse, gain);
    for (int i = 0; i < 500; i++) feed(i % 100 < 40 ? 12.0f : speech);
    EXPECT_EQ(count(VAD_EVENTRECEIVED, VAD_POORMIC), 1u);
    for (const Raised& r : raised) EXPECT_NE(r.ControlID, VAD_CHANGE_MIKE);
  }

  // Switches the gain control on; the host reports `gain` from inside the query.
  void agcOn(_VAD*, u16 gain, u32 timeOutSeconds = 0) {
    onRaise = [this, gain](const Raised& r) -> u8 {
      if (r.ControlID == VAD_ASK_CURRENT_GAIN) control(VAD_MIKE_SET, gain);
      return 0;
    };
    _PARAMLIST_VAD p{1, 1, timeOutSeconds};
    ASSERT_EQ(control(VAD_SET_PARAM, TOSPARAM(&p)), 1);
    onRaise = nullptr;
    raised.clear();
  }
  size_t count(u8 id, TOSPARAM c1) const {
    size_t n = 0;
    for (const Raised& r : raised) n += r.ControlID == id && r.CParam1 == c1;
    return n;
  }
  // Feeds `e` until the block asks for a new gain (at most `limit` frames).
  bool feedUntilRequest(float e, int limit) {
    for (int i = 0; i < limit; i++) {
      feed(e);
      for (const Raised& r : raised)
        if (r.ControlID == VAD_CHANGE_MIKE) return true;
    }
    return false;
  }
  // The gain the block must ask for from G0, for its current real peak.
  static u16 expectedGain(const _VAD* v, u16 g0) {
    const double peak =
        double(v->NoiseFloorTrackerState) + (double(v->SignalPeakTrackerState) + double(v->NoiseRangeTrackerState));
    const double g = std::trunc(g0 * (1.0 - 0.05 * v->AGCSpeed * (peak - v->LogETarget)));
    return u16(std::clamp(g, 1.0, 65535.0));
  }
};

TEST_F(VadTest, SwitchingOnAsksForTheGainAndTakesTheAnswerInsideTheCall) {
  _VAD* v = build();
  ASSERT_TRUE(dispatchBuilt());
  for (int i = 0; i < 30; i++) feed(12.0f);
  const float absolutePeak = v->SignalPeakTrackerState;
  const float noiseLevel = v->NoiseRangeTrackerState + v->NoiseFloorTrackerState;
  agcOn(v, 30000, 5);
  EXPECT_EQ(v->AgcOn, 1);
  EXPECT_EQ(v->Mike, 30000);
  EXPECT_EQ(v->TimeOut, 500u);
  EXPECT_FLOAT_EQ(v->SignalPeakTrackerState, absolutePeak - noiseLevel);
  // A second switch-on asks nothing; switching off makes the peak absolute again.
  _PARAMLIST_VAD p{1, 1, 5};
  EXPECT_EQ(control(VAD_SET_PARAM, TOSPARAM(&p)), 1);
  EXPECT_TRUE(raised.empty());
  p.On = 0;
  EXPECT_EQ(control(VAD_SET_PARAM, TOSPARAM(&p)), 1);
  EXPECT_FLOAT_EQ(v->SignalPeakTrackerState, absolutePeak);
}

TEST_F(VadTest, FailedGainQueryFailsTheParameterControl) {
  _VAD* v = build();
  ASSERT_TRUE(dispatchBuilt());
  for (int i = 0; i < 10; i++) feed(12.0f);
  const float peak = v->SignalPeakTrackerState;
  onRaise = [](const Raised&) -> u8 { return 1; };
  _PARAMLIST_VAD p{1, 0, 3};
  EXPECT_EQ(control(VAD_SET_PARAM, TOSPARAM(&p)), 0);
  EXPECT_EQ(v->AgcOn, 1);
  EXPECT_EQ(v->SignalPeakTrackerState, peak);
  EXPECT_EQ(v->TimeOut, 0u);
}

TEST_F(VadTest, GainRequestWaitsAndTimesOut) {
  _VAD* v = build();
  ASSERT_TRUE(dispatchBuilt());
  for (int i = 0; i < 30; i++) feed(12.0f);
  agcOn(v, 30000);
  u16 want = 0;
  onRaise = [&](const Raised& r) -> u8 {
    if (r.ControlID == VAD_CHANGE_MIKE) want = expectedGain(v, 30000);
    return 0;
  };
  ASSERT_TRUE(feedUntilRequest(19.0f, 200));
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].CParam1, want);
  EXPECT_GT(want, 30000);  // the talker is below the target
  EXPECT_EQ(v->Mike, 0);
  EXPECT_EQ(v->AskGainInProcess, 1);
  for (int i = 0; i < 49; i++) feed(19.0f);
  EXPECT_EQ(v->AskGainInProcess, 1);
  feed(19.0f);
  EXPECT_EQ(v->AskGainInProcess, 0);
  EXPECT_EQ(v->FollowUpMike, NOFOLLOWUP);
  // With the gain unknown nothing more is asked until the host reports one.
  for (int i = 0; i < 150; i++) feed(19.0f);
  EXPECT_EQ(raised.size(), 1u);
  control(VAD_MIKE_SET, 20000);
  raised.clear();
  ASSERT_TRUE(feedUntilRequest(19.0f, 200));
  EXPECT_EQ(raised[0].CParam1, expectedGain(v, 20000));
}

TEST_F(VadTest, ConfirmedRequestIsFollowedUp) {
  _VAD* v = build();
  ASSERT_TRUE(dispatchBuilt());
  for (int i = 0; i < 30; i++) feed(12.0f);
  agcOn(v, 30000);
  onRaise = [this](const Raised& r) -> u8 {
    if (r.ControlID == VAD_CHANGE_MIKE) control(VAD_MIKE_SET, r.CParam1);  // confirmed at once
    return 0;
  };
  ASSERT_TRUE(feedUntilRequest(19.0f, 200));
  const u16 asked = u16(raised[0].CParam1);
  EXPECT_EQ(v->Mike, asked);
  EXPECT_EQ(v->AskGainInProcess, 0);
  EXPECT_EQ(v->FollowUpMike, FOLLOWUP);
  // The next peak update evaluates the change (more than 1 %) instead of asking again.
  raised.clear();
  for (int i = 0; i < 200 && v->FollowUpMike == FOLLOWUP; i++) feed(19.0f);
  EXPECT_EQ(v->FollowUpMike, NOFOLLOWUP);
  EXPECT_EQ(v->NrUpdates, 0);
  EXPECT_TRUE(raised.empty());
}

TEST_F(VadTest, GainForAFarTooLoudSignalIsClampedNotWrapped) {
  // A reference level of 0 puts the target far below the talker: the step formula goes
  // negative, and the request is the smallest gain instead of its low 16 bits.
  _VAD* v = build({}, 0.0f);
  ASSERT_TRUE(dispatchBuilt());
  for (int i = 0; i < 30; i++) feed(12.0f);
  agcOn(v, 30000);
  ASSERT_TRUE(feedUntilRequest(40.0f, 200));
  EXPECT_EQ(raised.back().CParam1, 1u);
}

TEST_F(VadTest, NoSignalReportComesOncePerTimeOut) {
  _VAD* v = build();
  ASSERT_TRUE(dispatchBuilt());
  // The gain is already where the no-signal rule would set it: no request is needed.
  agcOn(v, 0xBFFF, 1);
  for (int i = 0; i < 250; i++) feed(12.0f);
  EXPECT_EQ(count(VAD_EVENTRECEIVED, VAD_NOSIGNAL), 2u);
  for (const Raised& r : raised) EXPECT_EQ(r.CParam2, 101u);
  EXPECT_EQ(count(VAD_CHANGE_MIKE, 0xBFFF), 0u);
  EXPECT_EQ(v->GainInitialised, 1);
}

TEST_F(VadTest, NoSignalSetsTheGainOnce) {
  _VAD* v = build();
  ASSERT_TRUE(dispatchBuilt());
  agcOn(v, 30000, 1);
  for (int i = 0; i < 250; i++) feed(12.0f);
  EXPECT_EQ(count(VAD_EVENTRECEIVED, VAD_NOSIGNAL), 2u);
  EXPECT_EQ(count(VAD_CHANGE_MIKE, 0xBFFF), 1u);
}

TEST_F(VadTest, FailedReportIsMadeAgain) {
  _VAD* v = build();
  ASSERT_TRUE(dispatchBuilt());
  for (int i = 0; i < 4; i++) control(VAD_NEXT_UTTERANCE);
  u8 answer = 1;
  onRaise = [&](const Raised&) -> u8 { return answer; };
  for (int i = 0; i < 5; i++) feed(12.0f);  // noise only: the SNR is bad from the start
  EXPECT_EQ(count(VAD_EVENTRECEIVED, VAD_BADSNR), 5u);
  EXPECT_EQ(v->PrevNbrOfUtterances, 0);
  answer = 0;
  for (int i = 0; i < 5; i++) feed(12.0f);
  EXPECT_EQ(count(VAD_EVENTRECEIVED, VAD_BADSNR), 6u);
  EXPECT_EQ(v->PrevNbrOfUtterances, 4);
}

// The reports behind the game's microphone warning, with the gain control off. Against a
// reference of 40, a talker at 22 is too quiet: reported once every four utterances. One at
// 41 overloads: reported once per utterance, and holding the too-quiet report back.
TEST_F(VadTest, TooQuietAndOverloadReports) {
  _VAD* v = build({}, 40.0f);
  ASSERT_TRUE(dispatchBuilt());
  auto utterance = [&](float speech) {
    control(VAD_NEXT_UTTERANCE);
    for (int i = 0; i < 60; i++) feed(12.0f);
    for (int i = 0; i < 80; i++) feed(speech);
  };
  const struct {
    float speech;
    size_t tooQuiet, overload;  // reports so far after the utterance
  } steps[] = {{22, 0, 0}, {22, 0, 0}, {22, 0, 0}, {22, 1, 0}, {22, 1, 0}, {22, 1, 0}, {22, 1, 0},
               {22, 2, 0}, {41, 2, 1}, {41, 2, 2}, {22, 2, 2}, {22, 2, 2}, {22, 2, 2}, {22, 3, 2}};
  for (size_t i = 0; i < std::size(steps); i++) {
    utterance(steps[i].speech);
    EXPECT_EQ(count(VAD_EVENTRECEIVED, VAD_TOOQUIET), steps[i].tooQuiet) << i;
    EXPECT_EQ(count(VAD_EVENTRECEIVED, VAD_OVERLOAD), steps[i].overload) << i;
  }
  EXPECT_EQ(count(VAD_EVENTRECEIVED, VAD_BADSNR), 0u);
  EXPECT_EQ(v->NbrOfUtterances, 14);
}

// A gain control that settles at the end of the gain range with the talker still far off
// the target reports a poor microphone once: at full gain and too quiet, or at the least
// gain and too loud.
TEST_F(VadTest, GainSettledAtItsLimitReportsAPoorMicrophone) { poorMicrophone(65535, 16.0f); }
TEST_F(VadTest, GainSettledAtTheLeastGainReportsAPoorMicrophone) { poorMicrophone(1, 32.0f); }

// The alternative frame type, which the recognizer's profile never selects (this test's own
// table does): linear from the speech/silence boundary up to the real peak less the
// dynamic range, that end at least 0.5 above the boundary; the histogram starts at 6.5.
TEST_F(VadTest, Mode9100FrameTypeRisesLinearlyFromTheBoundary) {
  _VAD* v = build({{profile::VAD_9100_MODE, 1}});
  EXPECT_FLOAT_EQ(v->HistoBins[0], 6.5f);
  EXPECT_FLOAT_EQ(v->HistoBins[149], 27.0f);
  for (int i = 0; i < 60; i++) feed(12.0f);
  for (int i = 0; i < 80; i++) feed(20.0f);
  int between = 0;
  for (const float e : {11.0f, 12.0f, 12.8f, 13.5f, 14.5f, 16.0f, 18.0f, 25.0f}) {
    const float ft = feed(e);
    const float sst = v->SpeechSilenceThr;
    const float end = std::max(sst + 0.5f, v->SignalPeakTrackerState - v->DetectDynamicRange);
    EXPECT_FLOAT_EQ(ft, std::clamp((e - sst) / (end - sst), 0.0f, 1.0f)) << e;
    between += ft > 0.0f && ft < 1.0f;
  }
  EXPECT_GE(between, 2);
  EXPECT_FLOAT_EQ(feed(11.0f), 0.0f);
  EXPECT_FLOAT_EQ(feed(30.0f), 1.0f);
}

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
  const _VADLEVELS want{noise,
                        v->SignalPeakTrackerState,
                        v->SpeechThr,
                        v->SpeechSilenceThr,
                        v->NoiseFloorTrackerState,
                        v->NoiseRangeTrackerState};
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
  EXPECT_FLOAT_EQ(v->SpeechSilenceThr, 1.5f * v->NoiseRangeTrackerState + v->NoiseFloorTrackerState);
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
  keys(kVad2, {{profile::VAD_NBRINPUTS, 3}}, {});
  _VAD* v = make<_VAD>(kVad2, 3, 1, ProcessVad, InitVad, ControlVad);
  float a = 10.0f, c = 14.0f;
  process({&a, nullptr, &c});
  EXPECT_FLOAT_EQ(v->EnergyIn, 12.0f);
  process({nullptr, nullptr, nullptr});
  EXPECT_EQ(v->FrameCounter, 1u);
}

TEST_F(VadTest, SessionRoundTripResetAndRejection) {
  _VAD* v = build();
  for (int i = 0; i < 60; i++) feed(12.0f + static_cast<f32>(i % 7) * 0.3f + (i > 30 && i < 45 ? 7.0f : 0.0f));

  std::vector<u8> session(8 + 512, 0xEE);
  u32 offset = 0;
  EXPECT_EQ(control(VAD_GET_SESSION, 0, TOSPARAM(&offset)), 1);
  EXPECT_EQ(offset, 512u);  // a size query
  offset = 8;
  control(VAD_GET_SESSION, TOSPARAM(session.data()), TOSPARAM(&offset));
  EXPECT_EQ(offset, 520u);

  // Continue on the original, then import into the original after a reset: both runs match.
  std::vector<float> first;
  for (int i = 0; i < 30; i++) first.push_back(feed(13.0f + static_cast<f32>(i % 5) * 0.5f));
  offset = 0;
  EXPECT_EQ(control(VAD_PUT_SESSION, 0, TOSPARAM(&offset)), 1);  // reset
  EXPECT_EQ(offset, 0u);
  EXPECT_FLOAT_EQ(feed(13.0f), 0.01f);
  EXPECT_EQ(v->Initialised, 0);
  offset = 8;
  EXPECT_EQ(control(VAD_PUT_SESSION, TOSPARAM(session.data()), TOSPARAM(&offset)), 1);
  EXPECT_EQ(offset, 520u);
  for (int i = 0; i < 30; i++) EXPECT_EQ(feed(13.0f + static_cast<f32>(i % 5) * 0.5f), first[i]) << i;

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
