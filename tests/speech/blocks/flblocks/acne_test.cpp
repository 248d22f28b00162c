// Channel normalisation: holding and releasing the frames of a speech event, the soft
// floors and the energy mask, flushes, and session data.
#include "speech/blocks/flblocks/acne.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

class AcneTest : public SpeechTest {
 protected:
  static void configure(SpeechBlockHarness& h) {
    for (auto [k, v] :
         {std::pair<u16, u32>{1, 0}, {profile::ACNE_MAXSILENCEGAP, 15}, {profile::ACNE_CIRCBUFLEN, 50}, {5, 50}})
      h.keyU32(13, k, v);
    h.keyFloat(13, profile::ACNE_PREMASKWRTNOISE, 6.0f);
    h.keyFloat(13, profile::ACNE_PREMASKWRTPEAK, -15.0f);
    h.keyFloat(13, profile::ACNE_NBRFRAMESFORSTABLECMS, 50.0f);
  }
  static void feed(SpeechBlockHarness& h, float level, float w, float e = 20.0f, float peak = 22.0f) {
    const std::vector<float> spec(21, level), noise(21, 1.0f);
    const float levels[6] = {e, peak, 0, 0, 0, 0};
    h.feed(0, spec);
    h.feed(1, noise);
    h.feed(2, &w);
    h.feed(3, levels);
    h.run();
  }
  static _ACNE* acne(SpeechBlockHarness& h) { return reinterpret_cast<_ACNE*>(h.block()); }
};

TEST_F(AcneTest, EventsAreHeldAndReleasedFloorsAndMask) {
  SpeechBlockHarness h(ConstructAcne, 4, 1, "mAcne", 13);
  configure(h);
  ASSERT_EQ(h.init(hHeap), 0);
  EXPECT_EQ(h.output(0)->Size, 88);
  _ACNE* a = acne(h);
  EXPECT_EQ(a->CmsState, AwaitingEvent);
  EXPECT_NEAR(a->PreMaskwrtNoise, 0.6908f, 1e-4);
  // A barely weighted frame passes at once and neither adapts nor counts as silence.
  const std::vector<float> mean(a->pSpeechMean, a->pSpeechMean + 21);
  feed(h, 9.0f, 0.0005f, 22.0f, 22.0f);
  ASSERT_EQ(h.outputs(0).size(), 1u);
  EXPECT_EQ(std::vector<float>(a->pSpeechMean, a->pSpeechMean + 21), mean);
  EXPECT_EQ(a->SilGap, 0);
  // Energy at the peak: ln(1 + e^mask); every band at or above about its floor.
  const std::vector<float> first = h.outputsAs<float>(0)[0];
  EXPECT_NEAR(first[0], std::log1p(std::exp(-6.9078)), 1e-3);
  for (u32 i = 0; i < 21; i++) EXPECT_GE(first[1 + i], g_NoiseFloors11kHz[i]);

  // An event of 20 speech frames is held; the 16th frame of weight 0 releases it all.
  for (int f = 0; f < 20; f++) feed(h, 9.5f, 1.0f);
  EXPECT_EQ(a->CmsState, Event);
  EXPECT_EQ(h.outputs(0).size(), 1u);
  for (int f = 0; f < 16; f++) feed(h, 2.0f, 0.0f, -100.0f);
  EXPECT_EQ(h.outputs(0).size(), 1u + 20u + 16u);
  EXPECT_EQ(a->CmsState, AwaitingEvent);
  // A far-below-floor band gives the floor; the energy never falls below the mask.
  const std::vector<float> last = h.outputsAs<float>(0).back();
  EXPECT_NEAR(last[0], -6.9078f, 1e-3);
  for (u32 i = 0; i < 21; i++) EXPECT_NEAR(last[1 + i], g_NoiseFloors11kHz[i], 1e-3);

  // 45 more frames of full weight make the estimate stable: no delay from then on.
  for (int f = 0; f < 46; f++) feed(h, 9.5f, 1.0f);
  EXPECT_EQ(a->CmsState, StableCMS);
  const size_t n = h.outputs(0).size();
  feed(h, 9.5f, 1.0f);
  EXPECT_EQ(h.outputs(0).size(), n + 1);
}

