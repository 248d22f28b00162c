// The recognizer's second pass: after a recognised first pass, rescore the utterance by
// replaying its stored labels through the distance block and the n-best search over a small
// context of the first pass's words; for a spelling context, rescore each letter's stretch of
// labels against all letters and give the letter alternatives normalised confidences.
#include <cmath>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/asrspi93/rec9300/secpass.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

static const char* const s_tagSubMod = "REC";

namespace {

constexpr u32 kParamStopDetection = 1;
constexpr u32 kParamMaxNBest = 13;
constexpr u32 kParamSecondPass = 15;
constexpr u8 ARCHI_SILADAPTOFF = 17;
constexpr u8 ARCHI_SILADAPTON = 21;
constexpr u32 kProbabilities = 30;
const u8 kReplayBlocks[] = {31, 32, 0};  // distances and the n-best search

_ENGINE* engineOf(_TOS* pTos) { return reinterpret_cast<_ENGINE*>(pTos); }

bool tonal(const _ENGINE* e) { return e->pLang->langCheckBitField(e->pLang, LANG_BIT_TONAL) != 0; }

u8 setParams(_ENGINE* e, const u32* ids, const u32* values, u32 n) {
  u8 r = 0;
  for (u32 i = 0; i < n; ++i) r |= casrSetParamNoClearErrorLog(e, ids[i], values[i]) != 0;
  return r;
}

// Rescoring set-up: the given compiled context with the search parameters, silence
// adaptation off.
u8 useContext(_ENGINE* e, const _DYNPROG_CTXINFO* ci) {
  return casrRaise(e, ARCHI_CHANGECTX, "ARCHI_CHANGECTX", reinterpret_cast<TOSPARAM>(ci)) ||
         casrRaise(e, ARCHI_NBESTDYNPROG_SET_PARAM, "ARCHI_NBESTDYNPROG_SET_PARAM",
                   reinterpret_cast<TOSPARAM>(&e->ParamList.DynProgParam));
}

u8 replay(_ENGINE* e, u32 First, u32 End) {
  if (DoLabelStart(e) != 0) return 1;
  const s32 sent = SendPartOfLabelsToEngine(e, kReplayBlocks, 0, First, End);
  const s32 stopped = DoLabelStop(e, kReplayBlocks);
  return sent != 0 || stopped != 0;
}

// After a rescoring: silence adaptation on and end-of-speech detection as it was. Both
// steps run even when the other fails.
u8 restoreSettings(_ENGINE* e, bool paramRead, u32 stopDetection) {
  u8 failed = casrRaise(e, ARCHI_SILADAPTON, "ARCHI_SILADAPTON");
  if (paramRead) failed |= casrSetParamNoClearErrorLog(e, kParamStopDetection, stopDetection) != 0;
  return failed;
}

// The first-pass context back in the searches: for a tree context, the tree search over its
// tree. Every step runs even when an earlier one fails.
u8 restoreContext(_ENGINE* e, bool tree) {
  if (!tree) return useContext(e, e->CtxInfo.pDynProgCtxInfo);
  ISOWORD_USERWORD_LNG uw{e->pUserWordLngSpeechUnitLex, e->pFirstPhenomOfUserWordSpeechUnit};
  u8 failed = casrRaise(e, ARCHI_CTXDELETED, "ARCHI_CTXDELETED");
  failed |= casrRaise(e, ARCHI_SWITCH_TO_TREEDP, "ARCHI_SWITCH_TO_TREEDP");
  failed |= casrRaise(e, ARCHI_CHANGECTX, "ARCHI_CHANGECTX", reinterpret_cast<TOSPARAM>(e->CtxInfo.pCtxTree),
                      reinterpret_cast<TOSPARAM>(&uw));
  failed |= casrRaise(e, ARCHI_NBESTDYNPROG_SET_PARAM, "ARCHI_NBESTDYNPROG_SET_PARAM",
                      reinterpret_cast<TOSPARAM>(&e->ParamList.DynProgParam));
  return failed;
}

// The normal and the tree pass; tree selects the tree-context builders and the switch back
// to the tree search. Whatever fails on the way, the first-pass set-up is restored before
// the second-pass context is freed: a search left on that context would read freed memory
// in the next utterance.
u8 rescore(_ENGINE* e, bool tree) {
  QueueReport(&e->Tos, CHECK_EMPTINESS);
  const u8 built = tree ? (tonal(e) ? CreateSecondPassTreeContext_ForChinese(e) : CreateSecondPassTreeContext(e))
                        : (tonal(e) ? CreateSecondPassContext_ForChinese(e) : CreateSecondPassContext(e));
  if (built != 0) return 1;
  u32 stopDetection = 0;
  u8 failed = 0;
  if (tree) failed = casrRaise(e, ARCHI_SWITCH_TO_NBESTDP, "ARCHI_SWITCH_TO_NBESTDP");
  failed = failed || useContext(e, e->CtxInfo.pSecondPassDynProgCtxInfo) ||
           casrRaise(e, ARCHI_SILADAPTOFF, "ARCHI_SILADAPTOFF");
  const bool paramRead = !failed && casrGetParamNoClearErrorLog(e, kParamStopDetection, &stopDetection) == 0;
  failed = failed || !paramRead || casrSetParamNoClearErrorLog(e, kParamStopDetection, 0) != 0;
  // The stop ends the search: its result ends the pass in the idle state.
  failed = failed || replay(e, 0, 0xFFFFFFFFu);
  failed |= restoreSettings(e, paramRead, stopDetection);
  const u8 contextLost = restoreContext(e, tree);
  // A search whose context change failed has dropped everything of the old context, so the
  // second-pass context can go first; the change is then tried again with that memory back.
  FreeSecondPassContext(e);
  if (contextLost) failed |= restoreContext(e, tree);
  if (failed) return 1;
  e->DoSecondPass = 0;
  return 0;
}

// Alternatives of one letter from the rescoring result: the probabilities of the hypotheses
// normalised over all of them, as 2000 x -log10 q (6000 at most).
u8 letterAlternatives(_ENGINE* e, _RECWORD* w, f32** ppProb, u32* pProbSize) {
  if (w->pAlternatives) heap_Free(e->hHeap, w->pAlternatives);
  w->pAlternatives = nullptr;
  w->iNbrAlternatives = 0;
  const _DYNPROG_RESULT_NODE* first = e->pRes ? static_cast<const _DYNPROG_RESULT_NODE*>(e->pRes->pResult) : nullptr;
  u32 n = 0;
  for (const _DYNPROG_RESULT_NODE* h = first; h; h = h->pNext) ++n;
  if (n == 0) return 0;
  w->pAlternatives = static_cast<_ALTERNATIVE*>(heap_Calloc(e->hHeap, n, sizeof(_ALTERNATIVE)));
  if (!w->pAlternatives) return 1;
  w->iNbrAlternatives = s32(n);
  if (n > *pProbSize) {
    f32* p = static_cast<f32*>(heap_Alloc(e->hHeap, n * u32(sizeof(f32))));
    if (!p) return 1;
    heap_Free(e->hHeap, *ppProb);
    *ppProb = p;
    *pProbSize = n;
  }
  f32* prob = *ppProb;
  u32 minScore = 0xFFFFFFFFu;
  for (const _DYNPROG_RESULT_NODE* h = first; h; h = h->pNext)
    if (h->Score < minScore) minScore = h->Score;
  f32 sum = 0.0f;
  u32 j = 0;
  for (const _DYNPROG_RESULT_NODE* h = first; h; h = h->pNext, ++j) {
    const s32 diff = s32(minScore - h->pInfo->Score);
    prob[j] = std::exp(f32(diff) / 1000.0f);
    sum += prob[j];
  }
  const _DYNPROG_CTXINFO* fp = e->CtxInfo.pDynProgCtxInfo;
  j = 0;
  for (const _DYNPROG_RESULT_NODE* h = first; h; h = h->pNext, ++j) {
    _ALTERNATIVE& a = w->pAlternatives[j];
    a.iConf = SpellingConfidence(prob[j], sum);
    a.lScore = s32(h->pInfo->Score);
    a.idWord =
        h->pInfo->StateNbr < fp->uNrStatesInDict ? dictWordOf(fp->pStateInDict, h->pInfo->StateNbr) : 0xFFFFFFFFu;
  }
  return 0;
}

// Marks the second pass due: it runs over the kept first-pass result when the input call
// that ended the utterance returns to the engine.
void cbDoSecondPass(_ENGINE* e, _DYNPROG_RESULT* pRes, u32 NBest) {
  e->DoSecondPass = 1;
  e->pRes = pRes;
  e->NBest = NBest;
}

}  // namespace

