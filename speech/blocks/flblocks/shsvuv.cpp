// Subharmonic summation and voicing block.
#include "speech/blocks/flblocks/shsvuv.h"

#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/blocks/flblocks/simd4.h"
#include "speech/blocks/flblocks/vad.h"

namespace {

// Turns an amplitude spectrum into a pitch-candidate spectrum on a logarithmic frequency axis,
// plus one voicing byte. Process keeps the spectrum around its peaks, smooths it, fits a spline,
// resamples that at the log points with a low-frequency weighting, and adds to each point the
// values at its harmonics. On a log axis a harmonic lies at a fixed offset, so the summation needs
// only a table of shifts. Init computes everything that depends on the configuration alone:
// weighting, shifts, bin positions and spline pivots. The frame path reads these tables and must
// leave them unchanged, while the other work arrays are rewritten for each frame.
constexpr float kPi = 3.14159265358979f;

// Keeps only the neighbourhoods of the local maxima (ties count) from the first bin that
// can hold a pitch on: two bins either side of each.
void PeakEnhancement(const _SHS_VUV* s, const float* A, float* E) {
  const u32 n = s->FFTsize / 2;
  std::memset(E, 0, (n + 1) * sizeof(float));
  // The bin is truncated, so the search may start slightly below the minimum pitch: 50 Hz over
  // 2200 / 128 = 17.19 Hz per bin is 2.9, which gives bin 2.
  u32 skip = u32(truncToS32(float(s->MinimumPitch) / (float(s->ActualSampleFrequency) / float(s->FFTsize))));
  // The neighbourhood reaches two bins below the maximum.
  if (skip < 2) skip = 2;
  for (u32 i = skip; i < n; i++) {
    if (A[i] >= A[i - 1] && A[i] >= A[i + 1]) {
      // Values are copied from A, not added, so overlapping neighbourhoods of close peaks do no
      // harm.
      for (u32 j = i - 2; j <= i + 1; j++) E[j] = A[j];
      // For the last maximum, i = n - 1, bin i + 2 would lie past the end of both arrays.
      if (i != n - 1) E[i + 2] = A[i + 2];
    }
  }
}

// Weights 1/4, 1/2, 1/4 over neighbouring bins. The top bin takes the same formula with bin n - 1
// mirrored to n + 1, which reduces to half the sum of the last two; bin 0 is forced to zero.
void SpectrumSmoothing(u32 n, const float* E, float* S) {
  S[0] = 0.0f;
  for (u32 i = 1; i < n; i++) S[i] = float(0.25 * double(E[i - 1] + 2.0f * E[i] + E[i + 1]));
  S[n] = float(0.5 * double(E[n - 1] + E[n]));
}

// Where each point of the log axis falls on the spectrum's bins (made once at Init).
void LogAxis(_SHS_VUV* s) {
  const float step = powf(2.0f, float(1.0 / double(s->PointsPerOctave)));
  const float perHz = float(s->FFTsize) / float(s->ActualSampleFrequency);
  const float limit = float(s->FFTsize) * 0.5f;
  float freq = float(s->MinimumPitch);
  u32 j = 0;
  for (u32 oct = 0; oct < s->NumberOfOctaves; oct++) {
    for (u32 p = 0; p < s->PointsPerOctave; p++, j++) {
      const float x = freq * perHz;
      // The strict comparison keeps i at n - 1 or below, so the interpolation can read bin i + 1.
      // With the defaults five octaves from 50 Hz pass the 1100 Hz limit, and the points from
      // about 223 of 250 on get no bin. A real bin is below 32768 and cannot be mistaken for
      // SHS_NO_BIN.
      const u32 i = x < limit ? u32(x) : SHS_NO_BIN;
      s->pLogBin[j] = u16(i);
      s->pLogFrac[j] = i == SHS_NO_BIN ? 0.0f : x - float(i);
      freq *= step;
    }
  }
}

// The smoothed spectrum on the log axis, weighted by the perception window.
void Lin_2_Log_and_PerceptionFiltering(const _SHS_VUV* s, const float* S, const float* k, float* L, float* P) {
  for (u32 j = 0; j < s->NbrOfPoints; j++) {
    const u16 i = s->pLogBin[j];
    L[j] = i == SHS_NO_BIN ? 0.0f : interpolateAt(S, k, i, s->pLogFrac[j]);
    // The spline can swing below zero between bins; such points count as empty and do not subtract
    // from the harmonic sums.
    P[j] = L[j] > 0.0f ? L[j] * s->pFreqWindow[j] : 0.0f;
  }
}

// Compares the largest summation value, relative to the signal peak, with the threshold; equality
// counts as voiced.
u8 VUVDetermination(const _SHS_VUV* s, const float* H, float SignalPeak) {
  float m = H[0];
  for (u32 j = 1; j < s->NbrOfPoints; j++)
    if (H[j] > m) m = H[j];
  const float ratio = m / SignalPeak;
  return ratio >= float(s->VUVThreshold) ? 1 : 0;  // NaN compares false
}

// Each point sums the weighted points at its harmonics' offsets, in harmonic order, as long as
// they lie on the axis (the offsets increase, so a point's terms stop at the first that
// does not). Harmonic by harmonic over the points that still have terms, four at once: each
// point takes the same sums in the same order.
void SubHarmonicSummation_and_VUVDetermination(const _SHS_VUV* s, const float* P, float* H, float SignalPeak,
                                               u8* pVoiced) {
  const u32 n = s->NbrOfPoints;
  // The fundamental enters with weight 1. P remains the source for all harmonics, so H must be a
  // different array, or later terms would add sums already formed.
  std::memcpy(H, P, n * sizeof(float));
  // The second harmonic gets the factor itself and each further one another power of it: 0.84,
  // 0.7056, 0.5927 and so on by default.
  float w = s->SubHarmFact;
  u32 reach = 0;  // the largest offset so far
  for (u32 h = 0; h < s->NumberOfSubHarmonics; h++) {
    const u32 off = u32(s->pShiftArray[h]);
    if (off > reach) reach = off;
    if (reach >= n) break;
    // Points from here up have lost this harmonic beyond the end of the axis. With 250 points and
    // offset 200 only the first 50 still take a term.
    const u32 points = n - reach;
    const F32x4 w4 = splat4(w);
    u32 j = 0;
    for (; j + 4 <= points; j += 4) store4(H + j, load4<F32x4>(H + j) + w4 * load4<F32x4>(P + j + off));
    for (; j < points; j++) H[j] += w * P[j + off];
    w *= s->SubHarmFact;
  }
  *pVoiced = VUVDetermination(s, H, SignalPeak);
}

// Builds an arctangent step over the log axis, with 0.5 at 65 Hz. For 50 Hz and 50 points per
// octave that is at o = 18.9; point 0 gets about 0.23 and a point one octave above 65 Hz about
// 0.90.
void CreateFreqWindow(_SHS_VUV* s) {
  const float ppo = float(s->PointsPerOctave);
  const float o = ppo * logf(65.0f / float(s->MinimumPitch)) / logf(2.0f);
  for (u32 i = 0; i < s->NbrOfPoints; i++) {
    const float w = 0.5f + atanf(3.0f * (float(i) - o) / ppo) / kPi;
    s->pFreqWindow[i] = w < 0.0f ? 0.0f : w;
  }
}

// Entry h belongs to harmonic h + 2, as the fundamental needs no shift. At 50 points per octave
// the offsets begin 50, 79, 100, being 50 log2(2), log2(3) and log2(4) rounded. They grow with h,
// and the summation's early exit relies on that.
void CreateShiftArr(_SHS_VUV* s) {
  for (u32 h = 0; h < s->NumberOfSubHarmonics; h++)
    s->pShiftArray[h] = truncToS32(0.5f + float(s->PointsPerOctave) * logf(float(h + 2)) / logf(2.0f));
}

void freeArrays(_SHS_VUV* s) {
  _BLOCK* b = &s->BaseBlock;
  blockRelease(b, s->pPeakEnhancedSpectrum);
  blockRelease(b, s->pSmoothedSpectrum);
  blockRelease(b, s->pSplineCoeff);
  if (s->ppSpline2Pointers)
    for (u32 i = 0; i < SHS_SPLINE_ARRAYS; i++) blockFree(b, s->ppSpline2Pointers[i]);
  blockRelease(b, s->ppSpline2Pointers);
  blockRelease(b, s->pLogSpectrum);
  blockRelease(b, s->pPerceptionFilteredSpectrum);
  blockRelease(b, s->pFreqWindow);
  blockRelease(b, s->pShiftArray);
  blockRelease(b, s->pLogBin);
  blockRelease(b, s->pLogFrac);
}

}  // namespace

