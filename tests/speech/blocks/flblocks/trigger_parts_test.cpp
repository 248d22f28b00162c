// The speech trigger's helpers: sliding peak histogram, 2:1 subsampler and voicing measure,
// against references computed in the test.
#include <cmath>
#include <cstring>
#include <random>

#include "speech/blocks/flblocks/triggerlr.h"
#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

constexpr u8 kTrigger = 39;

u8 initParts(_BLOCK* b) {
  _TRIGGERLR* t = reinterpret_cast<_TRIGGERLR*>(b);
  if (SlidingHisto_Init(t)) return 1;
  return InitVoicing(t);
}

u8 freeParts(_BLOCK* b, u8 id, TOSPARAM, TOSPARAM) {
  if (id != CTRL_DESTRUCT) return 0;
  _TRIGGERLR* t = reinterpret_cast<_TRIGGERLR*>(b);
  SlidingHisto_Free(t);
  Voicing_Free(t);
  return 1;
}

void noProcess(_BLOCK*, void*[], int) {}

class TriggerPartsTest : public BlockRig {
 protected:
  // The recognizer's histogram keys unless told otherwise.
  _TRIGGERLR* build(std::vector<_KEYVAL_U32> u = {{profile::TRIGGERLR_NBHISTOBINS, 100}},
                    std::vector<_KEYVAL_FLT> f = {{profile::TRIGGERLR_LOGELOW, 10.5f},
                                                  {profile::TRIGGERLR_LOGEHIGH, 31.0f}}) {
    keys(kTrigger, u, f);
    t = make<_TRIGGERLR>(kTrigger, 4, 0, noProcess, initParts, freeParts);
    return t;
  }
  void TearDown() override {
    if (t && initResult == 0) control(CTRL_DESTRUCT);
    BlockRig::TearDown();
  }
  std::vector<s32> window() const { return {t->pFifoStart, t->pFifoEnd}; }
  _TRIGGERLR* t = nullptr;
};

TEST_F(TriggerPartsTest, HistogramBinsAndWindow) {
  build();
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(t->NbBinsm1, 99);
  const float w = t->BinsWidth;
  EXPECT_FLOAT_EQ(w, 20.5f / 99.0f);
  struct Case {
    float e;
    s32 bin;
  };
  const Case cases[] = {{40.0f, 99},           {31.0f, 99},   {-1e9f, 0}, {10.5f, 0},
                        {10.5f + 3.5f * w, 4},  // halfway between centres: upper bin
                        {10.5f + 7.0f * w, 7}, {-INFINITY, 0}};
  for (const Case& c : cases) {
    SlidingHisto_Clear(t);
    SlidingHisto_NewItem(t, c.e);
    EXPECT_EQ(t->pHisto[c.bin], 1u) << c.e;
  }
  // Fewer values than the window: empty slots stay -1 and out of the counts.
  SlidingHisto_Clear(t);
  for (int i = 0; i < 3; i++) SlidingHisto_NewItem(t, 10.5f + float(i) * w);
  EXPECT_EQ(t->NbInHisto, 3u);
  std::vector<s32> want(20, -1);
  const s32 start = s32(t->pOldestEntry - t->pFifoStart) - 3;  // the position carries over
  for (int i = 0; i < 3; i++) want[(start + i + 20) % 20] = i;
  EXPECT_EQ(window(), want);
  // A full window forgets the oldest values.
  for (int i = 0; i < 25; i++) SlidingHisto_NewItem(t, 10.5f + float(i) * w);
  EXPECT_EQ(t->NbInHisto, 20u);
  for (int b = 0; b < 5; b++) EXPECT_EQ(t->pHisto[b], 0u);
  for (int b = 5; b < 25; b++) EXPECT_EQ(t->pHisto[b], 1u);
}

TEST_F(TriggerPartsTest, LowerQuantile) {
  build();
  ASSERT_EQ(initResult, 0);
  const float w = t->BinsWidth;
  SlidingHisto_NewItem(t, 20.0f);
  EXPECT_FLOAT_EQ(SlidingHisto_LowerQuantile(t, 0.5f), 10.5f + w * std::floor((0.5f * w + 9.5f) / w));
  SlidingHisto_Clear(t);
  // 20 values in bins 30..49: the median takes the 11th, bin 40.
  for (int i = 0; i < 20; i++) SlidingHisto_NewItem(t, 10.5f + float(49 - i) * w);
  EXPECT_FLOAT_EQ(SlidingHisto_LowerQuantile(t, 0.5f), 10.5f + 40.0f * w);
  EXPECT_FLOAT_EQ(SlidingHisto_LowerQuantile(t, 0.0f), 10.5f + 30.0f * w);
  // A quantile the counts never reach stops at the last bin.
  EXPECT_FLOAT_EQ(SlidingHisto_LowerQuantile(t, 1.0f), 10.5f + 99.0f * w);
  SlidingHisto_Clear(t);
  EXPECT_FLOAT_EQ(SlidingHisto_LowerQuantile(t, 0.5f), 10.5f + 99.0f * w);
}

