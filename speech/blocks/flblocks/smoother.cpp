// Band-pass smoother and its 11 kHz basis.
#include "speech/blocks/flblocks/smoother.h"

#include "speech/blocks/flblocks/blockio.h"
#include "speech/heapspi/heapspi.h"

namespace {

// Smooths a 21-band log spectrum by least squares on a small spline basis, keeping the result
// concave. The basis and its QR factor are computed at compile time and shared by all smoothers,
// while each smoother owns a working copy of the factor. A call refreshes that copy, transforms
// the spectrum, solves for the coefficients and removes one offending ramp at a time until none is
// left. The surviving columns then rebuild the spectrum in the caller's array. A smoother carries
// its working matrices from step to step, so it can serve only one call at a time.
constexpr u32 kRows = 21;
constexpr u32 kCols = 10;
constexpr double kWidth = 2.6;
// Ramp knots: multiples of the segment width taken alternately from both ends.
constexpr double kKnots[kCols - 2] = {0.0, 18.2, 2.6, 15.6, 5.2, 13.0, 7.8, 10.4};

// Newton's iteration, usable at compile time. It starts at or above the root, at x or 1, and the
// fixed 200 rounds replace a convergence test.
constexpr double csqrt(double x) {
  if (x <= 0.0) return 0.0;
  double r = x > 1.0 ? x : 1.0;
  for (int i = 0; i < 200; i++) r = 0.5 * (r + x / r);
  return r;
}
constexpr double cabs(double x) { return x < 0.0 ? -x : x; }

struct SplineTables {
  float spline[kRows * kCols];
  float qr[kRows * kCols];
  float beta[kCols];
};

// The basis in single precision and its Householder QR factor, computed in double.
constexpr SplineTables makeTables() {
  SplineTables t{};
  double a[kRows * kCols] = {};
  for (u32 r = 0; r < kRows; r++) {
    for (u32 c = 0; c < kCols; c++) {
      double v;
      if (c == 0) {
        v = 1.0;
      } else if (c == 1) {
        v = r;
      } else {
        const double d = r - kKnots[c - 2];
        // Quadratic for one segment, then the tangent. At d = 2.6 both forms give 6.76 with slope
        // 5.2, so value and slope are continuous and a coefficient of zero or less can only bend
        // the curve down.
        v = d <= 0.0 ? 0.0 : d <= kWidth ? d * d : 2.0 * kWidth * d - kWidth * kWidth;
      }
      t.spline[c * kRows + r] = float(v);
      // The factor is computed from the rounded value, so that it belongs to exactly the basis
      // stored in single precision.
      a[c * kRows + r] = double(float(v));
    }
  }
  for (u32 j = 0; j < kCols; j++) {
    double norm2 = 0.0;
    for (u32 i = j; i < kRows; i++) norm2 += a[j * kRows + i] * a[j * kRows + i];
    const double norm = csqrt(norm2);
    const double xj = a[j * kRows + j];
    // Taking the sign of xj makes the sum below add magnitudes, which avoids cancellation.
    const double sign = xj >= 0.0 ? 1.0 : -1.0;
    const double u0 = xj + sign * norm;
    // Scales the reflection vector so that its first element is 1. That element is not stored,
    // which leaves the diagonal free for R. For the column of 21 ones the norm is 4.583, the other
    // elements become 0.179, beta 1.218 and the diagonal -4.583.
    for (u32 i = j + 1; i < kRows; i++) a[j * kRows + i] /= u0;
    const double beta = 1.0 + cabs(xj) / norm;
    a[j * kRows + j] = -sign * norm;
    for (u32 k = j + 1; k < kCols; k++) {
      // The implied leading 1 of the reflection vector contributes this term.
      double s = a[k * kRows + j];
      for (u32 i = j + 1; i < kRows; i++) s += a[j * kRows + i] * a[k * kRows + i];
      s *= beta;
      a[k * kRows + j] -= s;
      for (u32 i = j + 1; i < kRows; i++) a[k * kRows + i] -= s * a[j * kRows + i];
    }
    t.beta[j] = float(beta);
  }
  for (u32 i = 0; i < kRows * kCols; i++) t.qr[i] = float(a[i]);
  return t;
}

constexpr SplineTables kTables11kHz = makeTables();

// The constant tables are only read through the associated records.
float* tableData(const float* p) { return const_cast<float*>(p); }

}  // namespace

const _SMOOTHERINFO Smoother9300Info11kHz = {kTables11kHz.spline, kRows, kCols, kTables11kHz.qr, kRows, kCols,
                                             kTables11kHz.beta,   1,     kCols};

