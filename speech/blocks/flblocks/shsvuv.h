// Subharmonic summation and voicing block: from the amplitude spectrum of a pitch window,
// a summation spectrum on a log-frequency axis (each point sums the weighted spectrum at
// its harmonics) and a voiced/unvoiced byte from its maximum against the signal peak.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _SHS_VUV {
  _BLOCK BaseBlock;
  u16 FFTsize;
  u16 ActualSampleFrequency;
  u16 MinimumPitch;  // Hz at point 0
  u16 PointsPerOctave;
  u8 NumberOfOctaves;
  u8 NumberOfSubHarmonics;
  float SubHarmFact;  // weight factor per harmonic
  u32 VUVThreshold;
  u16 NbrOfPoints;
  // Work arrays of FFTsize / 2 + 1 floats (the input's bins).
  float* pPeakEnhancedSpectrum;
  float* pSmoothedSpectrum;
  float* pSplineCoeff;        // first derivatives of the spline
  float** ppSpline2Pointers;  // differences, pivots, elimination factors, right-hand
                              // sides, eliminated right-hand sides
  // Arrays of NbrOfPoints floats.
  float* pLogSpectrum;
  float* pPerceptionFilteredSpectrum;
  float* pFreqWindow;  // constant after Init
  s32* pShiftArray;    // log-axis offsets of the harmonics, constant after Init
  // Where each log-axis point falls on the spectrum (constant after Init): the bin below
  // it (SHS_NO_BIN at or above half the FFT size, where the point is 0) and the fraction.
  u16* pLogBin;
  float* pLogFrac;
};

constexpr u16 SHS_NO_BIN = 0xFFFF;

constexpr u8 SHS_SPLINE_ARRAYS = 5;

_BLOCK* ConstructSHS_VUV(_TOS* pTos, u8 BlockID);
u8 InitSHS_VUV(_BLOCK* pBlock);
void ProcessSHS_VUV(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlSHS_VUV(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// Natural cubic spline through S[0..n] at unit spacing: its first derivatives into k
// (work: the five arrays of n + 1 floats in pWork).
void spline2(const float* S, u32 n, float* k, float* const* pWork);
// The same in two steps: the pivots and elimination factors depend on n only (pWork[1] and
// pWork[2]), so a caller with a fixed n makes them once and then solves for each S.
void spline2Pivots(u32 n, float* const* pWork);
void spline2Solve(const float* S, u32 n, float* k, float* const* pWork);
// The spline's value at x, 0 <= x < n; interpolateAt takes x as its bin i and fraction t.
float interpolate(const float* S, const float* k, float x);
inline float interpolateAt(const float* S, const float* k, u32 i, float t) {
  const float s = 1.0f - t;
  const float D = S[i + 1] - S[i];
  return t * S[i + 1] + s * S[i] + t * s * (s * (k[i] - D) - t * (k[i + 1] - D));
}
