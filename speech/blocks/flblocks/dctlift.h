// Cepstrum block (DCTLift): sine-liftered cosine transform of each normalised log
// spectrum; the frame energy passes through in front of the coefficients.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _DCTLIFT {
  _BLOCK BaseBlock;
  u32 nCep;             // coefficients out (13)
  u32 nLogPower;        // bands in (21)
  u32 FirstBand;        // first band used
  float* pTransformer;  // nCep rows of nLogPower - FirstBand liftered cosines (groups of four rows interleaved)
  float Scale;          // 2 / (nLogPower - FirstBand)
};

_BLOCK* ConstructDCTLift(_TOS* pTos, u8 BlockID);
u8 InitDCTLift(_BLOCK* pBlock);
void ProcessDCTLift(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlDCTLift(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
