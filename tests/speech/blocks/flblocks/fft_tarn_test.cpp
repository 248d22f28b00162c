// The real transform against a plain DFT computed in double precision.
#include "speech/blocks/flblocks/fft_tarn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Checks fht and realfft against a direct double-precision sum over powers of two from 4 to 1024,
// then against two signals whose spectra are known in closed form. Both transforms work in place
// and return the buffer they were given, so the random-signal tests transform a copy and compute
// the reference from the untouched input.
struct Dft {
  std::vector<double> re, im;  // im = sum x sin(...) (sign reversed)
};

Dft plainDft(const std::vector<float>& x) {
  const size_t n = x.size();
  Dft d{std::vector<double>(n), std::vector<double>(n)};
  for (size_t k = 0; k < n; k++) {
    for (size_t m = 0; m < n; m++) {
      // Reducing m * k modulo n keeps the angle within one turn, so large products cost no
      // precision: for n = 1024 and m = k = 1023 the product 1046529 reduces to 1.
      const double a = 2.0 * M_PI * double((m * k) % n) / double(n);
      d.re[k] += x[m] * std::cos(a);
      d.im[k] += x[m] * std::sin(a);
    }
  }
  return d;
}

std::vector<float> randomSignal(u32 n, u32 seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
  std::vector<float> x(n);
  for (float& v : x) v = dist(rng);
  return x;
}

// Single-precision radix-4 error grows slowly with n; relative to the signal's scale.
double tolerance(u32 n, const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += std::fabs(v);
  // For n = 4 this comes to 1.6e-6 times the sum of magnitudes.
  return 4e-7 * std::log2(double(n)) * sum / std::sqrt(double(n)) * 4;
}

class FftSizes : public ::testing::TestWithParam<u32> {};

TEST_P(FftSizes, HartleyMatchesPlainTransform) {
  const u32 n = GetParam();
  const std::vector<float> x = randomSignal(n, n);
  std::vector<float> h = x;
  ASSERT_EQ(fht(h.data(), n), h.data());
  const Dft d = plainDft(x);
  const double tol = tolerance(n, x);
  // The Hartley kernel is cos + sin, so one real value per bin equals the sum of both reference
  // parts.
  for (u32 k = 0; k < n; k++) EXPECT_NEAR(h[k], d.re[k] + d.im[k], tol) << "k=" << k;
}

TEST_P(FftSizes, RealTransformLayout) {
  const u32 n = GetParam();
  const std::vector<float> x = randomSignal(n, n + 1);
  std::vector<float> r = x;
  ASSERT_EQ(realfft(n, r.data()), r.data());
  const Dft d = plainDft(x);
  const double tol = tolerance(n, x);
  for (u32 k = 0; k <= n / 2; k++) EXPECT_NEAR(r[k], d.re[k], tol) << "re k=" << k;
  // Sine sums are stored backwards from the end: for n = 8, r[0..4] are real parts and r[7], r[6],
  // r[5] belong to bins 1, 2, 3. Bins 0 and n/2 have no sine part, hence the open range.
  for (u32 k = 1; k < n / 2; k++) EXPECT_NEAR(r[n - k], d.im[k], tol) << "im k=" << k;
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FftSizes, ::testing::Values(4u, 8u, 16u, 32u, 64u, 128u, 256u, 512u, 1024u));

TEST(Fft, ImpulseGivesAllOnes) {
  for (u32 n : {4u, 8u, 256u}) {
    std::vector<float> x(n, 0.0f);
    x[0] = 1.0f;
    fht(x.data(), n);
    for (u32 k = 0; k < n; k++) EXPECT_NEAR(x[k], 1.0f, 1e-6) << "n=" << n << " k=" << k;
  }
}

TEST(Fft, CosineLandsInItsRealBin) {
  const u32 n = 256, k0 = 10;
  std::vector<float> x(n);
  for (u32 m = 0; m < n; m++) x[m] = float(std::cos(2.0 * M_PI * k0 * m / n));
  realfft(n, x.data());
  // Over whole periods cos squared averages one half, so the bin holds 256 / 2 = 128.
  EXPECT_NEAR(x[k0], n / 2.0, 1e-3);
  EXPECT_NEAR(x[n - k0], 0.0, 1e-3);
  for (u32 k = 0; k <= n / 2; k++) {
    if (k == k0) continue;
    EXPECT_NEAR(x[k], 0.0, 1e-3) << "k=" << k;
  }
}

}  // namespace
