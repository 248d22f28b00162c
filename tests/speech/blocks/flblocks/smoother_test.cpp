// Band-pass smoother, its matrix steps and the log-add, against double-precision
// references: the basis and its QR factor, the concave fit with column deletions, the
// compression, the log-add table.
#include "speech/blocks/flblocks/smoother.h"

#include <cmath>
#include <random>
#include <vector>

#include "speech/blocks/flblocks/logadd.h"
#include "speech/fastallo/fastallo.h"
#include "tests/support/speech_fixture.h"

namespace {

using Vec = std::vector<double>;

double basis(u32 r, u32 c) { return Smoother9300Info11kHz.aSpline[c * 21 + r]; }

// Least squares over the listed basis columns, by the normal equations in double.
Vec leastSquares(const Vec& y, const std::vector<u32>& cols) {
  const size_t n = cols.size();
  std::vector<Vec> a(n, Vec(n + 1, 0.0));
  for (size_t i = 0; i < n; i++) {
    for (size_t j = 0; j < n; j++)
      for (u32 r = 0; r < 21; r++) a[i][j] += basis(r, cols[i]) * basis(r, cols[j]);
    for (u32 r = 0; r < 21; r++) a[i][n] += basis(r, cols[i]) * y[r];
  }
  for (size_t i = 0; i < n; i++) {
    for (size_t k = i + 1; k < n; k++) {
      const double f = a[k][i] / a[i][i];
      for (size_t j = i; j <= n; j++) a[k][j] -= f * a[i][j];
    }
  }
  Vec p(n);
  for (size_t i = n; i-- > 0;) {
    double s = a[i][n];
    for (size_t j = i + 1; j < n; j++) s -= a[i][j] * p[j];
    p[i] = s / a[i][i];
  }
  return p;
}

// The fit in double: compress, then drop the last ramp with a positive coefficient until
// none is left.
Vec referenceFit(const std::vector<float>& spec, double compression, size_t* kept = nullptr) {
  double mx = -1e30;
  for (float v : spec) mx = std::max(mx, double(v));
  const double c = mx - compression;
  Vec y;
  for (float v : spec) y.push_back(v - 0.5 * std::log1p(std::exp(2.0 * (v - c))));
  std::vector<u32> cols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (;;) {
    const Vec p = leastSquares(y, cols);
    size_t drop = 0;
    for (size_t k = cols.size(); k-- > 2;)
      if (p[k] > 0) {
        drop = k;
        break;
      }
    if (drop == 0) {
      Vec out(21, 0.0);
      for (u32 r = 0; r < 21; r++)
        for (size_t k = 0; k < cols.size(); k++) out[r] += p[k] * basis(r, cols[k]);
      if (kept) *kept = cols.size();
      return out;
    }
    cols.erase(cols.begin() + long(drop));
  }
}

class SmootherTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    tos.hHeap = hHeap;
  }
  BandPassSmootherTag* make(float compression) {
    return smtConstruct(&tos, 21, &Smoother9300Info11kHz, 2.6f, compression);
  }
  _TOS tos{};
};

TEST_F(SmootherTest, BasisAndItsQrFactor) {
  EXPECT_EQ(basis(20, 0), 1.0);
  EXPECT_EQ(basis(7, 1), 7.0);
  EXPECT_NEAR(basis(20, 3), 1.8 * 1.8, 1e-5);        // knot 18.2: quadratic part
  EXPECT_NEAR(basis(20, 2), 5.2 * 20 - 6.76, 1e-4);  // knot 0: linear part
  EXPECT_EQ(basis(10, 9), 0.0);                      // knot 10.4 not reached
  const double beta[] = {1.2182178, 1.2597839, 1.3308147, 1.0610225, 1.3249351,
                         1.1005865, 1.2631207, 1.1593567, 1.2038995, 1.2802973};
  for (u32 j = 0; j < 10; j++) EXPECT_NEAR(Smoother9300Info11kHz.aBeta[j], beta[j], 2e-6) << j;
  // Q^T applied to each basis column gives the R column on and above the diagonal and
  // zeros below it.
  MTXTag qr{}, b{}, v{};
  mtxAssociateAll(&qr, 21, 10, const_cast<float*>(Smoother9300Info11kHz.aQRSpline));
  mtxAssociateAll(&b, 1, 10, const_cast<float*>(Smoother9300Info11kHz.aBeta));
  for (u32 c = 0; c < 10; c++) {
    std::vector<float> col(21);
    for (u32 r = 0; r < 21; r++) col[r] = float(basis(r, c));
    mtxAssociateAll(&v, 21, 1, col.data());
    EXPECT_EQ(QrPreMult(&qr, &b, &v), 0);
    for (u32 r = 0; r < 21; r++) {
      const double want = r <= c ? Smoother9300Info11kHz.aQRSpline[c * 21 + r] : 0.0;
      EXPECT_NEAR(col[r], want, 2e-4 * (1 + std::fabs(want))) << r << " " << c;
    }
  }
}

