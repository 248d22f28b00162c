// Subharmonic summation and voicing block against a double-precision reference of the whole
// chain, on random spectra and on the spectrum of a harmonic tone of known pitch.
#include "speech/blocks/flblocks/shsvuv.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "speech/blocks/flblocks/vad.h"
#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

// A plain double-precision version of the chain serves as the yardstick: peak picking, smoothing,
// spline resampling to a logarithmic frequency axis, weighting and summing over harmonics. The
// fixture feeds a level record and a 65-bin amplitude spectrum together and takes back 250 summed
// values and one voicing byte. Random spectra test the arithmetic, synthetic tones test that the
// maximum lands on the pitch, and further cases look at the peak stage, the voicing threshold, the
// spline helpers and failed allocation.
constexpr u32 kBins = 65;
constexpr u32 kN = 64;
constexpr u32 kPoints = 250;

// Natural cubic spline derivatives of S at unit spacing, solved in double.
std::vector<double> splineDerivatives(const std::vector<double>& S) {
  const size_t n = S.size() - 1;
  std::vector<double> diag(n + 1, 4.0), rhs(n + 1), k(n + 1);
  // The end rows, 2k[0] + k[1] = 3(S[1] - S[0]) and its mirror, make the second derivative zero at
  // both ends.
  diag[0] = diag[n] = 2.0;
  rhs[0] = 3 * (S[1] - S[0]);
  rhs[n] = 3 * (S[n] - S[n - 1]);
  for (size_t i = 1; i < n; i++) rhs[i] = 3 * (S[i + 1] - S[i - 1]);
  // Off-diagonal entries are all 1, so eliminating the entry below the diagonal needs only the
  // reciprocal of the previous pivot; back substitution then runs from the last bin down.
  for (size_t i = 1; i <= n; i++) {
    const double m = 1.0 / diag[i - 1];
    diag[i] -= m;
    rhs[i] -= m * rhs[i - 1];
  }
  k[n] = rhs[n] / diag[n];
  for (size_t i = n; i-- > 0;) k[i] = (rhs[i] - k[i + 1]) / diag[i];
  return k;
}

// The summation spectrum of amplitudes A with the recognizer's settings.
std::vector<double> referenceShs(const std::vector<float>& A) {
  std::vector<double> E(kN + 1, 0.0), S(kN + 1, 0.0);
  // The scan starts at bin 3 because the 65 Hz minimum pitch lies at 65 * 128 / 2200 = 3.78 bins.
  // Ties count as peaks, and a peak at bin 63 would copy up to bin 65, hence the cap at kN.
  for (u32 i = 3; i < kN; i++)
    if (A[i] >= A[i - 1] && A[i] >= A[i + 1])
      for (u32 j = i - 2; j <= std::min(i + 2, kN); j++) E[j] = A[j];
  for (u32 i = 1; i < kN; i++) S[i] = 0.25 * (E[i - 1] + 2 * E[i] + E[i + 1]);
  // The last bin has no right neighbour, so it averages two values; S[0] stays zero.
  S[kN] = 0.5 * (E[kN - 1] + E[kN]);
  const std::vector<double> k = splineDerivatives(S);
  std::vector<double> P(kPoints, 0.0), H(kPoints);
  for (u32 j = 0; j < kPoints; j++) {
    const double x = 65.0 * std::pow(2.0, j / 50.0) * 128.0 / 2200.0;
    // Interpolation reads S[i + 1], so x must stay below 64. That bin is 1100 Hz, reached between
    // points 204 and 205, and P is zero from 205 on.
    if (x >= 64.0) continue;
    const u32 i = u32(x);
    const double t = x - i, s = 1 - t, D = S[i + 1] - S[i];
    const double L = t * S[i + 1] + s * S[i] + t * s * (s * (k[i] - D) - t * (k[i + 1] - D));
    const double W = std::max(0.0, 0.5 + std::atan(3.0 * j / 50.0) / M_PI);
    // The cubic can dip below zero between bins, and such values are cut to zero before weighting.
    P[j] = L > 0 ? L * W : 0.0;
  }
  for (u32 j = 0; j < kPoints; j++) {
    H[j] = P[j];
    for (u32 h = 0; h < 15; h++) {
      // On a logarithmic axis a harmonic is a fixed shift: the second lies 50 points up and the
      // third 79 (79.25 rounded), with weights 0.84 and 0.7056. Harmonics beyond the last point
      // are dropped.
      const u32 at = j + u32(0.5 + 50.0 * std::log2(h + 2.0));
      if (at < kPoints) H[j] += std::pow(0.84, h + 1) * P[at];
    }
  }
  return H;
}