BandPassSmootherTag* smtConstruct(_TOS* pTos, u32 M, const _SMOOTHERINFO* pInfo, float SegmentWidth,
                                  float Compression) {
  // For 21 bands and width 2.6: 20 / 2.6 + 0.5 = 8.19, so 8 ramps, and with constant and slope the
  // 10 columns of the basis.
  const s32 knots = truncToS32(0.5 + double(float(M - 1) / SegmentWidth));
  const u32 n = pInfo->SPLINEN;
  // The working matrices are laid out for the basis: the band and column counts must be
  // the basis' own.
  if (M != pInfo->SPLINEM || knots + 2 != s32(n) || pInfo->QRSPLINEM != M || pInfo->QRSPLINEN != n ||
      pInfo->BETAM * pInfo->BETAN != n)
    return nullptr;
  // Zeroed memory matters here: a record whose construction failed stays null and is caught by the
  // joint test below.
  auto* s = static_cast<BandPassSmootherTag*>(heap_Calloc(pTos->hHeap, 1, sizeof(BandPassSmootherTag)));
  if (!s) return nullptr;
  s->Compression = Compression;
  s->BaseSplineMtx = mtxConstruct(pTos);
  s->QrBaseSplineMtx = mtxConstruct(pTos);
  s->Beta = mtxConstruct(pTos);
  s->Spec = mtxConstruct(pTos);
  if (MTXTag* q = mtxConstruct(pTos)) s->QrSplineMtx = mtxInit(q, M, n, pTos);
  if (MTXTag* p = mtxConstruct(pTos)) s->Param = mtxInit(p, n, 1, pTos);
  if (INTMTXTag* r = imtxConstruct(pTos)) s->RetainedCols = imtxInit(r, 1, n, pTos);
  if (!s->BaseSplineMtx || !s->QrBaseSplineMtx || !s->Beta || !s->Spec || !s->QrSplineMtx || !s->Param ||
      !s->RetainedCols) {
    smtDestruct(s, pTos);
    return nullptr;
  }
  mtxAssociateAll(s->BaseSplineMtx, M, n, tableData(pInfo->aSpline));
  mtxAssociateAll(s->QrBaseSplineMtx, M, n, tableData(pInfo->aQRSpline));
  mtxAssociateAll(s->Beta, 1, n, tableData(pInfo->aBeta));
  // No data yet; Smoothing attaches the caller's vector on each call.
  mtxAssociateAll(s->Spec, M, 1, nullptr);
  mtxFillCopy(s->QrSplineMtx, s->QrBaseSplineMtx);
  return s;
}

void smtDestruct(BandPassSmootherTag* s, _TOS* pTos) {
  if (!s) return;
  mtxDestruct(s->BaseSplineMtx, pTos);
  mtxDestruct(s->QrBaseSplineMtx, pTos);
  mtxDestruct(s->QrSplineMtx, pTos);
  mtxDestruct(s->Beta, pTos);
  mtxDestruct(s->Spec, pTos);
  mtxDestruct(s->Param, pTos);
  imtxDestruct(s->RetainedCols, pTos);
  heap_Free(pTos->hHeap, s);
}

u32 Smoothing(BandPassSmootherTag* s, float* spec) {
  MTXTag* qr = s->QrSplineMtx;
  const MTXTag* base = s->QrBaseSplineMtx;
  const MTXTag* B = s->BaseSplineMtx;
  INTMTXTag* cols = s->RetainedCols;
  const u32 M = base->M;
  const u32 N = base->N;
  // A previous call may have deleted columns, so the shape and then the entries are taken afresh
  // from the fixed factor.
  qr->N = N;
  qr->MxN = base->MxN;
  mtxFillCopy(qr, base);

  mtxAssociateAll(s->Spec, M, 1, spec);
  mtxCompress(s->Spec, mtxMax(s->Spec) - s->Compression);
  u32 result = QrPreMult(qr, s->Beta, s->Spec) ? 1 : 0;

  cols->N = N;
  cols->MxN = N;
  for (u32 k = 0; k < N; k++) cols->Entries[k] = s32(k);

  float* p = s->Param->Entries;
  bool final = result != 0;
  // Each further pass has one ramp fewer, and constant and slope are not deleted, so with 10
  // columns there are at most 8 deletions and 9 solves.
  while (!final) {
    const u32 n = qr->N;
    final = true;
    // Back substitution on the triangular factor, with spec as the transformed right-hand side. It
    // stops at the first positive ramp from the end; the coefficients found so far are void then,
    // because the next pass solves again.
    for (u32 jj = n; jj-- > 0;) {
      float t = spec[jj];
      for (u32 k = jj + 1; k < n; k++) t -= qr->Entries[k * M + jj] * p[k];
      p[jj] = t / qr->Entries[jj * M + jj];
      // Constant and slope stay; a ramp bending the fit upwards goes.
      if (jj >= 2 && p[jj] > 0.0f) {
        // The spectrum goes in with the factor, since both must stay in the same rotated
        // coordinates for the next solve.
        if (QrDeleteCol(qr, s->Spec, jj)) {
          result = 1;
          break;
        }
        // Kept in step with the factor, so that cols still names the basis column behind each
        // coefficient.
        imtxDeleteCol(cols, jj);
        final = false;
        break;
      }
    }
    if (result) break;
  }

  // The sum uses the original basis, not the factor, and picks its columns through cols. After a
  // failure spec is not rebuilt and need not hold the input any more.
  if (!result) {
    const u32 n = qr->N;
    for (u32 r = 0; r < M; r++) {
      float sum = 0.0f;
      for (u32 k = 0; k < n; k++) sum += p[k] * B->Entries[u32(cols->Entries[k]) * M + r];
      spec[r] = sum;
    }
  }
  qr->N = N;
  qr->MxN = base->MxN;
  cols->N = N;
  cols->MxN = N;
  return result;
}