// Eliminates the tridiagonal system with diagonal 2, 4, ..., 4, 2 and ones beside it. The pivots
// start 2, 3.5, 3.714 and the factors 0.5, 0.2857; b[0] is not used. Needs n of at least 1.
void spline2Pivots(u32 n, float* const* pWork) {
  float* a = pWork[1];
  float* b = pWork[2];
  a[0] = 2.0f;
  for (u32 i = 1; i < n; i++) {
    b[i] = float(1.0 / double(a[i - 1]));
    a[i] = 4.0f - b[i];
  }
  b[n] = float(1.0 / double(a[n - 1]));
  a[n] = 2.0f - b[n];
}

// Forward elimination of the right-hand sides, then back substitution. Only work arrays 0, 3 and 4
// are written, so the pivots serve any number of calls. For S = {0, 1} and n = 1: f = {3, 3}, g =
// {3, 1.5}, and both slopes come out as 1, a straight line.
void spline2Solve(const float* S, u32 n, float* k, float* const* pWork) {
  float* d = pWork[0];
  const float* a = pWork[1];
  const float* b = pWork[2];
  float* f = pWork[3];
  float* g = pWork[4];
  for (u32 i = 1; i <= n; i++) d[i] = S[i] - S[i - 1];
  f[0] = 3.0f * d[1];
  for (u32 i = 1; i < n; i++) f[i] = 3.0f * (d[i] + d[i + 1]);
  f[n] = 3.0f * d[n];
  g[0] = f[0];
  for (u32 i = 1; i <= n; i++) g[i] = f[i] - b[i] * g[i - 1];
  k[n] = g[n] / a[n];
  // The test happens before the decrement, so the unsigned index runs from n - 1 down to 0 and
  // stops there.
  for (u32 i = n; i-- > 0;) k[i] = (g[i] - k[i + 1]) / a[i];
}