TEST_F(AcneTest, FlushReleasesOnePerPassAndKeepsAFrameArrivingMeanwhile) {
  SpeechBlockHarness h(ConstructAcne, 4, 1, "mAcne", 13);
  configure(h);
  ASSERT_EQ(h.init(hHeap), 0);
  for (int f = 0; f < 5; f++) feed(h, 9.0f, 1.0f);
  EXPECT_TRUE(h.outputs(0).empty());
  EXPECT_EQ(h.control(ACNE_FLUSH), 1);
  _ACNE* a = acne(h);
  // One held frame per Process call without input.
  ProcessAcne(h.block(), std::vector<void*>(4, nullptr).data(), 4);
  EXPECT_EQ(qQueueNbrElements(a->pInternalQueue), 4u);
  feed(h, 9.0f, 1.0f);  // the held frames go out, then this one is held as part of the event
  EXPECT_EQ(a->FlushFlag, 0);
  EXPECT_EQ(qQueueNbrElements(a->pInternalQueue), 1u);
  EXPECT_EQ(a->SpeakerFrameCtr, 6u);
}

TEST_F(AcneTest, SessionRoundTripAndRefusedState) {
  SpeechBlockHarness a(ConstructAcne, 4, 1, "mAcne", 13);
  SpeechBlockHarness b(ConstructAcne, 4, 1, "mAcne", 13);
  configure(a);
  configure(b);
  ASSERT_EQ(a.init(hHeap), 0);
  ASSERT_EQ(b.init(hHeap), 0);
  for (int f = 0; f < 30; f++) feed(a, 8.0f + 0.1f * static_cast<f32>(f), f % 4 ? 1.0f : 0.0f);
  u32 off = 0;
  EXPECT_EQ(a.control(ACNE_GET_SESSION, 0, TOSPARAM(&off)), 1);
  EXPECT_EQ(off, 292u);
  std::vector<u8> buf(292);
  off = 0;
  a.control(ACNE_GET_SESSION, TOSPARAM(buf.data()), TOSPARAM(&off));
  off = 0;
  EXPECT_EQ(b.control(ACNE_PUT_SESSION, TOSPARAM(buf.data()), TOSPARAM(&off)), 1);
  EXPECT_EQ(std::memcmp(acne(a)->pSpeechMean, acne(b)->pSpeechMean, 84), 0);
  EXPECT_EQ(acne(b)->SpeakerFrameCtr, 30u);

  const u32 badState = 7;
  std::memcpy(buf.data(), &badState, 4);
  off = 0;
  EXPECT_EQ(b.control(ACNE_PUT_SESSION, TOSPARAM(buf.data()), TOSPARAM(&off)), 0);
  EXPECT_EQ(off, 292u);
  EXPECT_EQ(acne(b)->CmsState, AwaitingEvent);
  EXPECT_EQ(acne(b)->SpeakerFrameCtr, 0u);
  EXPECT_EQ(b.errorLog(), 13u * 65536u + ERR_INCOMPATIBLESESSIONDATA);
  off = 0;
  EXPECT_EQ(a.control(ACNE_PUT_SESSION, 0, TOSPARAM(&off)), 1);
  EXPECT_EQ(acne(a)->NbrSpeechFrames, 5.0f);
}

