// Small-block allocator: words cut from chunks, chunks kept until termination.
#include "speech/fastallo/fastallo.h"

#include <cstring>

#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

static const char* const s_tagSubMod = "FASTALLO";

void fastallo_Init(_FASTALLO_INST* pInst, void* hHeap, u16 ChunkSize) {
  std::memset(pInst, 0, sizeof *pInst);
  pInst->hHeap = hHeap;
  pInst->ChunkSize = ChunkSize;
}

void* fastallo_AllocateMemoryFromChunk(_FASTALLO_INST* pInst, u16 Size) {
  if (Size == 0) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, pInst, "Allocation size in fastallo_AllocateMemoryFromChunk has to be at least %d\n",
                 static_cast<int>(FASTALLO_WORD));
    return nullptr;
  }
  if (Size > FASTALLO_MAX_WORDS) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, pInst, "Allocation size (elements) in fastallo_AllocateMemoryFromChunk is to big\n");
    return nullptr;
  }
  if (pInst->FreeMemorySize < Size) {
    const u16 chunkWords = pInst->ChunkSize / FASTALLO_WORD;
    if (chunkWords < Size) return nullptr;  // no chunk could ever hold the block
    // Take the new chunk before giving up the old one, so a failure changes nothing.
    void** arrs = static_cast<void**>(
        heap_Realloc(pInst->hHeap, pInst->pArrs, (pInst->NbrArrs + 1) * static_cast<u32>(sizeof(void*))));
    if (arrs == nullptr) return nullptr;
    pInst->pArrs = arrs;
    void* chunk = heap_Alloc(pInst->hHeap, pInst->ChunkSize);
    if (chunk == nullptr) return nullptr;
    // The rest of the current chunk goes as one block onto the list of its size.
    const u16 rest = pInst->FreeMemorySize;
    if (rest > 0) fastallo_Put(pInst, pInst->pFreeMemory, rest);
    pInst->pArrs[pInst->NbrArrs++] = chunk;
    pInst->pFreeMemory = static_cast<_FASTALLO_FREE_NODE*>(chunk);
    pInst->FreeMemorySize = chunkWords;
  }
  void* p = pInst->pFreeMemory;
  pInst->pFreeMemory =
      reinterpret_cast<_FASTALLO_FREE_NODE*>(static_cast<u8*>(p) + static_cast<size_t>(Size) * FASTALLO_WORD);
  pInst->FreeMemorySize -= Size;
  return p;
}

void fastallo_Terminate(_FASTALLO_INST* pInst) {
  for (u32 i = 0; i < pInst->NbrArrs; ++i) heap_Free(pInst->hHeap, pInst->pArrs[i]);
  if (pInst->pArrs) heap_Free(pInst->hHeap, pInst->pArrs);
  void* hHeap = pInst->hHeap;
  const u16 chunkSize = pInst->ChunkSize;
  fastallo_Init(pInst, hHeap, chunkSize);
}