void spline2(const float* S, u32 n, float* k, float* const* pWork) {
  spline2Pivots(n, pWork);
  spline2Solve(S, n, k, pWork);
}

float interpolate(const float* S, const float* k, float x) {
  const u32 i = u32(x);
  return interpolateAt(S, k, i, x - float(i));
}

_BLOCK* ConstructSHS_VUV(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 2, 2, ProcessSHS_VUV, InitSHS_VUV, ControlSHS_VUV, sizeof(_SHS_VUV));
}

u8 InitSHS_VUV(_BLOCK* pBlock) {
  _SHS_VUV* s = reinterpret_cast<_SHS_VUV*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  const u16 qSize = u16(_tosGetProfileU32(o, 1, "FFT_QSIZE", 65));
  // The queue holds the bins from zero to half the transform size inclusive: 65 bins mean a size
  // of 128.
  s->FFTsize = u16((qSize - 1) * 2);
  s->ActualSampleFrequency = u16(_tosGetProfileU32(o, 2, "ACTUAL_SAMPLE_FREQUENCY", 2200));
  s->MinimumPitch = u16(_tosGetProfileU32(o, 3, "MINIMUM_PITCH", 50));
  s->PointsPerOctave = u16(_tosGetProfileU32(o, 4, "PTS_PER_OCTAVE", 50));
  s->NumberOfOctaves = u8(_tosGetProfileU32(o, 5, "NBR_OF_OCTAVES", 5));
  s->NumberOfSubHarmonics = u8(_tosGetProfileU32(o, 6, "NBR_OF_SUBHARMONICS", 15));
  s->SubHarmFact = _tosGetProfileFloat(o, 7, "SUB_HARM_FACT", 0.84f);
  s->VUVThreshold = _tosGetProfileU32(o, 8, "VUVTHRESHOLD", 5000);
  s->NbrOfPoints = u16(s->NumberOfOctaves * s->PointsPerOctave);

  pBlock->InputQueues[0].Size = sizeof(_VADLEVELS);
  pBlock->InputQueues[1].Size = u16(4 * qSize);
  pBlock->OutputQueues[0].Size = u16(4 * s->NbrOfPoints);
  pBlock->OutputQueues[1].Size = 1;

  const u32 q = s->FFTsize / 2 + 1u;
  const u32 pts = s->NbrOfPoints;
  void* h = o->pTos->hHeap;
  s->pPeakEnhancedSpectrum = blockCallocFloats(pBlock, q);
  s->pSmoothedSpectrum = blockCallocFloats(pBlock, q);
  s->pSplineCoeff = blockCallocFloats(pBlock, q);
  s->ppSpline2Pointers = static_cast<float**>(heap_Calloc(h, SHS_SPLINE_ARRAYS, sizeof(float*)));
  bool ok = s->pPeakEnhancedSpectrum && s->pSmoothedSpectrum && s->pSplineCoeff && s->ppSpline2Pointers;
  // Stops at the first failure, and does not touch the table when that itself could not be
  // allocated.
  for (u32 i = 0; ok && i < SHS_SPLINE_ARRAYS; i++)
    ok = (s->ppSpline2Pointers[i] = blockCallocFloats(pBlock, q)) != nullptr;
  s->pLogSpectrum = blockCallocFloats(pBlock, pts);
  s->pPerceptionFilteredSpectrum = blockCallocFloats(pBlock, pts);
  s->pFreqWindow = blockCallocFloats(pBlock, pts);
  s->pShiftArray = static_cast<s32*>(heap_Calloc(h, s->NumberOfSubHarmonics, sizeof(s32)));
  s->pLogBin = static_cast<u16*>(heap_Calloc(h, pts, sizeof(u16)));
  s->pLogFrac = blockCallocFloats(pBlock, pts);
  // With no subharmonics configured a null shift array is accepted, since the loops over it then
  // do not run.
  ok = ok && s->pLogSpectrum && s->pPerceptionFilteredSpectrum && s->pFreqWindow && s->pLogBin && s->pLogFrac &&
       (s->pShiftArray || s->NumberOfSubHarmonics == 0);
  if (!ok) {
    freeArrays(s);
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  CreateFreqWindow(s);
  CreateShiftArr(s);
  LogAxis(s);
  // The spline length is fixed from here on, so Process calls only the solving half and finds the
  // pivots in work arrays 1 and 2.
  spline2Pivots(s->FFTsize / 2, s->ppSpline2Pointers);
  return 0;
}

void ProcessSHS_VUV(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _SHS_VUV* s = reinterpret_cast<_SHS_VUV*>(pBlock);
  const _VADLEVELS* levels = static_cast<const _VADLEVELS*>(pInputs[0]);
  const float* A = static_cast<const float*>(pInputs[1]);
  // Both inputs are needed: the spectrum, and the levels for the voicing ratio. Without either the
  // frame yields no output.
  if (!levels || !A) return;
  const u32 n = s->FFTsize / 2;
  PeakEnhancement(s, A, s->pPeakEnhancedSpectrum);
  SpectrumSmoothing(n, s->pPeakEnhancedSpectrum, s->pSmoothedSpectrum);
  spline2Solve(s->pSmoothedSpectrum, n, s->pSplineCoeff, s->ppSpline2Pointers);
  Lin_2_Log_and_PerceptionFiltering(s, s->pSmoothedSpectrum, s->pSplineCoeff, s->pLogSpectrum,
                                    s->pPerceptionFilteredSpectrum);
  // Without a queue for the summation the voicing byte still needs it: the resampled
  // spectrum, no longer used, holds it then.
  float* H = static_cast<float*>(blockOutElem(pBlock, 0));
  if (!H) H = s->pLogSpectrum;
  u8 voiced = 0;
  SubHarmonicSummation_and_VUVDetermination(s, s->pPerceptionFilteredSpectrum, H, levels->SignalPeak, &voiced);
  blockOut(pBlock, 1, &voiced);
}

u8 ControlSHS_VUV(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  if (ControlId != CTRL_DESTRUCT) return 0;
  freeArrays(reinterpret_cast<_SHS_VUV*>(pBlock));
  tosBaseBlockDestruct(pBlock);
  return 1;
}
