// Regression combiner and stacker blocks. The combiner turns cepstral frames (E, c0, c1 ..
// c12) into feature vectors of the statics c1 .. c12, their five-frame regression (delta)
// and the difference of deltas, with delta and delta-delta of the energy; it keeps a ring of
// 8 frames and answers with a lag of 3, with zeros where the utterance's edges leave a
// regression undefined. The stacker concatenates its enabled inputs into one vector.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

constexpr u32 COMBINER_RING = 8;

struct _COMBINER {
  _BLOCK BaseBlock;
  u32 FrameCounter;  // frames of the utterance received; during the drain, the frames left + 3
  u16 Frame;         // ring entry of the next frame
  u16 DimInVector;   // cepstra used per frame
  u16 DimOutVector;  // ring entry: E, dE, ddE, statics, deltas, delta-deltas
  float* VectBufPtrs[COMBINER_RING];
  float* VectBuf;
  u8 Flushing;  // 1: flush ordered, input still arriving; 2: draining the ring
};

struct _STACKER {
  _BLOCK BaseBlock;
  float** pIn;  // not used
  u16 NbrOfInputs;
  u16* InputDimensions;    // bytes per input
  u8* EnableStackerInput;  // one flag per input
};

enum : u8 {
  COMBINER_NEW_UTTERANCE = 1,
  COMBINER_FLUSH = 2,
};

enum : u8 {
  DISABLE_STACKER_INPUT_0 = 100,
  DISABLE_STACKER_INPUT_1 = 101,
  ENABLE_STACKER_INPUT_0 = 150,
  ENABLE_STACKER_INPUT_1 = 151,
};

constexpr u16 ERR_TOO_MANY_STACKER_INPUTS = 200;

_BLOCK* ConstructCombiner(_TOS* pTos, u8 BlockID);
u8 CombinerInit(_BLOCK* pBlock);
void CombinerProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 CombinerControl(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam, TOSPARAM DParam);

_BLOCK* ConstructStacker(_TOS* pTos, u8 BlockID);
u8 InitStacker(_BLOCK* pBlock);
void ProcessStacker(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlStacker(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