TEST_F(TriggerPartsTest, HistogramSessionRoundTripAndChecks) {
  build();
  ASSERT_EQ(initResult, 0);
  ASSERT_EQ(SlidingHisto_sizeof_SessionData(t), 84u);
  for (int i = 0; i < 7; i++) SlidingHisto_NewItem(t, 12.0f + float(i));
  std::vector<u8> rec(84);
  SlidingHisto_GetSession(t, rec.data());
  const std::vector<s32> saved = window();
  const s32 pos = s32(t->pOldestEntry - t->pFifoStart);
  std::vector<u32> counts(t->pHisto, t->pHisto + 100);
  SlidingHisto_Clear(t);
  SlidingHisto_NewItem(t, 30.0f);
  ASSERT_TRUE(SlidingHisto_PutSession(t, rec.data()));
  EXPECT_EQ(window(), saved);
  EXPECT_EQ(t->pOldestEntry - t->pFifoStart, pos);
  EXPECT_EQ(t->NbInHisto, 7u);
  EXPECT_EQ(std::vector<u32>(t->pHisto, t->pHisto + 100), counts);

  // Records with a ring position or a bin index out of range are refused whole.
  struct Bad {
    u32 word;
    s32 value;
  };
  for (const Bad& b : {Bad{0, 20}, Bad{0, -1}, Bad{3, 100}, Bad{3, -2}}) {
    std::vector<u8> bad = rec;
    std::memcpy(bad.data() + 4 * b.word, &b.value, 4);
    EXPECT_FALSE(SlidingHisto_PutSession(t, bad.data())) << b.word << " " << b.value;
    EXPECT_EQ(t->NbInHisto, 0u);
    for (s32 e : window()) EXPECT_EQ(e, -1);
  }
}

TEST_F(TriggerPartsTest, AllocationFailureFailsInit) {
  useHeapOfSize(128 * 1024);
  build({{14, 0x3FFFFFF}});
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, u32(kTrigger) * 65536u + ERR_ALLOC);
  freeParts(block, CTRL_DESTRUCT, 0, 0);  // frees what was allocated
}

TEST_F(TriggerPartsTest, FrameSizeMustBeHalfTheInputFrame) {
  build({{30, 100}});
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, u32(kTrigger) * 65536u + ERR_TRIGGERLR_SUBSAMPLER_FRAMESIZE);
  freeParts(block, CTRL_DESTRUCT, 0, 0);
}

// y[m] = floor((sum q[i] x[2m-2i] + 2048 x[2m-11]) / 4096), zeros before the first sample.
std::vector<s16> referenceSubsample(const std::vector<s16>& x) {
  static const s32 q[12] = {-18, 47, -98, 191, -389, 1288, 1288, -389, 191, -98, 47, -18};
  auto at = [&](s64 n) -> s32 { return n < 0 ? 0 : x[size_t(n)]; };
  std::vector<s16> y;
  for (s64 m = 0; 2 * m < s64(x.size()); m++) {
    s32 sum = 2048 * at(2 * m - 11);
    for (int i = 0; i < 12; i++) sum += q[i] * at(2 * m - 2 * i);
    y.push_back(s16(sum >> 12));
  }
  return y;
}

TEST_F(TriggerPartsTest, SubsamplerMatchesTheFilterAcrossFramesAndResets) {
  build();
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(t->Nodd, 11u);
  EXPECT_EQ(t->Neven, 12u);
  EXPECT_EQ(std::vector<s32>(t->pFilterResponse, t->pFilterEnd), (std::vector<s32>{-18, 47, -98, 191, -389, 1288}));
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> d(-32768, 32767);
  std::vector<s16> x(110 * 6);
  for (s16& s : x) s = s16(d(rng));
  x[0] = -32768;
  for (int round = 0; round < 2; round++) {
    const std::vector<s16> want = referenceSubsample(x);
    for (int f = 0; f < 6; f++) {
      ASSERT_EQ(Subsampler_Process(t, x.data() + 110 * f), 0);
      ASSERT_EQ(std::vector<s16>(t->pSubSampledSignal, t->pSubSampledSignal + 55),
                std::vector<s16>(want.begin() + 55 * f, want.begin() + 55 * (f + 1)))
          << "round " << round << " frame " << f;
    }
    Subsampler_Reset(t);  // the next round starts from zeros again
  }
}

