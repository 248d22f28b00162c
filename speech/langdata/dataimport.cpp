// Native copies of checked language and context blobs in kit-heap blocks.
#include "speech/ctxdata/ctxdata.h"
#include "speech/heapspi/heapspi.h"
#include "speech/langdata/langdata.h"

namespace {

// Turns a checked blob into a native-order copy in a heap block that passes to the caller.
// importNative() runs check to learn the size, allocates that much and lets copy fill it; the two
// entry points differ only in the functions they pass.
typedef s32 (*CheckFn)(const void*, u32, _DATACHECK*);
typedef s32 (*CopyFn)(const void*, u32, void*, u32, _DATACHECK*);

s32 importNative(CheckFn check, CopyFn copy, void* hHeap, const void* pBuf, u32 u32BufLen, void** ppNative,
                 _DATACHECK* pCheck) {
  // Nothing is written to pCheck on this path.
  if (!ppNative) return DATACHECK_ERR_NULL;
  *ppNative = nullptr;
  _DATACHECK local;
  _DATACHECK* c = pCheck ? pCheck : &local;
  const s32 r = check(pBuf, u32BufLen, c);
  if (r != DATACHECK_OK) return r;
  void* p = heap_Alloc(hHeap, c->Size);
  if (!p) {
    *c = {DATACHECK_ERR_OUTOFMEMORY, 0, 0, "no memory for the native copy"};
    return DATACHECK_ERR_OUTOFMEMORY;
  }
  // c->Size is passed by value, so copy may rewrite the report through c.
  const s32 r2 = copy(pBuf, u32BufLen, p, c->Size, c);
  if (r2 != DATACHECK_OK) {
    heap_Free(hHeap, p);
    return r2;
  }
  *ppNative = p;
  return DATACHECK_OK;
}

}  // namespace

s32 langImportNative(void* hHeap, const void* pBuf, u32 u32BufLen, void** ppNative, _DATACHECK* pCheck) {
  return importNative(langCheckData, langMakeNativeCopy, hHeap, pBuf, u32BufLen, ppNative, pCheck);
}

s32 contextImportNative(void* hHeap, const void* pBuf, u32 u32BufLen, void** ppNative, _DATACHECK* pCheck) {
  return importNative(contextCheckData, contextMakeNativeCopy, hHeap, pBuf, u32BufLen, ppNative, pCheck);
}
