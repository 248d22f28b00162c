// Kit heap over the operating system heap current at each call, with optional bookkeeping.
#include "speech/heapspi/heapspi.h"

#include <cstring>

#include "platform/include/os.h"

namespace {

// Hands out blocks from whichever system heap is current at the call and, when opened with a
// nonzero capacity, logs each live block in two parallel arrays inside the handle. Allocation goes
// through sysAlloc and then record; heap_Free and heap_Realloc look the pointer up with
// findRecorded to correct the log and the byte total. Because blocks go back to the heap current
// at the time of the free, the same heap must be current then as at the allocation. heap_Open
// comes first and heap_Close last; closing releases the log and the handle, not the blocks still
// listed.
void* sysAlloc(u32 size) { return OSAllocFromHeap(__OSCurrHeap, size); }
void sysFree(void* p) { OSFreeToHeap(__OSCurrHeap, p); }

HeapDebugInfo* asInfo(void* hHeap) { return static_cast<HeapDebugInfo*>(hHeap); }

// Index of p among the recorded blocks, or -1 (NULL is never recorded).
s32 findRecorded(const HeapDebugInfo* h, const void* p) {
  if (p == nullptr) return -1;
  for (u32 i = 0; i < h->cPointers; ++i)
    if (h->Pointer[i] == p) return static_cast<s32>(i);
  return -1;
}

// Records a new block; reportDuplicate decides whether a block already recorded is an error.
void record(HeapDebugInfo* h, void* p, u32 size, bool reportDuplicate) {
  // Capacity 0 means the arrays were never allocated, so this test must come before any access to
  // them.
  if (h->cArraySize == 0 || p == nullptr) return;
  if (findRecorded(h, p) >= 0) {
    if (reportDuplicate) OSReport("Error in Dynamic Memory Debugging code\n");
    return;
  }
  if (h->cPointers >= h->cArraySize) {
    OSReport("Overflow in Dynamic Memory Debugging code\n");
    return;
  }
  h->Pointer[h->cPointers] = p;
  h->lSize[h->cPointers] = size;
  h->cPointers++;
  h->cTotalDynMem += size;
  // The two peaks only rise here and in heap_Realloc; frees leave them alone.
  if (h->cPointers > h->cMaxPointers) h->cMaxPointers = h->cPointers;
  if (h->cTotalDynMem > h->cMaxDynMem) h->cMaxDynMem = h->cTotalDynMem;
}

}  // namespace

s32 heap_Open(void** phHeap, u32 MaxHeapDebugElem) {
  HeapDebugInfo* h = static_cast<HeapDebugInfo*>(sysAlloc(sizeof(HeapDebugInfo)));
  if (h == nullptr) {
    *phHeap = nullptr;
    return HEAP_ERR_OUTOFMEMORY;
  }
  std::memset(h, 0, sizeof *h);
  h->cArraySize = MaxHeapDebugElem;
  *phHeap = h;
  if (MaxHeapDebugElem != 0) {
    // Sizes in bytes of the two arrays; a capacity whose arrays cannot be sized fails.
    const u64 ptrBytes = static_cast<u64>(MaxHeapDebugElem) * sizeof(void*);
    const u64 sizeBytes = static_cast<u64>(MaxHeapDebugElem) * sizeof(u32);
    // Checking the pointer array is enough, since a pointer is no smaller than a u32. With 4-byte
    // pointers, 0x40000000 entries need 0x100000000 bytes and both arrays stay NULL.
    if (ptrBytes <= 0xFFFFFFFFu) {
      h->Pointer = static_cast<void**>(sysAlloc(static_cast<u32>(ptrBytes)));
      h->lSize = static_cast<u32*>(sysAlloc(static_cast<u32>(sizeBytes)));
    }
    if (h->Pointer == nullptr || h->lSize == nullptr) {
      // Bookkeeping cannot run without both arrays: switch it off.
      if (h->Pointer) sysFree(h->Pointer);
      if (h->lSize) sysFree(h->lSize);
      h->Pointer = nullptr;
      h->lSize = nullptr;
      // Capacity 0 leaves a working heap without a log. *phHeap is still set on this error, so the
      // record has to be released through heap_Close.
      h->cArraySize = 0;
      return HEAP_ERR_OUTOFMEMORY;
    }
  }
  return 0;
}

s32 heap_Close(void* hHeap) {
  HeapDebugInfo* h = asInfo(hHeap);
  if (h == nullptr) return 0;
  if (h->Pointer) sysFree(h->Pointer);
  if (h->lSize) sysFree(h->lSize);
  sysFree(h);
  return 0;
}

