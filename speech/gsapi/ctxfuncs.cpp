// Context handling of the game speech API: the action and parameter table (checked whole when
// it is taken), the engine's context record, activation with the default and the context's
// parameters, the session data carried from one context to the next, and the action lookup.
#include <cstring>

#include "common/byteorder.h"
#include "speech/ctxdata/ctxdata.h"
#include "speech/gsapi/gsapidefs.h"
#include "speech/heapspi/heapspi.h"

namespace {

// Forms of the action table. The array is indexed by word id, the list is searched by word id, and
// the position list is searched in pairs of position and word id.
enum : u32 {
  kActionArray = 2,
  kActionList = 3,
  kActionPosList = 4,
};

// The tables of an action sub-block of `size` bytes lie inside it.
bool ActionTableFits(const u8* pSub, u32 size) {
  const u32 kind = be32(pSub);
  // The array form has one table offset after the type, size and count, which makes 16 bytes; the
  // other two forms have a second offset, which makes 20.
  const u64 head = kind == kActionArray ? 16 : 20;
  if (size < head) return false;
  const u64 n = be32(pSub + 8);
  // Offsets count from the start of the sub-block, and the sum is formed in 64 bits so it can't
  // wrap. With size 24 and offset 16, two 4-byte entries end at 24 and fit, while three would end
  // at 28 and do not.
  auto fits = [&](u32 off, u64 width) { return off + n * width <= size; };
  switch (kind) {
    case kActionArray: return fits(be32(pSub + 12), 4);
    case kActionList: return fits(be32(pSub + 12), 4) && fits(be32(pSub + 16), 4);
    default: return fits(be32(pSub + 12), 8) && fits(be32(pSub + 16), 4);
  }
}

// Clears the pointer after freeing, so a second call does nothing.
void FreeParams(_GSAPI_CONTEXT* pContext) {
  if (pContext->pParams) heap_Free(gGSAPI.hHeap, pContext->pParams);
  pContext->pParams = nullptr;
}

}  // namespace

// Walks every sub-block before reporting success. The parts point into the given buffer rather
// than at copies, and if a kind occurs twice the later one wins. On an error the parts may be
// partly filled and must not be used.
s32 GcdParse(const u8* pGcd, u32 u32Size, GcdParts* pParts) {
  *pParts = {};
  // The size test comes first, so the magic is read only when at least 8 bytes are there.
  if (u32Size < 8 || be32(pGcd) != GSAPI_GCD_MAGIC) return GSAPI_ERR_BADGCD;
  const u32 total = be32(pGcd + 4);
  // The table must hold something after its 8-byte header and may be shorter than the buffer;
  // bytes beyond its own total are ignored.
  if (total < 9 || total > u32Size) return GSAPI_ERR_BADGCD;
  for (u32 off = 8; off < total;) {
    if (total - off < 8) return GSAPI_ERR_BADGCD;
    const u8* pSub = pGcd + off;
    const u32 type = be32(pSub);
    const u32 size = be32(pSub + 4);
    // A sub-block holds at least its own header and ends inside the table.
    if (size < 8 || size > total - off || type == 0 || type >= 5) return GSAPI_ERR_BADGCD;
    if (type == 1) {
      // The exact size is demanded here because GcdReadParams reads at fixed offsets and checks
      // nothing itself.
      if (size != GSAPI_PARAMS_SIZE) return GSAPI_ERR_BADGCD;
      pParts->pParams = pSub;
    } else {
      if (!ActionTableFits(pSub, size)) return GSAPI_ERR_BADGCD;
      pParts->pEvents = pSub;
    }
    // The size was checked to be at least 8, so each round moves forward and the loop ends.
    off += size;
  }
  return 0;
}

// Converts the big-endian block to native order. The values start at byte 12, 4 bytes apart, so
// the one for id 2 is read at byte 20. Call it only on a block accepted by GcdParse.
void GcdReadParams(const u8* pSub, _GSAPI_PARAMS* pParams) {
  pParams->u32Type = be32(pSub);
  pParams->u32Size = be32(pSub + 4);
  pParams->u32UsedParams = be32(pSub + 8);
  for (u32 i = 0; i < GSAPI_PARAM_LAST; ++i) pParams->Params[i] = be32(pSub + 12 + 4 * i);
}