s32 SpellingConfidence(f32 p, f32 Sum) {
  const f32 q = p / Sum;
  return q <= 0.001f ? 6000 : s32(-868.5889892578125f * std::log(q) + 0.5f);
}

u8 cbDoSecondPassIfEnabled(_TOS* pTos, u8 BlockID, u8 ControlID, TOSPARAM CParam1, TOSPARAM CParam2) {
  _ENGINE* e = engineOf(pTos);
  u32 enabled = 0;
  if (casrGetParam(e, kParamSecondPass, &enabled) != 0) return 1;
  if (enabled) {
    if (casrRaise(e, ARCHI_GOTONEXTSTATE, "ARCHI_GOTONEXTSTATE") != 0) return 1;
    cbDoSecondPass(e, reinterpret_cast<_DYNPROG_RESULT*>(CParam1), u32(CParam2));
    return 0;
  }
  if (casrRaise(e, ARCHI_GOTOIDLE, "ARCHI_GOTOIDLE") != 0) return 1;
  if (e->CtxInfo.pCtxTree) return cbIsoWordRecognised(pTos, BlockID, ControlID, CParam1, CParam2) == 1;
  return cbTOSRecognised(pTos, BlockID, ControlID, CParam1, CParam2) == 1;
}

u8 cbSpellRecognised(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM) {
  engineOf(pTos)->pRes = reinterpret_cast<_DYNPROG_RESULT*>(CParam1);
  return 0;
}

