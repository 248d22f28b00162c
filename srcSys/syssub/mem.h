// The two game heaps over the arena. Heap 1 holds the current scene and is re-created
// empty when a new scene module is loaded; heap 2 lives for the whole run.
#pragma once

#include <cstdint>

#include "common/types.h"

constexpr u32 MEM_HEAP2_START = 0x81520F00u;  // console address of the heap boundary
constexpr u32 MEM_HEAP2_LIMIT = 0x817FFF40u;  // heap 2 never reaches past this

// Heap bounds are host addresses (console addresses mapped into the arena).
extern uintptr_t memMallocAdrs1;
extern uintptr_t memMallocAdrs2;
extern u32 memMallocLength1;
extern u32 memMallocLength2;
extern int memHeapHandle1;
extern int memHeapHandle2;

void memHeapAlloc();
void memHeapInit();
void memHeapInit1();
void memHeapAdrsDefaultSet();
// Heap mType (1 or 2); `alignment` is not used: heap blocks are always 32-byte aligned.
void* memMalloc(s32 mType, s32 alignment, u32 size);
void memFree(void* ptr);