// Keeps a pointer into the caller's buffer, which must outlive the context. After a refusal the
// pointer is null, and gsapi_EngineSetParam takes that as having no context.
s32 ContextSetCtxData(_GSAPI_CONTEXT* pContext, const u32* pu32CtxData, u32 u32Size) {
  // The blob is bounded by its own Size, which must lie in the item, and checked whole
  // before it is kept.
  const u8* pBlob = reinterpret_cast<const u8*>(pu32CtxData);
  _DATACHECK check{};
  const s32 r = contextCheckData(pBlob, u32Size, &check);
  pContext->pCtx = r ? nullptr : pu32CtxData;
  return r;
}

// The engine keeps a native copy of the table's parameter block: the table itself is the
// game's and is never written.
s32 ContextSetGcdData(_GSAPI_CONTEXT* pContext, const u32* pu32GcdData, u32 u32Size) {
  // This also discards values set one by one through ContextSetParam, so they do not carry over to
  // a new context.
  FreeParams(pContext);
  // Cleared before parsing, so a refused table leaves the context with no table rather than the
  // previous one.
  pContext->pGcd = nullptr;
  pContext->pEvents = nullptr;
  if (!pu32GcdData) return 0;
  GcdParts parts{};
  if (const s32 r = GcdParse(reinterpret_cast<const u8*>(pu32GcdData), u32Size, &parts)) return r;
  pContext->pGcd = reinterpret_cast<const u8*>(pu32GcdData);
  pContext->pEvents = parts.pEvents;
  if (parts.pParams) {
    // The copy belongs to the context, which lets ContextSetParam change it and FreeParams release
    // it.
    pContext->pParams = static_cast<_GSAPI_PARAMS*>(heap_Calloc(gGSAPI.hHeap, 1, sizeof(_GSAPI_PARAMS)));
    if (!pContext->pParams) return GSAPI_ERR_OUTOFMEMORY;
    GcdReadParams(parts.pParams, pContext->pParams);
  }
  return 0;
}

s32 ContextSetWrdData(_GSAPI_CONTEXT* pContext, const u32* pu32WrdData, u32 u32Size) {
  pContext->pWrd = reinterpret_cast<const u8*>(pu32WrdData);
  // Only the contents of the old list go here; the list record itself is kept and filled again, or
  // freed below when no word data is given.
  if (pContext->pWordList) WrdDestroyWordList(gGSAPI.hHeap, pContext->pWordList);
  if (!pu32WrdData) {
    if (pContext->pWordList) heap_Free(gGSAPI.hHeap, pContext->pWordList);
    pContext->pWordList = nullptr;
    return 0;
  }
  if (!pContext->pWordList) {
    pContext->pWordList = static_cast<tag_WRD_WORDLIST*>(heap_Calloc(gGSAPI.hHeap, 1, sizeof(tag_WRD_WORDLIST)));
    if (!pContext->pWordList) return GSAPI_ERR_OUTOFMEMORY;
  }
  return WrdCreateWordList(gGSAPI.hHeap, pContext->pWordList, pContext->pWrd, u32Size);
}

// Creates the parameter block on first use, zeroed, so that no other id is marked as used. ParamId
// is not checked here: the caller must keep it below GSAPI_PARAM_LAST, as gsapi_EngineSetParam
// does.
s32 ContextSetParam(_GSAPI_CONTEXT* pContext, u32 ParamId, u32 Value) {
  if (!pContext->pParams) {
    pContext->pParams = static_cast<_GSAPI_PARAMS*>(heap_Calloc(gGSAPI.hHeap, 1, sizeof(_GSAPI_PARAMS)));
    if (!pContext->pParams) return GSAPI_ERR_OUTOFMEMORY;
  }
  pContext->pParams->u32UsedParams |= 1u << ParamId;
  pContext->pParams->Params[ParamId] = Value;
  return 0;
}

// The range test stands before the shift and the array access. An id counts as set only when its
// bit is on, so a stored 0 differs from a value never given.
s32 ContextGetParam(const _GSAPI_CONTEXT* pContext, u32 ParamId, u32* pValue) {
  if (!pContext->pParams || ParamId >= GSAPI_PARAM_LAST || !(pContext->pParams->u32UsedParams & (1u << ParamId))) {
    return GSAPI_ERR_PARAMNOTSET;
  }
  *pValue = pContext->pParams->Params[ParamId];
  return 0;
}

