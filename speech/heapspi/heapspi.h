// Kit heap: every allocation of the speech engine, taken from the operating system heap
// that is current at each call, with optional bookkeeping of the live blocks (a nonzero
// capacity at heap_Open) for leak hunting. The handle is the bookkeeping record.
#pragma once

#include "common/types.h"

constexpr s32 HEAP_ERR_OUTOFMEMORY = static_cast<s32>(0x800B0186u);

struct HeapDebugInfo {
  u32 cPointers;   // blocks recorded now
  void** Pointer;  // recorded blocks, in allocation order (cArraySize entries)
  u32* lSize;      // requested size of each (cArraySize entries)
  u32 cMaxPointers;
  u32 cTotalDynMem;
  u32 cMaxDynMem;
  u32 cArraySize;  // 0: bookkeeping off, no arrays
};

s32 heap_Open(void** phHeap, u32 MaxHeapDebugElem);
s32 heap_Close(void* hHeap);
void* heap_Alloc(void* hHeap, u32 u32Size);
void* heap_Calloc(void* hHeap, u32 u32Num, u32 u32Size);
void* heap_Realloc(void* hHeap, void* pMem, u32 u32Size);
void heap_Free(void* hHeap, void* pMem);
s32 heap_GetMemInfo(void* hHeap, u32* pcPointers, u32* pcTotalDynMem, u32* pcMaxPointers, u32* pcMaxDynMem);
