// Stationarity block: frame weights from the second detector's frame types, delayed by
// MaxDelay frames and cut to a tenth where the energy around the frame varies.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _STATIONARITY {
  _BLOCK BaseBlock;
  u32 Flushing;
  u32 Delay;     // frames received and not yet answered
  u32 MaxDelay;  // output lag in frames
  float StationarityThreshold;
  float* pBeginStationarityBuf;  // 2 x MaxDelay + 1 frame energies
  float* pEndStationarityBuf;
  float* pWriteStationarityBuf;
  float* pBeginVadDelayBuf;  // MaxDelay frame types
  float* pEndVadDelayBuf;
  float* pWriteVadDelayBuf;
};

enum : u8 { STATIONARITY_FLUSH = 1 };

_BLOCK* ConstructStationarity(_TOS* pTos, u8 BlockID);
u8 InitStationarity(_BLOCK* pBlock);
void ProcessStationarity(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlStationarity(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
