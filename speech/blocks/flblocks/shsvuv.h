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
    u16 MinimumPitch;       // Hz at point 0
    u16 PointsPerOctave;
    u8 NumberOfOctaves;
    u8 NumberOfSubHarmonics;
    float SubHarmFact;      // weight factor per harmonic
    u32 VUVThreshold;
    u16 NbrOfPoints;
    // Work arrays of FFTsize / 2 + 1 floats (the input's bins).
    float* pPeakEnhancedSpectrum;
    float* pSmoothedSpectrum;
    float* pSplineCoeff;      // first derivatives of the spline
    float** ppSpline2Pointers;  // differences, pivots, elimination factors, right-hand
                                // sides, eliminated right-hand sides
    // Arrays of NbrOfPoints floats.
    float* pLogSpectrum;
    float* pPerceptionFilteredSpectrum;
    float* pFreqWindow;       // constant after Init
    s32* pShiftArray;         // log-axis offsets of the harmonics, constant after Init
};

constexpr u8 SHS_SPLINE_ARRAYS = 5;

_BLOCK* ConstructSHS_VUV(_TOS* pTos, u8 BlockID);
u8 InitSHS_VUV(_BLOCK* pBlock);
void ProcessSHS_VUV(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlSHS_VUV(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// Natural cubic spline through S[0..n] at unit spacing: its first derivatives into k
// (work: the five arrays of n + 1 floats in pWork).
void spline2(const float* S, u32 n, float* k, float* const* pWork);
// The spline's value at x, 0 <= x < n.
float interpolate(const float* S, const float* k, float x);