void* heap_Alloc(void* hHeap, u32 u32Size) {
  HeapDebugInfo* h = asInfo(hHeap);
  if (h == nullptr) {
    OSReport("Invalid heap handle\n");
    return nullptr;
  }
  if (u32Size == 0) u32Size = 1;
  void* p = sysAlloc(u32Size);
  record(h, p, u32Size, false);
  return p;
}

void* heap_Calloc(void* hHeap, u32 u32Num, u32 u32Size) {
  HeapDebugInfo* h = asInfo(hHeap);
  if (h == nullptr) {
    OSReport("Invalid heap handle\n");
    return nullptr;
  }
  // A product that does not fit 32 bits would ask for a block smaller than the caller uses.
  const u64 total = static_cast<u64>(u32Num) * u32Size;
  // For example, 0x10000 items of 0x10000 bytes make 0x100000000, which would be cut to 0 in 32
  // bits.
  if (total > 0xFFFFFFFFu) return nullptr;
  const u32 bytes = total == 0 ? 1 : static_cast<u32>(total);
  void* p = sysAlloc(bytes);
  if (p == nullptr) return nullptr;
  std::memset(p, 0, bytes);
  record(h, p, static_cast<u32>(total), true);
  return p;
}

void* heap_Realloc(void* hHeap, void* pMem, u32 u32Size) {
  HeapDebugInfo* h = asInfo(hHeap);
  if (h == nullptr) {
    OSReport("Invalid heap handle\n");
    return nullptr;
  }
  if (pMem == nullptr) return heap_Alloc(hHeap, u32Size);
  const s32 idx = h->cArraySize ? findRecorded(h, pMem) : -1;
  if (h->cArraySize && idx < 0) OSReport("Error in Dynamic Memory Debugging code\n");
  void* p = sysAlloc(u32Size == 0 ? 1 : u32Size);
  // Nothing has been changed yet, so on failure the old block stays valid and logged.
  if (p == nullptr) return nullptr;
  const s32 oldSize = OSReferentSize(pMem);
  const u32 old = oldSize > 0 ? static_cast<u32>(oldSize) : 0;
  // Copies the smaller of the two sizes: growing 32 bytes to 100 copies 32, shrinking 100 to 20
  // copies 20.
  const u32 keep = old < u32Size ? old : u32Size;
  std::memcpy(p, pMem, keep);
  sysFree(pMem);
  if (idx >= 0) {
    // Swaps the old size for the new one in place: a total of 300 with a block going from 100 to
    // 40 becomes 240.
    h->cTotalDynMem = h->cTotalDynMem - h->lSize[idx] + u32Size;
    h->Pointer[idx] = p;
    h->lSize[idx] = u32Size;
    if (h->cTotalDynMem > h->cMaxDynMem) h->cMaxDynMem = h->cTotalDynMem;
  }
  return p;
}

void heap_Free(void* hHeap, void* pMem) {
  HeapDebugInfo* h = asInfo(hHeap);
  if (h == nullptr) {
    OSReport("Invalid heap handle passed\n");
    return;
  }
  if (h->cArraySize != 0) {
    const s32 idx = findRecorded(h, pMem);
    if (idx < 0) {
      OSReport("Error in Dynamic Memory Debugging code\n");
      return;
    }
    h->cTotalDynMem -= h->lSize[idx];
    // Closes the gap so the live entries stay contiguous and in order: freeing B from A, B, C
    // moves C into slot 1 and leaves a count of 2.
    for (u32 i = static_cast<u32>(idx) + 1; i < h->cPointers; ++i) {
      h->Pointer[i - 1] = h->Pointer[i];
      h->lSize[i - 1] = h->lSize[i];
    }
    h->cPointers--;
  }
  if (pMem != nullptr) sysFree(pMem);
}

s32 heap_GetMemInfo(void* hHeap, u32* pcPointers, u32* pcTotalDynMem, u32* pcMaxPointers, u32* pcMaxDynMem) {
  const HeapDebugInfo* h = asInfo(hHeap);
  // NULL outputs are skipped, and a NULL handle yields zeros.
  if (pcPointers) *pcPointers = h ? h->cPointers : 0;
  if (pcTotalDynMem) *pcTotalDynMem = h ? h->cTotalDynMem : 0;
  if (pcMaxPointers) *pcMaxPointers = h ? h->cMaxPointers : 0;
  if (pcMaxDynMem) *pcMaxDynMem = h ? h->cMaxDynMem : 0;
  return 0;
}
