// Heaps 1 and 2: bounds fixed at start-up, heap 1 re-creatable.
#include "srcSys/syssub/mem.h"

#include "platform/include/os.h"

// Splits the arena at a fixed boundary into two heaps and routes allocations to them by number and
// frees by address. memHeapAlloc has to run first, since it sets the bounds that the other
// functions work from. memHeapInit1 then rebuilds heap 1 over the same bounds, which invalidates
// every pointer into it and leaves heap 2 untouched.
uintptr_t memMallocAdrs1 = 0;
uintptr_t memMallocAdrs2 = 0;
u32 memMallocLength1 = 0;
u32 memMallocLength2 = 0;
// A negative handle means no heap yet, and heapCreate then skips the destroy step.
int memHeapHandle1 = -1;
int memHeapHandle2 = -1;

namespace {

constexpr uintptr_t kAlign = 32;

void* hostAddr(uintptr_t a) { return reinterpret_cast<void*>(a); }

// Creates one heap over [start, start + length), destroying the old one first.
void heapCreate(int* handle, uintptr_t start, u32 length) {
  if (*handle >= 0) OSDestroyHeap(*handle);
  *handle = OSCreateHeap(hostAddr(start), hostAddr(start + length));
}

}  // namespace

void memHeapAlloc() {
  // The table for two heaps is taken from the bottom of the arena, so heap 1 starts above the
  // returned address.
  void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 2);
  OSSetArenaLo(lo);
  const uintptr_t boundary = reinterpret_cast<uintptr_t>(OSConsoleAddrToPtr(MEM_HEAP2_START));
  const uintptr_t limit = reinterpret_cast<uintptr_t>(OSConsoleAddrToPtr(MEM_HEAP2_LIMIT));
  const uintptr_t start1 = (reinterpret_cast<uintptr_t>(lo) + kAlign - 1) & ~(kAlign - 1);
  uintptr_t top = reinterpret_cast<uintptr_t>(OSGetArenaHi()) & ~(kAlign - 1);
  if (top > limit) top = limit;
  // The layout is fixed by the console's memory map; an arena that leaves either heap
  // empty cannot run the game.
  if (start1 >= boundary) {
    OSPanic(__FILE__, __LINE__, "heap 1 would be empty: arena low %08x is above the heap boundary %08x",
            OSPtrToConsoleAddr(lo), MEM_HEAP2_START);
  }
  if (top <= boundary) {
    OSPanic(__FILE__, __LINE__, "heap 2 would be empty: arena high %08x is below the heap boundary %08x",
            OSPtrToConsoleAddr(OSGetArenaHi()), MEM_HEAP2_START);
  }
  memMallocAdrs1 = start1;
  memMallocLength1 = static_cast<u32>(boundary - start1);
  memMallocAdrs2 = boundary;
  memMallocLength2 = static_cast<u32>(top - boundary);
  // The heap table is new, so older handles must not reach the destroy call in heapCreate.
  memHeapHandle1 = memHeapHandle2 = -1;
  memHeapInit();
  // Plain OSAlloc calls draw from the current heap, which is heap 1 from here on.
  OSSetCurrentHeap(memHeapHandle1);
  OSSetArenaLo(hostAddr(top));
}

void memHeapInit() {
  memHeapInit1();
  heapCreate(&memHeapHandle2, memMallocAdrs2, memMallocLength2);
}

void memHeapInit1() { heapCreate(&memHeapHandle1, memMallocAdrs1, memMallocLength1); }

void memHeapAdrsDefaultSet() {}

void* memMalloc(s32 mType, s32 /*alignment*/, u32 size) {
  switch (mType) {
    case 1: return OSAllocFromHeap(memHeapHandle1, size);
    case 2: return OSAllocFromHeap(memHeapHandle2, size);
    default: return nullptr;
  }
}

// The owning heap is found from the address, so callers need not remember it. A pointer outside
// both ranges, such as null, is ignored.
void memFree(void* ptr) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(ptr);
  if (a >= memMallocAdrs1 && a < memMallocAdrs1 + memMallocLength1) {
    OSFreeToHeap(memHeapHandle1, ptr);
  } else if (a >= memMallocAdrs2 && a < memMallocAdrs2 + memMallocLength2) {
    OSFreeToHeap(memHeapHandle2, ptr);
  }
}