namespace {

// One list of {service-layer id, value} for the given ids in id order, the threshold left out.
s32 SendParams(_GSAPI_ENGINE* pEngine, const _GSAPI_PARAMS& params, u32 mask) {
  _ASRBASE_PARAM list[GSAPI_PARAM_LAST];
  u32 n = 0;
  for (u32 id = 0; id < GSAPI_PARAM_LAST; ++id) {
    // The confidence threshold is applied in this layer by HandleResult, so it is not passed down.
    if (id == GSAPI_PARAM_CONF_THRESHOLD || !(mask & (1u << id))) continue;
    list[n++] = {static_cast<_ASRBASE_PARAMID>(TranslateGsapiParamId2AsrSpiParamId(id)), params.Params[id]};
  }
  return asrspi_SetParamList(pEngine->hAsrSpiEngine, list, n);
}

}  // namespace

// Sends only the ids marked as used, leaving the defaults sent before it in force for the rest.
s32 ContextActivateParams(_GSAPI_ENGINE* pEngine, const _GSAPI_CONTEXT* pContext) {
  if (!pContext->pParams) return 0;
  return SendParams(pEngine, *pContext->pParams, pContext->pParams->u32UsedParams);
}

// The full mask selects each default, whether or not the language's table supplied it.
s32 ActivateDefaultParams(_GSAPI_ENGINE* pEngine) { return SendParams(pEngine, gGSAPI.DefaultParams, ~0u); }

s32 ContextSetActiveWords(_GSAPI_ENGINE* pEngine, const _GSAPI_CONTEXT* pContext) {
  if (!pContext->pWordIds) return 0;
  return asrspi_ActivateWords(pEngine->hAsrSpiEngine, pContext->pWordIds, 0xFFFFFFFFu);
}

// Session data must be exported while the old context is still active and is imported last, after
// the new context and its parameters are in place. If the service layer refuses the context, the
// engine's context pointers stay as they were.
s32 ContextActivate(_GSAPI_ENGINE* pEngine, _GSAPI_CONTEXT* pContext) {
  _GSAPI_SESSIONDATA* pSaved = nullptr;
  // The flag is zero after gsapi_EngineOpen, so the first activation has nothing to carry over.
  if (pEngine->DoSessionDataSave) {
    if (const s32 r = SessionDataExport(pEngine, &pSaved)) return r;
  }
  s32 r = asrspi_ActivateCtx(pEngine->hAsrSpiEngine, pContext->pCtx, 1);
  if (r == 0) {
    pEngine->pCurrentContext = pContext;
    pEngine->hActiveContext = pContext;
    r = ContextSetActiveWords(pEngine, pContext);
    // The defaults go first to undo what an earlier context set; the context's own values then
    // override them. Swapping the two would lose the context's values.
    if (r >= 0) r = ActivateDefaultParams(pEngine);
    if (r >= 0) r = ContextActivateParams(pEngine, pContext);
    if (r >= 0 && pSaved) r = SessionDataImport(pEngine, pSaved, 0);
    pEngine->DoSessionDataSave = 1;
  }
  // Reached on failure as well, so the saved buffer is released on each path; a null pointer is
  // accepted.
  SessionDataFree(pSaved);
  return r;
}

// Clears only this layer's pointers; the service layer is not told. ContextDeActivate does both.
void ContextAPIDeActivate(_GSAPI_ENGINE* pEngine) {
  pEngine->pCurrentContext = nullptr;
  pEngine->hActiveContext = nullptr;
}

s32 ContextDeActivate(_GSAPI_ENGINE* pEngine) {
  const s32 r = asrspi_ActivateCtx(pEngine->hAsrSpiEngine, nullptr, 0);
  // Done even if the service layer reported an error, so no later result is matched to the old
  // context.
  ContextAPIDeActivate(pEngine);
  return r;
}