// Amplitude spectrum of an 88-sample Hamming-weighted harmonic tone at 2200 Hz, padded to 128.
std::vector<float> toneSpectrum(double f0, u32 harmonics) {
  std::vector<double> x(88);
  for (u32 n = 0; n < 88; n++) {
    double v = 0;
    for (u32 h = 1; h <= harmonics; h++)
      if (h * f0 < 1100) v += 1000.0 / h * std::cos(2 * M_PI * h * f0 * n / 2200.0 + h);
    // Only 88 samples exist, so summing over them with a period of 128 below is the same as
    // padding with zeros.
    x[n] = v * (0.54 - 0.46 * std::cos(2 * M_PI * n / 88));
  }
  std::vector<float> A(kBins);
  for (u32 k = 0; k < kBins; k++) {
    double re = 0, im = 0;
    for (u32 n = 0; n < 88; n++) {
      re += x[n] * std::cos(2 * M_PI * n * k / 128);
      im += x[n] * std::sin(2 * M_PI * n * k / 128);
    }
    A[k] = float(std::hypot(re, im));
  }
  return A;
}

class ShsVuvTest : public BlockRig {
 protected:
  _SHS_VUV* build() {
    keys(25, {{profile::ACTUAL_SAMPLE_FREQUENCY, 2200}, {profile::MINIMUM_PITCH, 65}}, {});
    return make<_SHS_VUV>(25, 2, 2, ProcessSHS_VUV, InitSHS_VUV, ControlSHS_VUV);
  }
  // Runs one frame; returns H and sets the voicing byte.
  std::vector<float> run(std::vector<float> A, float peak, u8* voiced = nullptr) {
    _VADLEVELS l{0, peak, 0, 0, 0, 0};
    // Slot 0 takes the levels and slot 1 the spectrum; both outputs are then drained so nothing is
    // left over for the next frame.
    process({&l, A.data()});
    const auto h = drainRaw(0);
    const auto v = drain<u8>(1);
    EXPECT_EQ(h.size(), 1u);
    EXPECT_EQ(v.size(), 1u);
    if (voiced) *voiced = v.at(0);
    const float* p = static_cast<const float*>(h.at(0));
    return {p, p + kPoints};
  }
};

TEST_F(ShsVuvTest, InitBuildsTheWindowAndHarmonicOffsets) {
  _SHS_VUV* s = build();
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(s->FFTsize, 128);
  EXPECT_EQ(s->NbrOfPoints, kPoints);
  EXPECT_EQ(block->InputQueues[0].Size, 24);
  EXPECT_EQ(block->InputQueues[1].Size, 260);
  EXPECT_EQ(block->OutputQueues[0].Size, 1000);
  EXPECT_EQ(block->OutputQueues[1].Size, 1);
  const std::vector<s32> shifts(s->pShiftArray, s->pShiftArray + 15);
  EXPECT_EQ(shifts, (std::vector<s32>{50, 79, 100, 116, 129, 140, 150, 158, 166, 173, 179, 185, 190, 195, 200}));
  EXPECT_FLOAT_EQ(s->pFreqWindow[0], 0.5f);
  for (u32 i : {1u, 10u, 50u, 249u}) EXPECT_NEAR(s->pFreqWindow[i], 0.5 + std::atan(3.0 * i / 50) / M_PI, 1e-6) << i;
}