TEST_F(SmootherTest, FitsAgainstReference) {
  BandPassSmootherTag* s = make(0.0f);
  ASSERT_NE(s, nullptr);
  std::mt19937 rng(114);
  std::normal_distribution<float> noise(0.0f, 0.4f);
  size_t fewest = 10;
  for (int t = 0; t < 30; t++) {
    std::vector<float> spec(21);
    for (u32 r = 0; r < 21; r++) {
      const float bow = (t % 3 == 0 ? 0.03f : -0.02f) * float((r - 10.0) * (r - 10.0));
      spec[r] = 8.0f + bow + noise(rng);
    }
    size_t kept = 0;
    const Vec want = referenceFit(spec, 0.0, &kept);
    fewest = std::min(fewest, kept);
    ASSERT_EQ(Smoothing(s, spec.data()), 0u);
    for (u32 r = 0; r < 21; r++) ASSERT_NEAR(spec[r], want[r], 2e-3) << t << " " << r;
    EXPECT_EQ(s->QrSplineMtx->N, 10u);
    EXPECT_EQ(s->RetainedCols->N, 10u);
  }
  EXPECT_LT(fewest, 6u);  // the convex cases needed deletions
  smtDestruct(s, &tos);
}

TEST_F(SmootherTest, LinesAndConcaveShapesAreReproduced) {
  // With the ceiling far above the maximum the input stays as it is: a line is kept by columns 0 and 1,
  // a concave combination of the basis by the unconstrained fit.
  BandPassSmootherTag* s = make(-100.0f);
  ASSERT_NE(s, nullptr);
  std::vector<float> line(21), bow(21);
  for (u32 r = 0; r < 21; r++) {
    line[r] = 3.0f - 0.25f * float(r);
    bow[r] = float(6.0 + 0.3 * r - 0.05 * basis(r, 2) - 0.2 * basis(r, 5) - 0.1 * basis(r, 8));
  }
  std::vector<float> a = line, b = bow;
  ASSERT_EQ(Smoothing(s, a.data()), 0u);
  ASSERT_EQ(Smoothing(s, b.data()), 0u);
  for (u32 r = 0; r < 21; r++) {
    EXPECT_NEAR(a[r], line[r], 1e-4) << r;
    EXPECT_NEAR(b[r], bow[r], 1e-3) << r;
  }
  smtDestruct(s, &tos);
  // A basis that does not match the band count or the width is refused.
  EXPECT_EQ(smtConstruct(&tos, 17, &Smoother9300Info11kHz, 2.6f, 0.0f), nullptr);
  EXPECT_EQ(smtConstruct(&tos, 21, &Smoother9300Info11kHz, 2.0f, 0.0f), nullptr);
}

TEST_F(SmootherTest, CompressionAndIntegerColumnDeletion) {
  std::vector<float> e = {-20.0f, 1.0f, 4.0f, -3.0f};
  MTXTag m{};
  mtxAssociateAll(&m, 4, 1, e.data());
  EXPECT_EQ(mtxMax(&m), 4.0f);
  mtxCompress(&m, 4.0f);
  EXPECT_EQ(e[0], -20.0f);
  EXPECT_NEAR(e[2], 4.0f - 0.5f * std::log(2.0f), 1e-6);
  EXPECT_NEAR(e[1], 1.0 - 0.5 * std::log1p(std::exp(-6.0)), 1e-6);

  INTMTXTag* im = imtxInit(imtxConstruct(&tos), 2, 4, &tos);
  ASSERT_NE(im, nullptr);
  for (u32 i = 0; i < 8; i++) im->Entries[i] = s32(i);
  imtxDeleteCol(im, 1);
  EXPECT_EQ(im->N, 3u);
  EXPECT_EQ(im->MxN, 6u);
  EXPECT_EQ(std::vector<s32>(im->Entries, im->Entries + 6), (std::vector<s32>{0, 1, 4, 5, 6, 7}));
  imtxDestruct(im, &tos);
}

TEST_F(SmootherTest, LogAddByTable) {
  for (u32 k = 0; k < kLogOnePlusExpEntries; k++) {
    const double x = k <= 288 ? -9.5 + k / 32.0 : -0.5 + (k - 288.0) / 128.0;
    ASSERT_NEAR(fLogOnePlusExp_lut[k], 0.5 * std::log1p(std::exp(2 * x)), 3e-8) << k;
  }
  EXPECT_EQ(fLogOnePlusExp_lut[352], float(std::nearbyint(0.5 * std::log(2.0) * 134217728.0) / 134217728.0));
  for (float a : {-6.9f, 0.0f, 12.5f}) {
    EXPECT_NEAR(LogAdd(a, a), a + std::log(2.0f), 2e-6 * (1 + std::fabs(a)));
    EXPECT_EQ(LogAdd(a, a - 19.5f), a);
    EXPECT_EQ(LogAdd(a - 30.0f, a), a);
    EXPECT_NEAR(LogAdd(a, a - 1.0f), std::log(std::exp(double(a)) * (1 + std::exp(-1.0))), 0.02);
  }
  EXPECT_EQ(HLnOnePlusExpHFloat(-10.0f), 0.0f);
  // Above 0 the table is not left: the value follows from the mirrored argument.
  EXPECT_NEAR(HLnOnePlusExpHFloat(3.0f), 0.5 * std::log1p(std::exp(6.0)), 1e-2);
}

}  // namespace
