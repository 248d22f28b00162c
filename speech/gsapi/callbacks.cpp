// The upward path of the game speech API: the service layer's signal and result callbacks,
// the result records the game receives, and whether a result is delivered or only notified
// and whether listening starts again.
#include "speech/gsapi/gsapidefs.h"
#include "speech/heapspi/heapspi.h"

namespace {

_GSAPI_ENGINE* engineOf(uintptr_t UserData) { return reinterpret_cast<_GSAPI_ENGINE*>(UserData); }

// Rounds up to the next multiple of 4, so 5 becomes 8 while 8 stays 8.
u32 AlignToDword(u32 Size) { return (Size + 3) & ~3u; }

// A negative count or a missing word array counts as no words. The sizing loops and the copying
// loops both go through this function, so a block can't be filled past the size computed for it.
u32 wordsOf(const _ASRBASE_SENTENCE& s) { return s.iNbrWords > 0 && s.pWords ? static_cast<u32>(s.iNbrWords) : 0; }

// The first alternative stands for the word; without alternatives the id is 0, which a receiver
// can't tell from a real word id 0.
u32 firstAlternative(const _ASRBASE_RECWORD& w) {
  return w.iNbrAlternatives > 0 && w.pAlternatives ? w.pAlternatives[0].idWord : 0;
}

// Shared tail of the signal callbacks. It returns 0 whether or not a notification callback is set.
s32 notifying(uintptr_t UserData, _GSAPI_NOTIFY_TYPE Type, uintptr_t wParam, u32 lParam) {
  gsapiNotify(engineOf(UserData), Type, wParam, lParam);
  return 0;
}

// The n entries in rank order, then from their size rounded up to 4 the word-id arrays.
_GSAPI_RESULT* BuildResult(const _ASRBASE_RESULT* pRes) {
  const u32 n = static_cast<u32>(pRes->iNbr);
  const u32 head = AlignToDword(n * sizeof(_GSAPI_RESULT));
  // Summed in 64 bits so that the size check sees the true total before it is narrowed to the
  // 32-bit size given to the heap.
  u64 words = 0;
  for (u32 i = 0; i < n; ++i) words += wordsOf(pRes->pSentences[i]);
  if (head + 4 * words > 0xFFFFFFFFu) return nullptr;
  u8* pBlock = static_cast<u8*>(heap_Alloc(gGSAPI.hHeap, static_cast<u32>(head + 4 * words)));
  if (!pBlock) return nullptr;
  _GSAPI_RESULT* pEntries = reinterpret_cast<_GSAPI_RESULT*>(pBlock);
  u32* pIds = reinterpret_cast<u32*>(pBlock + head);
  for (u32 i = 0; i < n; ++i) {
    const _ASRBASE_SENTENCE& s = pRes->pSentences[i];
    _GSAPI_RESULT& r = pEntries[i];
    r.Type = static_cast<_GSAPI_RESULTTYPE>(pRes->Type);
    r.u16NbrWords = static_cast<u16>(s.iNbrWords);
    r.u16Conf = static_cast<u16>(s.iConf);
    // The id arrays lie back to back: with sentences of 2 and 3 words, the first starts at id 0
    // and the second at id 2.
    r.pWordIds = pIds;
    for (u32 w = 0; w < wordsOf(s); ++w) *pIds++ = firstAlternative(s.pWords[w]);
    // Links the entries into a list in rank order; the last entry ends it with a null pointer.
    r.pNextBest = i + 1 < n ? &pEntries[i + 1] : nullptr;
    r.pDetails = nullptr;
  }
  return pEntries;
}

// The n detail records, then from their size rounded up to 4 the word arrays.
void* BuildDetails(const _ASRBASE_RESULT* pRes, _GSAPI_RESULT* pEntries) {
  // Must be given the same result that pEntries was built from, because record i is attached to
  // entry i without a further check of the count.
  const u32 n = static_cast<u32>(pRes->iNbr);
  const u32 head = AlignToDword(n * sizeof(_GSAPI_DETAILEDRESULT));
  u64 words = 0;
  for (u32 i = 0; i < n; ++i) words += wordsOf(pRes->pSentences[i]);
  if (head + words * sizeof(_GSAPI_DETAILEDWORD) > 0xFFFFFFFFu) return nullptr;
  u8* pBlock = static_cast<u8*>(heap_Alloc(gGSAPI.hHeap, static_cast<u32>(head + words * sizeof(_GSAPI_DETAILEDWORD))));
  if (!pBlock) return nullptr;
  _GSAPI_DETAILEDRESULT* pRecs = reinterpret_cast<_GSAPI_DETAILEDRESULT*>(pBlock);
  _GSAPI_DETAILEDWORD* pWords = reinterpret_cast<_GSAPI_DETAILEDWORD*>(pBlock + head);
  for (u32 i = 0; i < n; ++i) {
    const _ASRBASE_SENTENCE& s = pRes->pSentences[i];
    pRecs[i].TimeInfo = {s.TimeInfo.TimeBegin, s.TimeInfo.TimeEnd};
    pRecs[i].u16NbrWords = static_cast<u16>(s.iNbrWords);
    pRecs[i].pWords = pWords;
    for (u32 w = 0; w < wordsOf(s); ++w, ++pWords) {
      const _ASRBASE_RECWORD& rw = s.pWords[w];
      const bool alt = rw.iNbrAlternatives > 0 && rw.pAlternatives;
      pWords->u16Conf = alt ? static_cast<u16>(rw.pAlternatives[0].iConf) : 0;
      pWords->TimeInfo = {rw.TimeInfo.TimeBegin, rw.TimeInfo.TimeEnd};
      pWords->WordId = firstAlternative(rw);
    }
    pEntries[i].pDetails = &pRecs[i];
  }
  // The records and their words share this one block, so a single heap_Free by the caller releases
  // them all.
  return pBlock;
}

// Runs with bInCallback set by asrspi_cbResult, so a RestartEngine call made here only records a
// delayed restart, and that only if the engine was not stopped by hand.
void HandleResult(_GSAPI_ENGINE* pEngine, _ASRBASE_RESULT* pRes) {
  // A result without sentences is announced with a null record; only continuous mode then asks for
  // another round.
  if (!pRes || pRes->iNbr <= 0 || !pRes->pSentences) {
    gsapiNotify(pEngine, GSAPI_NOTIFY_ASRRESULT, 0, 0);
    if (pEngine->Mode & GSAPI_MODE_CONTINUOUS) RestartEngine(pEngine);
    return;
  }
  const _GSAPI_CONTEXT* pContext = pEngine->pCurrentContext;
  if (!pContext) return;
  u32 threshold = 0;
  // A threshold set in the context wins; otherwise the default loaded with the language applies.
  if (ContextGetParam(pContext, GSAPI_PARAM_CONF_THRESHOLD, &threshold) != 0) {
    threshold = gGSAPI.DefaultParams.Params[GSAPI_PARAM_CONF_THRESHOLD];
  }
  _GSAPI_RESULT* pResult = BuildResult(pRes);
  if (!pResult) return;
  pEngine->pResult = pResult;
  void* pDetails = nullptr;
  if (gGSAPI.bDetailedResults) {
    pDetails = BuildDetails(pRes, pResult);
    if (!pDetails) {
      heap_Free(gGSAPI.hHeap, pResult);
      return;
    }
  }
  // The comparison is signed and includes the limit: with a threshold of 5000, a final result of
  // 5000 is delivered, while 4999 is only notified.
  const bool deliver =
      pRes->Type == ASRBASE_RESULTTYPE_FINAL && pRes->pSentences[0].iConf >= static_cast<s32>(threshold);
  if (deliver) {
    u32 action = 0;
    // The return code can be ignored because the action is zeroed before anything can fail; a
    // context without an action table therefore delivers action 0.
    ContextGetAction(pContext, pRes, &action);
    gGSAPI.cbResult(pEngine, action, pResult, pEngine->u32EngineUserData);
  } else {
    gsapiNotify(pEngine, GSAPI_NOTIFY_ASRRESULT, reinterpret_cast<uintptr_t>(pResult), threshold);
  }
  // The records live only for the duration of the callback, so the game has to copy whatever it
  // wants to keep.
  heap_Free(gGSAPI.hHeap, pResult);
  if (pDetails) heap_Free(gGSAPI.hHeap, pDetails);
  // A delivered result ends the round unless the mode is continuous. One that was only notified
  // leads to another round in either mode, until the game stops the engine.
  if (deliver ? (pEngine->Mode & GSAPI_MODE_CONTINUOUS) != 0 : !pEngine->bManualStop) RestartEngine(pEngine);
}

}  // namespace

