// Platform heaps: each heap is a first-fit free list sorted by address with coalescing on
// free, and an allocated list. Every block has a 32-byte header and 32-byte aligned data;
// an allocated block's header carries the stamp of the heap it came from, so that a free
// checks the block without searching the allocated list.
// The heap descriptors live at the start of the arena, as OSInitAlloc places them. In
// address-sanitizer builds only the data of allocated blocks is addressable: headers and
// free space are poisoned, and the functions that walk them are not instrumented.
#include <cstdint>
#include <initializer_list>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace {

constexpr uintptr_t kAlign = 32;
constexpr u32 kHeader = 32;
constexpr u32 kMinSplit = kHeader + kAlign;  // a remainder smaller than this stays in the block

struct Cell {
  Cell* prev;
  Cell* next;
  u32 size;   // whole block, header included
  u32 owner;  // allocated: the stamp of its heap; free: 0
};
static_assert(sizeof(Cell) <= kHeader);

struct HeapDesc {
  s32 size;  // -1 when the slot is free
  Cell* free;
  Cell* allocated;
  u32 stamp;  // different for every heap created, never 0
};

HeapDesc* heaps = nullptr;
int maxHeaps = 0;
u8* heapArenaStart = nullptr;
u8* heapArenaEnd = nullptr;
u32 lastStamp = 0;

// Blocks found by hostOsHeapBlockOf since the heaps last changed: the graphics stand-in asks
// for the block of every texture it draws, and a heap holds hundreds of blocks.
struct FoundBlock {
  uintptr_t start = 0;
  u32 size = 0;
};
constexpr int kFoundBlocks = 8;
FoundBlock found[kFoundBlocks];
int nextFound = 0;

// Every change of the heaps' blocks forgets the blocks found.
void heapsChanged() {
  for (FoundBlock& f : found) f = {};
}

uintptr_t roundUp(uintptr_t v) { return (v + kAlign - 1) & ~(kAlign - 1); }
uintptr_t roundDown(uintptr_t v) { return v & ~(kAlign - 1); }

HeapDesc* lookup(OSHeapHandle heap) {
  if (!heaps || heap < 0 || heap >= maxHeaps || heaps[heap].size < 0) return nullptr;
  return &heaps[heap];
}

HOST_HEAP_INTERNAL void unlink(Cell** list, Cell* c) {
  if (c->prev)
    c->prev->next = c->next;
  else
    *list = c->next;
  if (c->next) c->next->prev = c->prev;
}

HOST_HEAP_INTERNAL void pushFront(Cell** list, Cell* c) {
  c->prev = nullptr;
  c->next = *list;
  if (*list) (*list)->prev = c;
  *list = c;
}

// Inserts c into the address-sorted free list and merges it with touching neighbours.
HOST_HEAP_INTERNAL void insertFree(Cell** list, Cell* c) {
  Cell* before = nullptr;
  Cell* after = *list;
  while (after && after < c) {
    before = after;
    after = after->next;
  }
  c->prev = before;
  c->next = after;
  if (before)
    before->next = c;
  else
    *list = c;
  if (after) after->prev = c;
  if (after && reinterpret_cast<u8*>(c) + c->size == reinterpret_cast<u8*>(after)) {
    c->size += after->size;
    c->next = after->next;
    if (after->next) after->next->prev = c;
  }
  if (before && reinterpret_cast<u8*>(before) + before->size == reinterpret_cast<u8*>(c)) {
    before->size += c->size;
    before->next = c->next;
    if (c->next) c->next->prev = before;
  }
}

}  // namespace

volatile OSHeapHandle __OSCurrHeap = -1;

void hostOsHeapReset() {
  if (heapArenaStart) hostUnpoison(heapArenaStart, static_cast<size_t>(heapArenaEnd - heapArenaStart));
  heapsChanged();
  heaps = nullptr;
  lastStamp = 0;
  maxHeaps = 0;
  heapArenaStart = heapArenaEnd = nullptr;
  __OSCurrHeap = -1;
}