// An independent model of the channel normalisation's steps, frame by frame: the speech mean
// tracked up fast and down slowly (the imbalance 4), each step limited from below, the level
// correction of the whole mean, the weights capped, the smoothing taken exactly when enough
// adaptation has gathered, and each output band the soft maximum of the channel-free value
// and its floor, the energy relative to the peak above the mask.
TEST_F(AcneTest, StepsFollowAModelOfTheChannelNormalisation) {
  SpeechBlockHarness h(ConstructAcne, 4, 1, "mAcne", 13);
  configure(h);
  ASSERT_EQ(h.init(hHeap), 0);
  _ACNE* a = acne(h);
  const u32 n = 21;
  const double preNoise = 6.0 * 0.11513, prePeak = -15.0 * 0.11513, mask = -30.0 * 0.23026;
  std::vector<double> mean(g_SpeechMeanInit11kHz, g_SpeechMeanInit11kHz + n);
  std::vector<float> channel(a->pChannelCompensation, a->pChannelCompensation + n);
  double frames = 5.0, forLevel = 0.5, update = 0.0;
  u32 seed = 11;
  auto rnd = [&] {
    seed = seed * 1103515245u + 12345u;
    return double(seed >> 8) / double(1u << 24);
  };
  for (u32 t = 0; t < 120; ++t) {
    // Speech frames and pauses; some bands jump far below the mean, some lie under the noise.
    const double w = t % 9 == 8 ? 0.0 : (t % 7 == 3 ? 0.0005 : 0.3 + 0.7 * rnd());
    std::vector<float> spec(n), noise(n);
    for (u32 i = 0; i < n; ++i) {
      spec[i] = float(9.0 + 2.0 * std::sin(0.3 * t + i) + (rnd() < 0.1 ? -6.0 : 0.0));
      noise[i] = float(7.0 + rnd());
    }
    const float e = float(18.0 + 4.0 * rnd()), peak = float(21.0 + rnd());
    const float levels[6] = {e, peak, 0, 0, 0, 0};
    const size_t outsBefore = h.outputs(0).size();
    const bool stable = a->CmsState == StableCMS;
    h.feed(0, spec);
    h.feed(1, noise);
    const float wf = float(w);
    h.feed(2, &wf);
    h.feed(3, levels);
    h.run();
    if (w > 0.001) {
      frames = std::min(frames + w, 50.0);
      const double alpha = w / frames;
      update += alpha;
      const double up = std::min(alpha * 4.0, 1.0), down = std::min(alpha / 4.0, 1.0);
      double sum = 0.0;
      for (u32 i = 0; i < n; ++i) {
        const double x = std::max(double(spec[i]), noise[i] + preNoise);
        const double d = std::max(x - mean[i], prePeak);
        mean[i] += d * (d > 0 ? up : down);
        const double r = x - mean[i];
        sum += r > 0 ? r * 4.0 : r / 4.0;
      }
      forLevel = std::min(forLevel + w, 200.0);
      const double beta = w / forLevel;
      update += beta;
      const double delta = std::clamp(sum * beta / n, -0.7, 0.7);
      for (double& m : mean) m += delta;
    }
    for (u32 i = 0; i < n; ++i) ASSERT_NEAR(a->pSpeechMean[i], mean[i], 2e-3) << t << " band " << i;
    ASSERT_NEAR(a->NbrSpeechFrames, frames, 1e-3) << t;
    if (!stable) {
      // The model's smoothing follows the block's output from the frame it becomes stable.
      update = a->TotUpdate;
      channel.assign(a->pChannelCompensation, a->pChannelCompensation + n);
      continue;
    }
    ASSERT_EQ(h.outputs(0).size(), outsBefore + 1) << t;  // no delay once stable
    if (update > 10.0 / 50.0) {
      update = 0.0;
      std::vector<float> m(mean.begin(), mean.end());
      ASSERT_EQ(Smoothing(a->pSmoother, m.data()), 0u);
      channel = m;
    }
    ASSERT_NEAR(a->TotUpdate, update, 1e-4) << t;
    const std::vector<float> out = h.outputsAs<float>(0).back();
    for (u32 i = 0; i < n; ++i) {
      const double x = spec[i] - channel[i], f = g_NoiseFloors11kHz[i];
      EXPECT_NEAR(out[1 + i], 0.5 * std::log(std::exp(2 * x) + std::exp(2 * f)), 1e-2) << t << " band " << i;
    }
    EXPECT_NEAR(out[0], std::log(std::exp(double(e) - peak) + std::exp(mask)), 2e-2) << t;
  }
  EXPECT_EQ(a->CmsState, StableCMS);
}

}  // namespace
