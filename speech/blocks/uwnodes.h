// What the user-word searches share: backtrace node pools (node arrays taken from the kit
// heap as needed, a free list chained through each node's predecessor link, reference-counted
// release of a path) and the time-out at the end of a frame.
#pragma once

#include "common/types.h"
#include "speech/heapspi/heapspi.h"
#include "speech/tos/tos.h"

// Past TimeOut frames (0: never) the block goes idle and raises `control` with the frame
// count; a refused control is logged as fatal.
inline void uwCheckTimeOut(_BLOCK* pBlock, u32 FrameCounter, u32 TimeOut, TOSPROCESSFUNC idle, u8 control,
                           const char* name) {
  if (TimeOut == 0 || FrameCounter <= TimeOut) return;
  pBlock->Process = idle;
  if (_tosControl(&pBlock->Object, control, name, FrameCounter, 0))
    _tosErrorLog(&pBlock->Object, ERR_FATAL, "ERR_FATAL");
}

// Chains the n nodes of arr in front of the free list.
template <typename Node, Node* Node::*Prev>
void uwChainArray(Node* arr, u32 n, Node*& freelist) {
  for (u32 i = 0; i < n; ++i) arr[i].*Prev = i + 1 < n ? &arr[i + 1] : freelist;
  freelist = arr;
}

// Adds one array of n nodes to the list of arrays and to the free list; false when memory
// is short or the array count would overflow (nothing changes then).
template <typename Node, Node* Node::*Prev, typename Count>
bool uwAddArray(void* hHeap, Node**& arrs, Count& nArrs, u32 n, Node*& freelist) {
  if (nArrs == static_cast<Count>(~static_cast<Count>(0))) return false;
  auto* arr = static_cast<Node*>(heap_Alloc(hHeap, n * static_cast<u32>(sizeof(Node))));
  if (arr == nullptr) return false;
  auto** list =
      static_cast<Node**>(heap_Realloc(hHeap, arrs, static_cast<u32>(nArrs + 1u) * static_cast<u32>(sizeof(Node*))));
  if (list == nullptr) {
    heap_Free(hHeap, arr);
    return false;
  }
  arrs = list;
  list[nArrs++] = arr;
  uwChainArray<Node, Prev>(arr, n, freelist);
  return true;
}

// Every array back on the free list (every path forgotten).
template <typename Node, Node* Node::*Prev, typename Count>
void uwChainAll(Node** arrs, Count nArrs, u32 n, Node*& freelist) {
  freelist = nullptr;
  for (Count a = nArrs; a-- > 0;) uwChainArray<Node, Prev>(arrs[a], n, freelist);
}

template <typename Node, typename Count>
void uwFreeArrays(void* hHeap, Node**& arrs, Count& nArrs, Node*& freelist) {
  for (Count i = 0; i < nArrs; ++i) heap_Free(hHeap, arrs[i]);
  if (arrs != nullptr) heap_Free(hHeap, arrs);
  arrs = nullptr;
  nArrs = 0;
  freelist = nullptr;
}

// Drops one reference of n; a node left without one goes back through freeOne together with
// every predecessor that only it held, and the first shared predecessor loses one reference.
template <typename Node, Node* Node::*Prev, typename FreeOne>
void uwRelease(Node* n, FreeOne freeOne) {
  if (n == nullptr || --n->Count > 0) return;
  while (n != nullptr) {
    Node* prev = n->*Prev;
    freeOne(n);
    if (prev == nullptr) return;
    if (prev->Count < 2) {
      n = prev;
      continue;
    }
    --prev->Count;
    return;
  }
}