class VoicingTest : public TriggerPartsTest {
 protected:
  // Feeds frames of x, keeping the subsampled stream for the references.
  void add(const std::vector<s16>& x) {
    for (size_t f = 0; f + 110 <= x.size(); f += 110) {
      std::vector<s16> frame(x.begin() + f, x.begin() + f + 110);
      ASSERT_EQ(Voicing_AddSignal(t, frame.data()), 0);
      all.insert(all.end(), frame.begin(), frame.end());
    }
    sub = referenceSubsample(all);
  }
  double power(u32 lag) const {
    double s = 0;
    for (u32 i = 0; i < 55; i++) s += double(sub[sub.size() - 1 - lag - i]) * sub[sub.size() - 1 - lag - i];
    return s;
  }
  double corr(u32 lag) const {
    double s = 0;
    for (u32 i = 0; i < 55; i++) s += double(sub[sub.size() - 1 - i]) * sub[sub.size() - 1 - i - lag];
    return s;
  }
  static std::vector<s16> tone(double hz, double amp, int frames, double phase = 0) {
    std::vector<s16> x(size_t(110 * frames));
    for (size_t n = 0; n < x.size(); n++) x[n] = s16(amp * std::sin(2 * M_PI * hz * double(n) / 11000.0 + phase));
    return x;
  }
  std::vector<s16> all, sub;
};

TEST_F(VoicingTest, LagsFromTheDefaultKeys) {
  build();
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(t->minLag, 27u);
  EXPECT_EQ(t->maxLag, 77u);
  EXPECT_EQ(t->frameSize, 55u);
  EXPECT_EQ(t->totalBufferSize, 132u);
  EXPECT_EQ(t->NrInSamples, 110u);
  EXPECT_FLOAT_EQ(t->voicingMinSNR, 6.0f * 0.23025851f);
}

TEST_F(VoicingTest, PeriodicSignalAgainstReference) {
  build();
  ASSERT_EQ(initResult, 0);
  add(tone(130.0, 8000.0, 4));  // ring wrapped several times
  EXPECT_NEAR(Voicing_GetLogPowerInFrame(t, 0), std::log(power(0)), 1e-4);
  EXPECT_NEAR(Voicing_GetLogPowerInFrame(t, 30), std::log(power(30)), 1e-4);
  u32 best = 0;
  double r = 0;
  for (u32 lag = 27; lag <= 77; lag++)
    if (corr(lag) > r) r = corr(lag), best = lag;
  const double want = std::log(r) - 0.5 * std::log(power(0)) - 0.5 * std::log(power(best));
  const float got = Voicing_GetMaxVoicing(t);
  EXPECT_NEAR(got, want, 1e-3);
  EXPECT_GT(got, std::log(0.9));  // a clean tone is strongly voiced
}

TEST_F(VoicingTest, NoiseFloorAndEnergyLimits) {
  build();
  ASSERT_EQ(initResult, 0);
  // Silence of zeros: no energy at all, below the absolute limit.
  add(std::vector<s16>(110, 0));
  EXPECT_EQ(Voicing_GetMaxVoicing(t), 0.0f);
  // Noise measured at one level; a frame less than 6 dB above it gives 0.
  add(tone(130.0, 1000.0, 3));
  const double nz = power(0);
  for (int i = 0; i < 3; i++) Voicing_MaintainNoiseEner(t);
  EXPECT_EQ(t->nrNoiseEnergies, 3u);
  add(tone(130.0, 1500.0, 2));  // +3.5 dB
  EXPECT_EQ(Voicing_GetMaxVoicing(t), 0.0f);
  // Well above it, the noise power comes off both energies.
  add(tone(130.0, 8000.0, 2));
  u32 best = 0;
  double r = 0;
  for (u32 lag = 27; lag <= 77; lag++)
    if (corr(lag) > r) r = corr(lag), best = lag;
  const double want = std::log(r) - 0.5 * std::log(power(0) - nz) - 0.5 * std::log(power(best) - nz);
  EXPECT_NEAR(Voicing_GetMaxVoicing(t), want, 1e-3);
  // The noise ring keeps 16 values; a reset empties it.
  for (int i = 0; i < 20; i++) Voicing_MaintainNoiseEner(t);
  EXPECT_EQ(t->nrNoiseEnergies, 16u);
  Voicing_Reset(t);
  EXPECT_EQ(t->nrNoiseEnergies, 0u);
  EXPECT_EQ(Voicing_GetLogPowerInFrame(t, 0), -INFINITY);
}

TEST_F(VoicingTest, NoPositiveCorrelationIsMinusInfinity) {
  build();
  ASSERT_EQ(initResult, 0);
  // One lone sample, the newest (just before the write slot at the ring's start): every
  // lagged product is zero.
  t->pSignalEnd[-1] = 1000;
  t->pSignalSqrEnd[-1] = 1000000;
  EXPECT_FLOAT_EQ(Voicing_GetLogPowerInFrame(t, 0), std::log(1e6f));
  EXPECT_EQ(Voicing_GetMaxVoicing(t), -INFINITY);
}

}  // namespace