void* OSInitAlloc(void* arenaStart, void* arenaEnd, int heapCount) {
  if (heapCount <= 0) hostFatal("OSInitAlloc: %d heaps", heapCount);
  u8* start = static_cast<u8*>(arenaStart);
  const uintptr_t tableEnd = roundUp(reinterpret_cast<uintptr_t>(start) + sizeof(HeapDesc) * heapCount);
  if (tableEnd > reinterpret_cast<uintptr_t>(arenaEnd)) hostFatal("OSInitAlloc: arena too small");
  heaps = reinterpret_cast<HeapDesc*>(roundUp(reinterpret_cast<uintptr_t>(start)));
  heapsChanged();
  maxHeaps = heapCount;
  for (int i = 0; i < heapCount; ++i) heaps[i] = {-1, nullptr, nullptr, 0};
  __OSCurrHeap = -1;
  heapArenaStart = reinterpret_cast<u8*>(tableEnd);
  heapArenaEnd = static_cast<u8*>(arenaEnd);
  hostUnpoison(heapArenaStart, static_cast<size_t>(heapArenaEnd - heapArenaStart));  // earlier heaps are gone
  return heapArenaStart;
}

HOST_HEAP_INTERNAL OSHeapHandle OSCreateHeap(void* start, void* end) {
  if (!heaps) hostFatal("OSCreateHeap before OSInitAlloc");
  const uintptr_t lo = roundUp(reinterpret_cast<uintptr_t>(start));
  const uintptr_t hi = roundDown(reinterpret_cast<uintptr_t>(end));
  if (lo + kMinSplit > hi) return -1;
  if (lo < reinterpret_cast<uintptr_t>(heapArenaStart) || hi > reinterpret_cast<uintptr_t>(heapArenaEnd)) {
    hostFatal("OSCreateHeap: [%p, %p) lies outside the arena", start, end);
  }
  for (int h = 0; h < maxHeaps; ++h) {
    if (heaps[h].size >= 0) continue;
    Cell* c = reinterpret_cast<Cell*>(lo);
    hostPoison(c, hi - lo);
    c->prev = c->next = nullptr;
    c->size = static_cast<u32>(hi - lo);
    c->owner = 0;
    if (++lastStamp == 0) lastStamp = 1;
    heaps[h] = {static_cast<s32>(hi - lo), c, nullptr, lastStamp};
    return h;
  }
  return -1;
}

HOST_HEAP_INTERNAL void OSDestroyHeap(OSHeapHandle heap) {
  HeapDesc* d = lookup(heap);
  if (!d) hostFatal("OSDestroyHeap: invalid heap handle %d", heap);
  // Its blocks, free and allocated, make up the whole heap: the memory is plain arena again.
  for (Cell* list : {d->free, d->allocated}) {
    for (Cell* c = list; c;) {
      Cell* next = c->next;
      hostUnpoison(c, c->size);
      c = next;
    }
  }
  *d = {-1, nullptr, nullptr, 0};
  heapsChanged();
}

namespace {
int g_failAfter = -1;  // allocations left before the injected failure, -1 none
}  // namespace

int hostOsHeapFailAfter(int count) {
  const int left = g_failAfter;
  g_failAfter = count < 0 ? -1 : count;
  return left;
}

HOST_HEAP_INTERNAL void* OSAllocFromHeap(OSHeapHandle heap, u32 size) {
  HeapDesc* d = lookup(heap);
  if (!d) hostFatal("OSAllocFromHeap: invalid heap handle %d", heap);
  if (g_failAfter >= 0 && g_failAfter-- == 0) return nullptr;
  const u64 need = roundUp(static_cast<u64>(size)) + kHeader;
  for (Cell* c = d->free; c; c = c->next) {
    if (c->size < need) continue;
    const u32 rest = c->size - static_cast<u32>(need);
    if (rest >= kMinSplit) {
      // Split: the tail stays free in c's place in the sorted list.
      Cell* tail = reinterpret_cast<Cell*>(reinterpret_cast<u8*>(c) + need);
      tail->size = rest;
      tail->owner = 0;
      tail->prev = c->prev;
      tail->next = c->next;
      if (c->prev)
        c->prev->next = tail;
      else
        d->free = tail;
      if (c->next) c->next->prev = tail;
      c->size = static_cast<u32>(need);
    } else {
      unlink(&d->free, c);
    }
    pushFront(&d->allocated, c);
    c->owner = d->stamp;
    heapsChanged();
    hostUnpoison(reinterpret_cast<u8*>(c) + kHeader, c->size - kHeader);
    return reinterpret_cast<u8*>(c) + kHeader;
  }
  return nullptr;
}