// The action of the second word of the best sentence; a sentence without a second word has
// none (0).
s32 ContextGetAction(const _GSAPI_CONTEXT* pContext, const _ASRBASE_RESULT* pAsrspiResult, u32* pAction) {
  *pAction = 0;
  if (!pContext) return 0;
  if (!pContext->pEvents) return GSAPI_ERR_NOACTIONTABLE;
  if (!pAsrspiResult || pAsrspiResult->iNbr <= 0 || !pAsrspiResult->pSentences) return 0;
  const _ASRBASE_SENTENCE& best = pAsrspiResult->pSentences[0];
  if (best.iNbrWords < 2 || !best.pWords) return 0;
  const _ASRBASE_RECWORD& word = best.pWords[1];
  if (word.iNbrAlternatives <= 0 || !word.pAlternatives) return 0;
  const u32 w = word.pAlternatives[0].idWord;
  const u8* ev = pContext->pEvents;
  const u32 n = be32(ev + 8);
  switch (be32(ev)) {
    case kActionArray:
      // A word id beyond the table leaves the action at 0. With the table at offset 16, word 2 is
      // read at byte 24.
      if (w < n) *pAction = be32(ev + be32(ev + 12) + 4 * w);
      break;
    case kActionList:
      // The ids and the actions are parallel arrays, so a match at index i takes action i; the
      // first match decides.
      for (u32 i = 0; i < n; ++i) {
        if (be32(ev + be32(ev + 12) + 4 * i) == w) {
          *pAction = be32(ev + be32(ev + 16) + 4 * i);
          break;
        }
      }
      break;
    case kActionPosList:
      for (u32 i = 0; i < n; ++i) {
        // Each pair takes 8 bytes, the position first and the word id 4 bytes later; the matching
        // action sits at the same index in the second table.
        const u8* wp = ev + be32(ev + 12) + 8 * i;
        if (be32(wp + 4) == w && static_cast<s32>(be32(wp)) < best.iNbrWords)
          *pAction = be32(ev + be32(ev + 16) + 4 * i);
      }
      break;
    default: break;
  }
  return 0;
}

// Frees what the context owns, namely the parameter copy, the word list and the word ids. The
// context, table and word buffers belong to the game, so only their pointers are dropped.
void ContextUnLoad(_GSAPI_CONTEXT* pContext) {
  pContext->pWrd = nullptr;
  pContext->pCtx = nullptr;
  FreeParams(pContext);
  pContext->pGcd = nullptr;
  pContext->pEvents = nullptr;
  if (pContext->pWordList) {
    WrdDestroyWordList(gGSAPI.hHeap, pContext->pWordList);
    heap_Free(gGSAPI.hHeap, pContext->pWordList);
    pContext->pWordList = nullptr;
  }
  if (pContext->pWordIds) heap_Free(gGSAPI.hHeap, pContext->pWordIds);
  pContext->pWordIds = nullptr;
}

s32 SessionDataExport(_GSAPI_ENGINE* pEngine, _GSAPI_SESSIONDATA** ppSessionData) {
  if (ppSessionData) *ppSessionData = nullptr;
  u32 size = 0;
  // The first call passes no buffer and only asks for the size; the second call below fills the
  // block.
  if (const s32 r = asrspi_ExportSessionData(pEngine->hAsrSpiEngine, ASRBASE_SESSIONDATA, nullptr, &size)) return r;
  _GSAPI_SESSIONDATA* pData =
      static_cast<_GSAPI_SESSIONDATA*>(heap_Alloc(gGSAPI.hHeap, sizeof(_GSAPI_SESSIONDATA) + size));
  if (!pData) return GSAPI_ERR_OUTOFMEMORY;
  // The data follows the header in the same block, so one heap_Free releases both.
  pData->pData = pData + 1;
  pData->DataSize = size;
  if (const s32 r = asrspi_ExportSessionData(pEngine->hAsrSpiEngine, ASRBASE_SESSIONDATA, pData->pData, &size)) {
    heap_Free(gGSAPI.hHeap, pData);
    return r;
  }
  // Counted only once the export has succeeded, to balance the decrement in SessionDataFree.
  ++gGSAPI.NumSessionDataBuffersLoaded;
  // Without a receiver the export is still carried out and its code returned, but the buffer is
  // released at once.
  if (ppSessionData) {
    *ppSessionData = pData;
  } else {
    SessionDataFree(pData);
  }
  return 0;
}

// A refusal of the service layer is returned as its own (negative) code.
s32 SessionDataImport(_GSAPI_ENGINE* pEngine, _GSAPI_SESSIONDATA* pSessionData, s32 bFreeMemory) {
  const s32 r = asrspi_ActivateSessionData(pEngine->hAsrSpiEngine, pSessionData->pData, pSessionData->DataSize);
  // With bFreeMemory set the buffer is gone even when the import was refused, so the caller must
  // not touch it again.
  if (bFreeMemory) SessionDataFree(pSessionData);
  return r;
}

s32 SessionDataFree(_GSAPI_SESSIONDATA* pSessionData) {
  if (!pSessionData) return 0;
  heap_Free(gGSAPI.hHeap, pSessionData);
  --gGSAPI.NumSessionDataBuffersLoaded;
  return 0;
}
