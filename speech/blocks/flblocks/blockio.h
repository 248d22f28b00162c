// Small helpers the front-end blocks share: output slots that may have lost their queue,
// kit-heap arrays, and float-to-integer conversions that stay defined for any input.
#pragma once

#include "common/types.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"

// A new element on output slot Slot, or NULL when the slot has no queue or the queue
// refuses the write.
inline void* blockOutElem(_BLOCK* pBlock, u32 Slot) {
  _QUEUE* q = pBlock->OutputQueues[Slot].pQ;
  return q ? qEnQueueOne(q) : nullptr;
}

// Appends one record to output slot Slot; nothing when the slot has no queue.
inline void blockOut(_BLOCK* pBlock, u32 Slot, const void* pData) {
  _QUEUE* q = pBlock->OutputQueues[Slot].pQ;
  if (q) qEnQueue(q, pData, 1);
}

// Zeroed array of Count floats from the runtime's kit heap.
inline float* blockCallocFloats(_BLOCK* pBlock, u32 Count) {
  return static_cast<float*>(heap_Calloc(pBlock->Object.pTos->hHeap, Count, sizeof(float)));
}

inline void blockFree(_BLOCK* pBlock, void* p) {
  if (p) heap_Free(pBlock->Object.pTos->hHeap, p);
}

// Frees an array of the block and forgets it, so a later free or rebuild finds nothing.
template <class T>
inline void blockRelease(_BLOCK* pBlock, T*& p) {
  blockFree(pBlock, p);
  p = nullptr;
}

// Truncation toward zero, saturated to the s32 range (NaN gives 0).
inline s32 truncToS32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<s32>(v);
}