u8 casrDoNormalSecondPass(_ENGINE* pEngine) { return rescore(pEngine, false); }

u8 casrDoIsoWordSecondPass(_ENGINE* pEngine) { return rescore(pEngine, true); }

u8 casrDoSpelling(_ENGINE* pEngine) {
  DBG_FUNC(pEngine);
  _ENGINE* e = pEngine;
  QueueReport(&e->Tos, CHECK_EMPTINESS);
  u32 probSize = kProbabilities;
  f32* prob = static_cast<f32*>(heap_Alloc(e->hHeap, probSize * u32(sizeof(f32))));
  if (!prob) {
    _tosErrorLog(&e->Object, ERR_MALLOC, "ERR_MALLOC");
    return 1;
  }
  // The result of the first hypothesis alone, times in frames from the search start.
  _DYNPROG_RESULT_NODE* first = e->pRes ? static_cast<_DYNPROG_RESULT_NODE*>(e->pRes->pResult) : nullptr;
  _DYNPROG_RESULT_NODE* rest = first ? first->pNext : nullptr;
  if (first) first->pNext = nullptr;
  _CASRRESULT* result = nullptr;
  const s32 made = casrCreateResult(e, &result, e->pRes, 0);
  if (first) first->pNext = rest;
  u8 failed = made != 0 || result == nullptr;

  const u32 ids[] = {kParamStopDetection, kParamMaxNBest};
  u32 saved[2] = {0, 0};
  const bool paramsRead = !failed && casrGetParamNoClearErrorLog(e, ids[0], &saved[0]) == 0 &&
                          casrGetParamNoClearErrorLog(e, ids[1], &saved[1]) == 0;
  failed = failed || !paramsRead || useContext(e, e->CtxInfo.pSpellingDynProgCtxInfo) ||
           casrRaise(e, ARCHI_SILADAPTOFF, "ARCHI_SILADAPTOFF");
  const u32 rescoring[] = {0, 10000};
  failed = failed || setParams(e, ids, rescoring, 2);
  DBG_TRACEARG(DBG_LEVEL_DETAIL, e, "Starting rescoring of spelling context\n");

  if (!failed && result->iNbr > 0) {
    _SENTENCE& s = result->pSentences[0];
    for (s32 k = 1; k + 1 < s.iNbrWords && !failed; ++k) {
      _RECWORD& w = s.pWords[k];
      DBG_TRACEARG(DBG_LEVEL_DETAIL, e, "Rescoring segment %d %d\n", w.TimeInfo.TimeBegin, w.TimeInfo.TimeEnd);
      // A letter whose stretch gives nothing must not take another letter's alternatives.
      e->pRes = nullptr;
      failed = replay(e, w.TimeInfo.TimeBegin, w.TimeInfo.TimeEnd) || letterAlternatives(e, &w, &prob, &probSize);
    }
  }
  s32 callback = 0;
  if (!failed) {
    callback = e->CRecogCallBacks.cbResult(result, &e->UserData);
    casrLatchCallbackErr(e, callback);
  }
  if (result) casrFreeResult(e, result);
  heap_Free(e->hHeap, prob);
  e->pRes = nullptr;

  // As after a rescoring: every step of the way back runs, whatever failed before.
  u8 restored = casrRaise(e, ARCHI_GOTOIDLE, "ARCHI_GOTOIDLE");
  restored |= casrRaise(e, ARCHI_SILADAPTON, "ARCHI_SILADAPTON");
  if (paramsRead) restored |= setParams(e, ids, saved, 2);
  restored |= useContext(e, e->CtxInfo.pDynProgCtxInfo);
  if (failed || restored) return 1;
  e->DoSecondPass = 0;
  if (callback != 0) {
    _tosErrorLog(&e->Object, ERR_CALLBACK_ERROR, "RetVal");
    return ERR_CALLBACK_ERROR;
  }
  return 0;
}

u8 casrDoSecondPass(_ENGINE* pEngine) {
  DBG_FUNC(pEngine);
  _ENGINE* e = pEngine;
  const u8 r = e->IsActiveContextSpelling ? casrDoSpelling(e)
               : e->CtxInfo.pCtxTree      ? casrDoIsoWordSecondPass(e)
                                          : casrDoNormalSecondPass(e);
  if (r == 0) return 0;
  // A pass that failed on the way is over all the same: the engine goes back to idle, where
  // the next utterance can start, instead of staying in a rescoring state with no way out.
  e->DoSecondPass = 0;
  const u16 s = e->Tos.ActiveState;
  if (s == CASR_SECONDPASS || s == CASR_SPELLSECONDPASS || s == CASR_ISOWORDSECONDPASS)
    casrEngineSetState(e, CASR_IDLE);
  return r;
}