TEST_F(ShsVuvTest, SummationMatchesTheReference) {
  build();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(0.0f, 5000.0f);
  for (int frame = 0; frame < 4; frame++) {
    std::vector<float> A(kBins);
    for (float& a : A) a = d(rng);
    const std::vector<double> want = referenceShs(A);
    const std::vector<float> got = run(A, 1.0f);
    const double top = *std::max_element(want.begin(), want.end());
    // The tolerance follows the largest value, since single-precision error in the sums grows with
    // the terms and not with a small result.
    for (u32 j = 0; j < kPoints; j++) ASSERT_NEAR(got[j], want[j], 1e-4 * top) << j;
    // Harmonic shifts only point upward, so from point 205 on each sum has nothing but zero terms
    // and must be exactly zero.
    for (u32 j = 205; j < kPoints; j++) EXPECT_EQ(got[j] == 0.0f, want[j] == 0.0);
  }
}

TEST_F(ShsVuvTest, HarmonicToneDrawsTheMaximumToItsPitch) {
  build();
  for (double f0 : {100.0, 150.0, 220.0}) {
    const std::vector<float> A = toneSpectrum(f0, 10);
    u8 voiced = 0;
    const std::vector<float> H = run(A, 1.0f, &voiced);
    const long best = std::max_element(H.begin(), H.end()) - H.begin();
    // For 100 Hz the expected point is 50 * log2(100 / 65), about 31; two points of slack are
    // roughly 3 %.
    EXPECT_NEAR(static_cast<double>(best), 50.0 * std::log2(f0 / 65.0), 2.0) << f0;
    EXPECT_EQ(voiced, 1) << f0;
    const std::vector<double> want = referenceShs(A);
    EXPECT_NEAR(H[best], want[best], 1e-4 * want[best]);
  }
}

TEST_F(ShsVuvTest, PeakNeighbourhoodsAreKept) {
  _SHS_VUV* s = build();
  // The pointer is taken once and read after each run, since the block works in the same buffer.
  const float* E = s->pPeakEnhancedSpectrum;
  // Flat: every bin from 3 on is a maximum, so E holds A from bin 1 on.
  run(std::vector<float>(kBins, 7.0f), 1.0f);
  for (u32 i = 0; i <= kN; i++) EXPECT_EQ(E[i], i >= 1 ? 7.0f : 0.0f) << i;
  // One strict maximum at bin 20.
  std::vector<float> A(kBins);
  // The slopes make neighbours differ from the peak, which shows that bins 18 to 22 keep their own
  // amplitudes and do not take the peak's.
  for (u32 i = 0; i < kBins; i++) A[i] = 100.0f - std::fabs(float(i) - 20.0f);
  run(A, 1.0f);
  for (u32 i = 0; i <= kN; i++) EXPECT_EQ(E[i], i >= 18 && i <= 22 ? A[i] : 0.0f) << i;
}

TEST_F(ShsVuvTest, VoicingByteAtTheThresholdAndForSilence) {
  build();
  // The starting 9 is neither valid answer, so a byte that was never set would show.
  u8 voiced = 9;
  const std::vector<float> zero = run(std::vector<float>(kBins, 0.0f), 3.0f, &voiced);
  EXPECT_EQ(zero, std::vector<float>(kPoints, 0.0f));
  EXPECT_EQ(voiced, 0);
  // The ratio is NaN here, which fails every ordered comparison, and the frame must still come out
  // unvoiced.
  run(std::vector<float>(kBins, 0.0f), 0.0f, &voiced);  // 0 / 0
  EXPECT_EQ(voiced, 0);

  const std::vector<float> A = toneSpectrum(130.0, 6);
  const std::vector<float> H = run(A, 1.0f);
  const float m = *std::max_element(H.begin(), H.end());
  float peak = m / 5000.0f;
  // Rounding may keep m / peak from being exactly 5000, so peak is lowered one float at a time, at
  // most eight times, until it is. The voiced decision must include equality.
  for (int i = 0; i < 8 && m / peak != 5000.0f; i++) peak = std::nextafter(peak, 0.0f);
  ASSERT_EQ(m / peak, 5000.0f);
  run(A, peak, &voiced);
  EXPECT_EQ(voiced, 1);
  // Raising the peak by 0.01 % brings the ratio to about 4999.5, just under the threshold.
  run(A, std::nextafter(peak * 1.0001f, INFINITY), &voiced);
  EXPECT_EQ(voiced, 0);
}

