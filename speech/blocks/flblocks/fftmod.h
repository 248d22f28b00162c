// Spectrum block (FFTMod): real transform of each analysis window into a power spectrum,
// the band log energy and the held signal level (energy path), or an amplitude spectrum
// (pitch path, zero-padded).
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _FFTMOD {
  _BLOCK BaseBlock;
  u32 WindowLength;
  u32 fftN;
  u32 Nlow;  // first and last bin of the band energy
  u32 Nhigh;
  float EnergyFloor;
  u8 ZeroPadding;
  u32 NbrZeroPadBytes;
  float* pFFTIn;    // work buffer, only with zero padding
  s16 SignalLevel;  // hundredths of a dB, peak-held with decay
  u8 LogECalc;      // 1: energy and power spectrum; 0: amplitude spectrum
};

enum : u8 {
  // CParam points at an s16* that receives the address of SignalLevel.
  FFTMOD_GET_PSIGNALLEVEL = 1,
};

_BLOCK* ConstructFFTMod(_TOS* pTos, u8 BlockID);
u8 InitFFTMod(_BLOCK* pBlock);
void ProcessFFTMod(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlFFTMod(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// Power spectrum P[0..fftN/2] of a realfft output r; returns EnergyFloor plus the sum of
// P[Nlow..Nhigh]. pOutput may be NULL (energy only).
float fftPowerSpectrum(const float* r, u32 fftN, u32 Nlow, u32 Nhigh, float EnergyFloor, float* pOutput);
// Amplitude spectrum A[0..fftN/2] of a realfft output r.
void fftAmplitudeSpectrum(const float* r, u32 fftN, float* pOutput);
// The held level after a frame of log energy LogE.
s16 fftNextSignalLevel(s16 Held, float LogE);
