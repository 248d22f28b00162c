// Spectral subtraction block (SpecSub): cleans the mel band powers of one gender branch
// from additive noise. A per-band noise estimate follows the frames the voice activity
// path marks as silence (a few frames late), a decision-directed a priori SNR drives a
// floored Wiener-type gain, and a smoothed likelihood ratio of speech against noise goes
// out with the cleaned log amplitudes, the cleaned energy and the log noise spectrum.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _SPECSUB {
  _BLOCK BaseBlock;
  u16 DelayCtr;          // consecutive silence frames, up to Delay + 1
  u16 NoiseUpdateCtr;    // noise updates so far, up to NoiseWindow; 0: no estimate
  float* pNoiseSpec;     // N, noise power per band
  float* pLogNoiseSpec;  // 0.5 ln N
  float* pSnrPrio;       // a priori SNR plus one
  float* pSnrPost;       // a posteriori SNR
  float* pFifoBufStart;  // ring of Delay + 1 input frames
  float* pFifoBufEnd;
  float* pFifoBufWr;  // where the next frame goes
  float* pFifoBufRd;  // unused; keeps its slot in the session data
  u16 Delay;
  float* Gain;  // power gain of the last frame
  u32 NbOutputBins;
  u16 FirstBandEnergy;  // first band (0-based) of the output energy
  float LambdaSnr;
  float NoiseWindow;
  float SnrWindow;
  float OverEstimate;
  float GainFloor;
  u32 Nbr_LR_Bands;
  u32* LR_FreqBoundary;  // per band group, its end (exclusive)
  float LR_term;
  float LR_factor;
  float LR;
  float InfTest_CritValue;  // largest exponent: LR can never overflow
  float LR_a00;
  float LR_a01;
  float LR_a10;
  float LR_a11;
};

enum : u8 {
  // CParam the session buffer's base (or NULL), DParam a u32* running byte offset.
  SPECSUB_GET_SESSION = 1,
  SPECSUB_PUT_SESSION = 2,
  SPECSUB_START_SIL_QUEUE = 3,
  SPECSUB_STOP_SIL_QUEUE = 4,
};

constexpr u16 ERR_SPECSUB_ALLOC = 102;
constexpr u16 ERR_TOO_MANY_LR_FREQBOUNDARIES = 103;

_BLOCK* ConstructSpecSub(_TOS* pTos, u8 BlockID);
u8 InitSpecSub(_BLOCK* pBlock);
void ProcessSpecSub(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlSpecSub(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);

// One frame: FrameType 0 is silence. pOutSpec and pEnergyOut may be NULL.
void SpectralSubtraction(_SPECSUB* This, u8 FrameType, const float* pInSpec, float* pOutSpec, float* pEnergyOut);
void ResetSpecSub(_SPECSUB* This);
// Bytes of the block's session record.
u32 SpecSubSessionSize(const _SPECSUB* This);
