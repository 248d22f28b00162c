// Kit resource object, with a list of open objects so that stale handles are told apart
// without reading freed memory.
#include "speech/rsrc/rsrc.h"

#include "speech/heapspi/heapspi.h"
#include "speech/osspi/osspi.h"

RSRC_S g_NullResource = {RSRC_HANDLE_CHECK, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

RSRC_S* s_pLive = nullptr;  // open objects, newest first

bool isLive(const void* p) {
  for (const RSRC_S* r = s_pLive; r != nullptr; r = r->pNextLive)
    if (r == p) return true;
  return false;
}

void unlink(RSRC_S* p) {
  for (RSRC_S** pp = &s_pLive; *pp != nullptr; pp = &(*pp)->pNextLive) {
    if (*pp == p) {
      *pp = p->pNextLive;
      return;
    }
  }
}

}  // namespace

s32 rsrc_Open(void* hHeap, void* hCSClass, void* hBrk, void* hDbg, _YK_SAFEHANDLE_TAG* phRsrc) {
  if (phRsrc == nullptr) return OSSPI_ERR_NULLPOINTER;
  RSRC_S* r = static_cast<RSRC_S*>(heap_Calloc(hHeap, 1, sizeof(RSRC_S)));
  if (r == nullptr) return RSRC_ERR_OUTOFMEMORY;
  r->u16HandleValidityCheck = RSRC_HANDLE_CHECK;
  r->hHeap = hHeap;
  r->hCSClass = hCSClass;
  r->hBrk = hBrk;
  r->hDbg = hDbg;
  r->pNextLive = s_pLive;
  s_pLive = r;
  phRsrc->pHandleData = r;
  phRsrc->u32Check = RSRC_HANDLE_CHECK;
  return 0;
}

s32 InitRsrcFunction(const _YK_SAFEHANDLE_TAG& hRsrc, RSRC_S** ppRsrc) {
  if (safeh_HandlesEqual(hRsrc, g_ykNullHandle)) {
    *ppRsrc = &g_NullResource;
    return 0;
  }
  const s32 r = safeh_HandleCheck(hRsrc, RSRC_HANDLE_CHECK, sizeof(RSRC_S));
  if (r != 0) return (r & 0x7F) == 9 ? RSRC_ERR_INVALIDHANDLE : r;
  // Only an object on the open list is read; a closed or foreign one is rejected unread.
  if (!isLive(hRsrc.pHandleData)) return RSRC_ERR_INVALIDHANDLE;
  RSRC_S* p = static_cast<RSRC_S*>(hRsrc.pHandleData);
  *ppRsrc = p;
  if (p->u16HandleValidityCheck != RSRC_HANDLE_CHECK) return RSRC_ERR_INVALIDHANDLE;
  return 0;
}

s32 rsrc_Close(const _YK_SAFEHANDLE_TAG& hRsrc) {
  RSRC_S* p = nullptr;
  const s32 r = InitRsrcFunction(hRsrc, &p);
  if (r != 0) return r;
  if (p == &g_NullResource) return 0;
  unlink(p);
  p->u16HandleValidityCheck = 0;
  heap_Free(p->hHeap, p);
  return 0;
}
