// Word string table over a word list block: u32 (not read), u32 NbrWords, then NbrWords
// NUL-terminated strings in word id order.
#include <cstring>

#include "common/byteorder.h"
#include "speech/gsapi/gsapidefs.h"
#include "speech/heapspi/heapspi.h"

// Every word must lie inside the block's size; the count is set only once the table exists.
s32 WrdCreateWordList(void* hHeap, tag_WRD_WORDLIST* pWordList, const u8* pWrd, u32 u32Size) {
  if (!pWordList) return GSAPI_ERR_NOWORDLIST;
  if (u32Size < 8) return GSAPI_ERR_BADWRD;
  const u32 n = be32(pWrd + 4);
  if (n == 0) return 0;
  // Every word ends with its terminator inside the item.
  const u8* end = pWrd + u32Size;
  const u8* q = pWrd + 8;
  for (u32 i = 0; i < n; ++i) {
    const void* nul = q < end ? std::memchr(q, 0, static_cast<size_t>(end - q)) : nullptr;
    if (!nul) return GSAPI_ERR_BADWRD;
    q = static_cast<const u8*>(nul) + 1;
  }
  const char** pList = static_cast<const char**>(heap_Calloc(hHeap, n, sizeof(const char*)));
  if (!pList) return GSAPI_ERR_OUTOFMEMORY;
  const char* p = reinterpret_cast<const char*>(pWrd + 8);
  for (u32 i = 0; i < n; ++i) {
    pList[i] = p;
    p += std::strlen(p) + 1;
  }
  pWordList->pWordStringList = pList;
  pWordList->u32NbrWords = n;
  return 0;
}

void WrdDestroyWordList(void* hHeap, tag_WRD_WORDLIST* pWordList) {
  if (!pWordList) return;
  if (pWordList->pWordStringList) heap_Free(hHeap, pWordList->pWordStringList);
  pWordList->pWordStringList = nullptr;
  pWordList->u32NbrWords = 0;
}
