// Undersampler block: sums groups of consecutive 16-bit samples of each frame into 32-bit
// values, the low-rate signal the pitch analysis works on (no scaling, no filtering).
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _UNDERSAMPLER {
  _BLOCK BaseBlock;
  u16 InputFrameSampleLength;  // samples per input frame
  u8 DownSampleRate;           // samples summed into one output value
};

constexpr u16 UNDERSAMPLER_FRAMELENGTH_ERROR = 100;

_BLOCK* ConstructUndersampler(_TOS* pTos, u8 BlockID);
u8 InitUndersampler(_BLOCK* pBlock);
void ProcessUndersampler(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlUndersampler(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
