// Delay block.
#include "speech/blocks/delayblock.h"

#include <cstring>

#include "speech/blocks/flblocks/blockio.h"

namespace {

// Delays frames through a ring: ProcessDelayBlock stores each incoming frame and, once the ring is
// full, first puts out the oldest. A flush control only records how many frames are held; later
// calls without input then release them one at a time. Both pointers move by whole frames and wrap
// at pBufferEnd.
u8* advance(const _DELAYBLOCK* d, u8* p) {
  p += d->BufferSize;
  return p == d->pBufferEnd ? d->pBufferBegin : p;
}

void DelayBlockReset(_DELAYBLOCK* d) {
  d->pBufferRead = d->pBufferWrite = d->pBufferBegin;
  // A delay of 0 frames has nothing to fill: frames pass straight through.
  d->FirstFramesFlag = d->BufferLength > 0 ? 1 : 0;
  d->FirstFramesCounter = 0;
  d->FlushFlag = 0;
  d->NbrOfFramesStillToFlush = 0;
}

// Releases the oldest held frame.
void releaseOne(_DELAYBLOCK* d) {
  blockOut(&d->BaseBlock, 0, d->pBufferRead);
  d->pBufferRead = advance(d, d->pBufferRead);
}

void FlushDelayBlock(_DELAYBLOCK* d) {
  if (d->NbrOfFramesStillToFlush > 0) {
    releaseOne(d);
    d->NbrOfFramesStillToFlush--;
  }
  // Also ends a flush that was asked for while nothing was held.
  if (d->NbrOfFramesStillToFlush == 0) d->FlushFlag = 0;
}

}  // namespace

_BLOCK* ConstructDelayBlock(_TOS* pTos, u8 BlockID) {
  return tosBaseBlockConstruct(pTos, BlockID, 1, 1, ProcessDelayBlock, InitDelayBlock, ControlDelayBlock,
                               sizeof(_DELAYBLOCK));
}

u8 InitDelayBlock(_BLOCK* pBlock) {
  _DELAYBLOCK* d = reinterpret_cast<_DELAYBLOCK*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  d->BufferLength = u16(_tosGetProfileU32(o, 1, "BUFFER_LENGTH", 1));
  d->BufferSize = u16(_tosGetProfileU32(o, 2, "BUFFER_SIZE", 4));
  d->TotalBufferSize = u32(d->BufferLength) * d->BufferSize;
  d->pBufferBegin = static_cast<u8*>(heap_Calloc(o->pTos->hHeap, 1, d->TotalBufferSize));
  // A null buffer is an error only if bytes were asked for; a delay of 0 frames needs none.
  if (!d->pBufferBegin && d->TotalBufferSize != 0) {
    _tosErrorLog(o, ERR_ALLOC, "ERR_ALLOC");
    return 1;
  }
  d->pBufferEnd = d->pBufferBegin + d->TotalBufferSize;
  pBlock->InputQueues[0].Size = d->BufferSize;
  pBlock->OutputQueues[0].Size = d->BufferSize;
  DelayBlockReset(d);
  return 0;
}

void ProcessDelayBlock(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _DELAYBLOCK* d = reinterpret_cast<_DELAYBLOCK*>(pBlock);
  const void* x = pInputs[0];
  if (!x) {
    if (d->FlushFlag) FlushDelayBlock(d);
    return;
  }
  if (d->BufferLength == 0) {
    blockOut(pBlock, 0, x);
    return;
  }
  // In a full ring the oldest frame lies in the slot about to be written, so it must go out before
  // the copy.
  if (!d->FirstFramesFlag) releaseOne(d);
  std::memcpy(d->pBufferWrite, x, d->BufferSize);
  d->pBufferWrite = advance(d, d->pBufferWrite);
  // With a length of 3, frames 1 to 3 only fill the ring and frame 4 releases frame 1.
  if (d->FirstFramesFlag && ++d->FirstFramesCounter == d->BufferLength) d->FirstFramesFlag = 0;
}

u8 ControlDelayBlock(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  _DELAYBLOCK* d = reinterpret_cast<_DELAYBLOCK*>(pBlock);
  switch (ControlId) {
    case UNDERSAMPLER_DELAYBLOCK_NEW_UTTERANCE: DelayBlockReset(d); return 1;
    case UNDERSAMPLER_DELAYBLOCK_FLUSH:
      d->FlushFlag = 1;
      // The counter stops at BufferLength, so it gives the frames held both during and after
      // filling.
      d->NbrOfFramesStillToFlush = d->FirstFramesCounter;
      return 1;
    case CTRL_DESTRUCT:
      blockFree(pBlock, d->pBufferBegin);
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