// The arguments change places here: the time travels as wParam and the condition as lParam.
s32 asrspi_cbAbnorm(u32 Cond, u32 Time, uintptr_t UserData) {
  return notifying(UserData, GSAPI_NOTIFY_ABNORMCOND, Time, Cond);
}
s32 asrspi_cbSpeechDetected(u32 Time, uintptr_t UserData) {
  return notifying(UserData, GSAPI_NOTIFY_SPEECHDETECTED, Time, engineOf(UserData)->u32EngineUserData);
}
s32 asrspi_cbTsDetected(u32 Time, uintptr_t UserData) {
  return notifying(UserData, GSAPI_NOTIFY_TSDETECTED, Time, engineOf(UserData)->u32EngineUserData);
}
// Gain reports are accepted and dropped.
s32 asrspi_cbAgc(u16, uintptr_t) { return 0; }
// The level passes through u32, so a negative value is not sign-extended on a 64-bit host: -1
// arrives as 0xFFFFFFFF and must be cast back to s32.
s32 asrspi_cbEnergyLevel(s32 Level, uintptr_t UserData) {
  return notifying(UserData, GSAPI_NOTIFY_ENERGYLEVEL, static_cast<uintptr_t>(static_cast<u32>(Level)),
                   engineOf(UserData)->u32EngineUserData);
}
s32 asrspi_cbSNRLevel(s32 Level, uintptr_t UserData) {
  return notifying(UserData, GSAPI_NOTIFY_SNRLEVEL, static_cast<uintptr_t>(static_cast<u32>(Level)),
                   engineOf(UserData)->u32EngineUserData);
}

// The flag keeps the recognizer from being started again inside its own callback;
// CheckDelayedRestart carries out the recorded request later.
s32 asrspi_cbResult(_ASRBASE_RESULT* pAsrspiResult, uintptr_t UserData) {
  _GSAPI_ENGINE* pEngine = engineOf(UserData);
  pEngine->bInCallback = 1;
  HandleResult(pEngine, pAsrspiResult);
  pEngine->bInCallback = 0;
  return 0;
}
