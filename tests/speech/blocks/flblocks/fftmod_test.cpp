// Spectrum block: power spectrum, band energy and signal level against double-precision
// references; the zero-padded amplitude path.
#include "speech/blocks/flblocks/fftmod.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"

namespace {

std::vector<double> dftPower(const std::vector<float>& x, u32 n) {
  std::vector<double> p(n / 2 + 1);
  for (u32 k = 0; k <= n / 2; k++) {
    double re = 0, im = 0;
    for (u32 m = 0; m < x.size(); m++) {
      const double a = 2.0 * M_PI * double((u64(m) * k) % n) / n;
      re += x[m] * std::cos(a);
      im += x[m] * std::sin(a);
    }
    p[k] = re * re + im * im;
  }
  return p;
}

// The level rule in double precision: a new level in hundredths of a dB above e^27.37,
// at most 1800; it rises at once and otherwise decays toward -7200 by 64000/65536.
s16 referenceLevel(s16 held, double logE) {
  double v = std::trunc(100.0 * 4.3429446 * (logE - 27.37));
  if (v > 1800) v = 1800;
  if (v > held) return s16(v);
  return s16(std::floor((held + 7200) * 64000.0 / 65536.0) - 7200);
}

class FftModTest : public BlockRig {
 protected:
  _FFTMOD* buildEnergyPath() {
    keys(2, {{profile::FFTMOD_WINDOWINLENGTH, 256}, {profile::FFTMOD_FFTN, 256}, {5, 40000}},
         {{profile::FFTMOD_LOWEREDGEFORLOGE, 400.0f},
          {profile::FFTMOD_UPPEREDGEFORLOGE, 4500.0f},
          {profile::FFTMOD_ENERGYFLOOR, 40000.0f}});
    _FFTMOD* f = make<_FFTMOD>(2, 1, 2, ProcessFFTMod, InitFFTMod, ControlFFTMod);
    return f;
  }
  std::vector<float> window(float amplitude, u32 seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> w(256);
    for (float& v : w) v = d(rng);
    return w;
  }
};

TEST_F(FftModTest, PowerSpectrumBandEnergyAndLevelSequence) {
  // The rig builds the record itself until the base construction exists: the constructor's
  // field is set by hand then.
  _FFTMOD* f = buildEnergyPath();
  f->LogECalc = 1;
  ASSERT_EQ(InitFFTMod(block), 0);
  EXPECT_EQ(f->Nlow, 9u);
  EXPECT_EQ(f->Nhigh, 105u);
  EXPECT_EQ(f->ZeroPadding, 0);
  EXPECT_EQ(block->OutputQueues[0].Size, 4);
  EXPECT_EQ(block->OutputQueues[1].Size, 516);

  // Loud, quiet, silent and loud again: the level rises, decays, and rises again.
  const float amplitudes[] = {8000, 3000, 100, 0, 0, 20000, 60000, 10, 5000};
  s16 level = 0;
  for (u32 i = 0; i < std::size(amplitudes); i++) {
    std::vector<float> w = window(amplitudes[i], i);
    const std::vector<double> p = dftPower(w, 256);
    double energy = 40000.0;
    for (u32 k = 9; k <= 105; k++) energy += p[k];
    process({w.data()});

    const auto logE = drain<float>(0);
    ASSERT_EQ(logE.size(), 1u);
    EXPECT_NEAR(logE[0], std::log(energy), 1e-4) << "frame " << i;
    const auto spec = drainRaw(1);
    ASSERT_EQ(spec.size(), 1u);
    const float* ps = static_cast<const float*>(spec[0]);
    const double pmax = *std::max_element(p.begin(), p.end());
    for (u32 k = 0; k <= 128; k++) ASSERT_NEAR(ps[k], p[k], 1e-5 * pmax + 1e-3) << k;
    level = referenceLevel(level, logE[0]);
    EXPECT_EQ(f->SignalLevel, level) << "frame " << i;
    EXPECT_LE(f->SignalLevel, 1800);
  }
}

TEST_F(FftModTest, AllZeroWindowGivesTheFloorEnergyAndDecays) {
  _FFTMOD* f = buildEnergyPath();
  f->LogECalc = 1;
  ASSERT_EQ(InitFFTMod(block), 0);
  std::vector<float> w(256, 0.0f);
  process({w.data()});
  EXPECT_FLOAT_EQ(drain<float>(0)[0], std::log(40000.0f));
  // The new level (-7284) lies below the held 0: the held level decays.
  EXPECT_EQ(fftNextSignalLevel(0, std::log(40000.0f)), -169);
  EXPECT_EQ(f->SignalLevel, -169);
  // The level of a quieter frame never replaces the held one, even above the decayed value.
  EXPECT_EQ(fftNextSignalLevel(1000, 27.37f + 1.5f), 807);
  EXPECT_EQ(fftNextSignalLevel(1000, 40.0f), 1800);
  // Far below any real energy the level saturates instead of wrapping around.
  EXPECT_EQ(fftNextSignalLevel(-7200, -INFINITY), -7200);
}

TEST_F(FftModTest, ControlHandsOutTheLevelAddress) {
  _FFTMOD* f = buildEnergyPath();
  f->LogECalc = 1;
  ASSERT_EQ(InitFFTMod(block), 0);
  s16* p = nullptr;
  EXPECT_EQ(control(FFTMOD_GET_PSIGNALLEVEL, TOSPARAM(&p)), 1);
  EXPECT_EQ(p, &f->SignalLevel);
  EXPECT_EQ(control(77), 0);
}

TEST_F(FftModTest, PitchPathZeroPadsToAmplitudes) {
  keys(24, {{profile::FFTMOD_LOG_E_CALC, 0}, {profile::FFTMOD_FFTN, 128}, {profile::FFTMOD_WINDOWINLENGTH, 88}}, {});
  _FFTMOD* f = make<_FFTMOD>(24, 1, 1, ProcessFFTMod, InitFFTMod, ControlFFTMod);
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(f->ZeroPadding, 1);
  EXPECT_EQ(block->InputQueues[0].Size, 352);
  EXPECT_EQ(block->OutputQueues[0].Size, 260);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-1000, 1000);
  std::vector<float> w(88);
  for (float& v : w) v = d(rng);
  const std::vector<double> p = dftPower(w, 128);
  process({w.data()});
  const auto got = drainRaw(0);
  ASSERT_EQ(got.size(), 1u);
  const float* a = static_cast<const float*>(got[0]);
  for (u32 k = 0; k <= 64; k++) EXPECT_NEAR(a[k], std::sqrt(p[k]), 0.05) << k;
  // Without the energy output the level control is an error, still handled.
  s16* level = nullptr;
  EXPECT_EQ(control(FFTMOD_GET_PSIGNALLEVEL, TOSPARAM(&level)), 1);
  EXPECT_EQ(level, nullptr);
  EXPECT_EQ(tos.ErrorLog, 24u * 65536u + 102u);
}

TEST_F(FftModTest, WindowLongerThanTransformFailsInit) {
  keys(2, {{profile::FFTMOD_WINDOWINLENGTH, 512}, {profile::FFTMOD_FFTN, 256}}, {});
  make<_FFTMOD>(2, 1, 2, ProcessFFTMod, InitFFTMod, ControlFFTMod);
  EXPECT_EQ(initResult, 1);
}

}  // namespace