HOST_HEAP_INTERNAL void OSFreeToHeap(OSHeapHandle heap, void* ptr) {
  HeapDesc* d = lookup(heap);
  if (!d) hostFatal("OSFreeToHeap: invalid heap handle %d", heap);
  const uintptr_t at = reinterpret_cast<uintptr_t>(ptr);
  const bool inArena = at % kAlign == 0 && at >= reinterpret_cast<uintptr_t>(heapArenaStart) + kHeader &&
                       at < reinterpret_cast<uintptr_t>(heapArenaEnd);
  Cell* c = reinterpret_cast<Cell*>(static_cast<u8*>(ptr) - kHeader);
  if (inArena && c->owner == d->stamp) {
    c->owner = 0;
    unlink(&d->allocated, c);
    hostPoison(reinterpret_cast<u8*>(c) + kHeader, c->size - kHeader);
    insertFree(&d->free, c);
    heapsChanged();
    return;
  }
  hostFatal("OSFreeToHeap: %p is not an allocated block of heap %d", ptr, heap);
}

HOST_HEAP_INTERNAL s32 OSReferentSize(void* ptr) {
  const Cell* c = reinterpret_cast<const Cell*>(static_cast<u8*>(ptr) - kHeader);
  return static_cast<s32>(c->size - kHeader);
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap) {
  const OSHeapHandle old = __OSCurrHeap;
  __OSCurrHeap = heap;
  return old;
}

s32 OSCheckHeap(OSHeapHandle heap) {
  HostHeapUsage u;
  if (!hostOsHeapUsage(heap, &u)) return -1;
  return static_cast<s32>(u.freeBytes);
}

HOST_HEAP_INTERNAL BOOL hostOsHeapBlockOf(const void* ptr, const void** start, u32* size) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(ptr);
  if (!heaps || at < reinterpret_cast<uintptr_t>(heapArenaStart) || at >= reinterpret_cast<uintptr_t>(heapArenaEnd)) {
    return FALSE;
  }
  for (const FoundBlock& f : found) {
    if (f.size && at >= f.start && at - f.start < f.size) {
      *start = reinterpret_cast<const void*>(f.start);
      *size = f.size;
      return TRUE;
    }
  }
  for (int h = 0; h < maxHeaps; ++h) {
    if (heaps[h].size < 0) continue;
    for (const Cell* c = heaps[h].allocated; c; c = c->next) {
      const uintptr_t data = reinterpret_cast<uintptr_t>(c) + kHeader;
      if (at >= data && at < reinterpret_cast<uintptr_t>(c) + c->size) {
        found[nextFound] = {data, c->size - kHeader};
        nextFound = (nextFound + 1) % kFoundBlocks;
        *start = reinterpret_cast<const void*>(data);
        *size = c->size - kHeader;
        return TRUE;
      }
    }
  }
  return FALSE;
}

HOST_HEAP_INTERNAL BOOL hostOsHeapUsage(int heap, HostHeapUsage* usage) {
  const HeapDesc* d = lookup(heap);
  if (!d) return FALSE;
  *usage = {};
  for (const Cell* c = d->allocated; c; c = c->next) {
    usage->usedBytes += c->size;
    ++usage->blocks;
  }
  for (const Cell* c = d->free; c; c = c->next) usage->freeBytes += c->size;
  return TRUE;
}