TEST_F(ShsVuvTest, LowMinimumPitchStaysInsideTheSpectrum) {
  // 20 Hz is about one bin: the peak scan still starts two bins up.
  keys(25, {{profile::ACTUAL_SAMPLE_FREQUENCY, 2200}, {profile::MINIMUM_PITCH, 20}}, {});
  _SHS_VUV* s = make<_SHS_VUV>(25, 2, 2, ProcessSHS_VUV, InitSHS_VUV, ControlSHS_VUV);
  ASSERT_EQ(initResult, 0);
  std::vector<float> A(kBins, 1.0f);
  // A distinct value in bin 0 shows that the copy around bin 2 reaches index 0; a peak taken at
  // bin 1 would reach index -1.
  A[0] = 5.0f;
  run(A, 1.0f);
  EXPECT_EQ(s->pPeakEnhancedSpectrum[0], 5.0f);  // the maximum at bin 2 keeps bins 0 to 4
}

TEST_F(ShsVuvTest, SplineThroughConstantsAndLines) {
  std::vector<float> work(5 * kBins);
  float* const pw[5] = {&work[0], &work[kBins], &work[2 * kBins], &work[3 * kBins], &work[4 * kBins]};
  std::vector<float> S(kBins, 3.5f), k(kBins, 9.0f);
  // The second argument is the last index, not the count: 64 for 65 values. The five work rows
  // hold 65 floats each, and k starts at 9 so that entries left unwritten would be noticed.
  spline2(S.data(), kN, k.data(), pw);
  for (float v : k) EXPECT_EQ(v, 0.0f);
  EXPECT_FLOAT_EQ(interpolate(S.data(), k.data(), 17.3f), 3.5f);
  for (u32 i = 0; i < kBins; i++) S[i] = float(i);
  spline2(S.data(), kN, k.data(), pw);
  for (float v : k) EXPECT_NEAR(v, 1.0f, 1e-5);
  // The largest x is 63.75 because the interval above it must still end at bin 64.
  for (float x : {0.0f, 0.25f, 10.5f, 63.75f}) EXPECT_NEAR(interpolate(S.data(), k.data(), x), x, 1e-4);
  // A curved spectrum against the double-precision solve.
  std::vector<double> Sd(kBins);
  // The double value is stored first and then narrowed, so both solvers see the same curve up to
  // float rounding.
  for (u32 i = 0; i < kBins; i++) S[i] = float(Sd[i] = 50 * std::sin(i * 0.3) + i);
  spline2(S.data(), kN, k.data(), pw);
  const std::vector<double> kd = splineDerivatives(Sd);
  for (u32 i = 0; i < kBins; i++) EXPECT_NEAR(k[i], kd[i], 1e-3) << i;
}

TEST_F(ShsVuvTest, FailedAllocationLogsAndFailsInit) {
  useHeapOfSize(128 * 1024);
  // At 60000 points per octave, one octave of floats takes 240000 bytes, already more than the 128
  // KiB heap.
  keys(25, {{profile::PTS_PER_OCTAVE, 60000}}, {});
  make<_SHS_VUV>(25, 2, 2, ProcessSHS_VUV, InitSHS_VUV, ControlSHS_VUV);
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, 25u * 65536u + 2u);
  EXPECT_EQ(control(CTRL_DESTRUCT), 1);  // the failed Init left nothing to free twice
}

}  // namespace
