// Host set-up shared by the speech benchmarks: a host at power-on with one platform heap
// over the arena made current, and the speech kit's heap opened on it.
#pragma once

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/heapspi/heapspi.h"

// Returns the kit heap handle. heapBytes 0 gives the heap the whole arena.
inline void* benchOpenSpeechHeap(u32 heapBytes = 0) {
  hostReset();
  OSInit();
  u8* lo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 4));
  u8* hi = heapBytes ? lo + heapBytes : static_cast<u8*>(OSGetArenaHi());
  OSSetCurrentHeap(OSCreateHeap(lo, hi));
  void* hHeap = nullptr;
  heap_Open(&hHeap, 0);
  return hHeap;
}
