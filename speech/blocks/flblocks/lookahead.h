// Look-ahead block: turns the detector's frame types into one speech/silence byte per
// frame that also sees a few frames ahead (the output lags the input by LookAhead frames).
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _LOOKAHEAD {
  _BLOCK BaseBlock;
  u8 Flushing;
  u32 LookAhead;  // output lag in frames
  u32 Span;       // summing window in frames
  float Threshold;
  float* pBegin;  // ring of the last Span frame types
  float* pWrite;
  float* pEnd;
  float Sum;
  u32 NbrFrames;  // frames held back (0 .. LookAhead)
};

enum : u8 { LOOKAHEAD_FLUSH = 1 };

_BLOCK* ConstructLookAhead(_TOS* pTos, u8 BlockID);
u8 InitLookAhead(_BLOCK* pBlock);
void ProcessLookAhead(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlLookAhead(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
