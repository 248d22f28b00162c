// Small-block allocator: blocks of 1 to 64 words cut from chunks taken from the kit heap;
// callers recycle freed blocks through the per-size free lists themselves, and nothing goes
// back to the heap before fastallo_Terminate.
//
// On this host a word is pointer-sized (FASTALLO_WORD bytes), so the one-word block holds
// the free-list link and every block is aligned for a pointer. A record of B bytes takes
// fastallo_Words(B) words.
//
// Free-list discipline: to get a block of W words pop pFreeNodes[W] if it is not empty, else
// call fastallo_AllocateMemoryFromChunk(pInst, W); to free it push it onto pFreeNodes[W]
// (fastallo_Get / fastallo_Put do exactly this).
#pragma once

#include "common/types.h"

constexpr u16 FASTALLO_WORD = sizeof(void*);
constexpr u16 FASTALLO_MAX_WORDS = 64;

constexpr u16 fastallo_Words(u32 bytes) { return static_cast<u16>((bytes + FASTALLO_WORD - 1) / FASTALLO_WORD); }

struct _FASTALLO_FREE_NODE {
  _FASTALLO_FREE_NODE* pNext;
};

struct _FASTALLO_INST {
  void* hHeap;                                              // kit heap the chunks come from
  u16 ChunkSize;                                            // bytes per chunk
  u16 FreeMemorySize;                                       // words still free in the current chunk
  u32 NbrArrs;                                              // chunks taken
  void** pArrs;                                             // every chunk taken, for the final release
  _FASTALLO_FREE_NODE* pFreeMemory;                         // next free word of the current chunk
  _FASTALLO_FREE_NODE* pFreeNodes[FASTALLO_MAX_WORDS + 1];  // free lists by size in words
};

void fastallo_Init(_FASTALLO_INST* pInst, void* hHeap, u16 ChunkSize);
// A block of Size words (1 to 64) from the current chunk, or NULL.
void* fastallo_AllocateMemoryFromChunk(_FASTALLO_INST* pInst, u16 Size);
void fastallo_Terminate(_FASTALLO_INST* pInst);

// A block of W words: the head of its free list, else a new one from the chunk.
inline void* fastallo_Get(_FASTALLO_INST* pInst, u16 W) {
  _FASTALLO_FREE_NODE* n = (W >= 1 && W <= FASTALLO_MAX_WORDS) ? pInst->pFreeNodes[W] : nullptr;
  if (n == nullptr) return fastallo_AllocateMemoryFromChunk(pInst, W);
  pInst->pFreeNodes[W] = n->pNext;
  return n;
}
// Returns a block taken for W words to its free list.
inline void fastallo_Put(_FASTALLO_INST* pInst, void* p, u16 W) {
  _FASTALLO_FREE_NODE* n = static_cast<_FASTALLO_FREE_NODE*>(p);
  n->pNext = pInst->pFreeNodes[W];
  pInst->pFreeNodes[W] = n;
}
