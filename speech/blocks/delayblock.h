// Delay block: a fixed-size frame FIFO that hands on each frame a configured number of
// frames after it came in; a flush releases the frames still held.
#pragma once

#include "common/types.h"
#include "speech/tos/tos.h"

struct _DELAYBLOCK {
  _BLOCK BaseBlock;
  u32 TotalBufferSize;  // BufferLength x BufferSize bytes
  u16 BufferLength;     // frames held (the delay)
  u16 BufferSize;       // bytes per frame
  u8* pBufferBegin;     // ring of BufferLength frames
  u8* pBufferRead;
  u8* pBufferWrite;
  u8* pBufferEnd;
  u8 FirstFramesFlag;      // 1 while the ring fills after a reset
  u16 FirstFramesCounter;  // frames held, at most BufferLength
  u8 FlushFlag;
  u16 NbrOfFramesStillToFlush;
};

enum : u8 {
  UNDERSAMPLER_DELAYBLOCK_NEW_UTTERANCE = 100,
  UNDERSAMPLER_DELAYBLOCK_FLUSH = 101,
};

_BLOCK* ConstructDelayBlock(_TOS* pTos, u8 BlockID);
u8 InitDelayBlock(_BLOCK* pBlock);
void ProcessDelayBlock(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlDelayBlock(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam);
