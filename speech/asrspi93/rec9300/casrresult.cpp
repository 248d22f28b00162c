// Recognizer results: the confidence curve, results of the tree search and empty results
// handed to the host's cbResult, and freeing a result.
#include <cmath>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/isoword.h"
#include "speech/heapspi/heapspi.h"

namespace {

constexpr u32 kSamplesPerFrame = 110;
constexpr u32 kNoScore = 0xFFFFFFFFu;

_ENGINE* engineOf(_TOS* pTos) { return reinterpret_cast<_ENGINE*>(pTos); }

// Confidence (0 to 10000) of a score-minus-garbage value per frame: a falling line in the
// middle with logistic tails that meet it at the bounds.
f32 conf(f32 x) {
  if (x < -26.0f) return 10000.0f / (1.0f + std::exp(0.027330977842211723f + 0.08544444292783737f * x));
  if (x <= 78.0f) return 76.9f * (91.0f - x);
  return 10000.0f / (1.0f + std::exp(-4.467108726501465f + 0.08544444292783737f * x));
}

bool timedOut(const _ENGINE* e) {
  const u32 t = e->ParamList.ArchiParam.TimeOut;
  return t != 0 && e->FrameCount > t;
}

// The extra-event search's best score; the preset stays when that search is not built.
bool extraEventScore(_ENGINE* e, u32* pScore) {
  *pScore = kNoScore;
  return casrRaise(e, ARCHI_GET_EXTRAEVENTSCORE, "ARCHI_GET_EXTRAEVENTSCORE", (TOSPARAM)pScore) == 0;
}

void deliver(_ENGINE* e, _CASRRESULT* r) {
  casrLatchCallbackErr(e, e->CRecogCallBacks.cbResult(r, &e->UserData));
}

void deliverEmpty(_ENGINE* e) {
  _CASRRESULT r{0, nullptr, timedOut(e) ? CASRRESULTTYPE_TIMEOUT : CASRRESULTTYPE_FINAL};
  deliver(e, &r);
}

template <class T>
T* allocZeroed(_ENGINE* e, u32 n) {
  return n == 0 ? nullptr : static_cast<T*>(heap_Calloc(e->hHeap, n, sizeof(T)));
}

// One word with one alternative.
bool makeWord(_ENGINE* e, _RECWORD* w, _TIMEINFO t, s32 conf, s32 score, u32 id) {
  w->pAlternatives = allocZeroed<_ALTERNATIVE>(e, 1);
  if (w->pAlternatives == nullptr) return false;
  w->iNbrAlternatives = 1;
  w->TimeInfo = t;
  *w->pAlternatives = {conf, score, id};
  return true;
}

// The words of a tree-search sentence kept in the backtrace chain from index first: the
// element found first is the last word. False for a broken chain or no memory.
bool chainWords(_ENGINE* e, _SENTENCE* s, u32 first) {
  const _ISOWORD_BACKTRACE* bt = e->pBacktraceArray;
  const u32 n = e->NbrBacktraceAllocated;
  u32 count = 0;
  for (u32 i = first; i != ISOWORD_NO_PREV; i = bt[i].u32PrevWordIdx) {
    // Every index is checked, and a chain longer than the array must loop.
    if (bt == nullptr || i >= n || count >= n) return false;
    ++count;
  }
  s->pWords = allocZeroed<_RECWORD>(e, count);
  if (count != 0 && s->pWords == nullptr) return false;
  s->iNbrWords = (s32)count;
  u32 k = count;
  for (u32 i = first; i != ISOWORD_NO_PREV; i = bt[i].u32PrevWordIdx)
    if (!makeWord(e, &s->pWords[--k], {kNoScore, kNoScore}, 0, (s32)kNoScore, (u32)bt[i].s32WordID)) return false;
  return true;
}

// Entry i of a garbage array, clamped to the entries the search holds.
u32 garbageAt(const _DYNPROG_RESULT* r, const u32* g, u32 i) {
  if (g == nullptr) return 0;
  return g[i <= r->GarbageSize ? i : r->GarbageSize];
}

}  // namespace

s32 CalcSentenceConfidence(u32 Duration, u32 Score, u32 Garbage) {
  if (Duration == 0) return 0;  // no frames: nothing to measure (and no division by zero)
  const f32 x = ((f32)Score - (f32)Garbage) / (f32)Duration;
  return (s32)conf(x);
}

s32 CalcWordConfidence(const _DYNPROG_RESULT* pRes, s32 Score, u32 Entry, u32 Exit) {
  if (Entry >= Exit || Exit > pRes->GarbageSize || pRes->pSingleWordGarbage == nullptr) return 0;
  const u32* g = pRes->pSingleWordGarbage;
  const f32 x = ((f32)Score - (f32)g[Exit] + (f32)g[Entry]) / (f32)(Exit - Entry);
  return (s32)(conf(x) + 0.5f);
}

void casrFreeResult(_ENGINE* pEngine, _CASRRESULT* pResult) {
  if (pResult == nullptr) return;
  for (s32 i = 0; i < pResult->iNbr && pResult->pSentences != nullptr; ++i) {
    _SENTENCE& s = pResult->pSentences[i];
    for (s32 w = 0; w < s.iNbrWords && s.pWords != nullptr; ++w)
      if (s.pWords[w].pAlternatives != nullptr) heap_Free(pEngine->hHeap, s.pWords[w].pAlternatives);
    if (s.pWords != nullptr) heap_Free(pEngine->hHeap, s.pWords);
  }
  if (pResult->iNbr > 0 && pResult->pSentences != nullptr) heap_Free(pEngine->hHeap, pResult->pSentences);
  heap_Free(pEngine->hHeap, pResult);
}

u8 cbTOSRecognised(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM) {
  _ENGINE* e = engineOf(pTos);
  _CASRRESULT* r = nullptr;
  casrCreateResult(e, &r, reinterpret_cast<_DYNPROG_RESULT*>(CParam1), 1);
  // A result that could not be built still ends the utterance for the host: empty.
  if (r == nullptr) {
    deliverEmpty(e);
    return 0;
  }
  deliver(e, r);
  casrFreeResult(e, r);
  return 0;
}

u8 cbIsoWordRecognised(_TOS* pTos, u8, u8, TOSPARAM CParam1, TOSPARAM CParam2) {
  _ENGINE* e = engineOf(pTos);
  const _DYNPROG_RESULT* res = reinterpret_cast<const _DYNPROG_RESULT*>(CParam1);
  const u32 n = res != nullptr && res->pResult != nullptr ? (u32)CParam2 : 0;
  const _WORDRESULT* words = n ? static_cast<const _WORDRESULT*>(res->pResult) : nullptr;
  const u32 begin = e->pBeginTime != nullptr ? *e->pBeginTime : 0;
  const u32 frames = e->FrameCount > begin ? e->FrameCount - begin : 0;
  _CASRRESULT* r = allocZeroed<_CASRRESULT>(e, 1);
  if (r == nullptr) return 1;
  r->pSentences = allocZeroed<_SENTENCE>(e, n);
  r->iNbr = r->pSentences != nullptr ? (s32)n : 0;
  const u32 garbage = n ? garbageAt(res, res->pSentenceGarbage, frames) : 0;
  bool complete = true;
  for (s32 i = 0; i < r->iNbr && complete; ++i) {
    _SENTENCE& s = r->pSentences[i];
    const u32 score = (u32)words[i].Score;
    s.iConf = CalcSentenceConfidence(frames, score - (u32)(s32)e->WordPenalty, garbage);
    s.lScore = words[i].Score;
    s.TimeInfo = {begin * kSamplesPerFrame, e->FrameCount * kSamplesPerFrame};
    if (words[i].WordID >= 0) {
      s.pWords = allocZeroed<_RECWORD>(e, 1);
      complete = s.pWords != nullptr && makeWord(e, s.pWords, s.TimeInfo, 0, words[i].Score, (u32)words[i].WordID);
      if (s.pWords != nullptr) s.iNbrWords = 1;
    } else {
      complete = chainWords(e, &s, ~(u32)words[i].WordID);
    }
  }
  if (!complete) {
    // What was built is handed back; the host hears an empty result instead.
    casrFreeResult(e, r);
    deliverEmpty(e);
    return 0;
  }
  if (timedOut(e)) {
    r->Type = CASRRESULTTYPE_TIMEOUT;
  } else {
    u32 ex;
    if (!extraEventScore(e, &ex)) {
      casrFreeResult(e, r);
      return 1;
    }
    const u32 best = n ? (u32)words[0].Score : kNoScore;
    r->Type = ex < best ? CASRRESULTTYPE_REJECTED : CASRRESULTTYPE_FINAL;
  }
  deliver(e, r);
  casrFreeResult(e, r);
  return 0;
}

u8 cbNothingRecognised(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  deliverEmpty(engineOf(pTos));
  return 0;
}

u8 cbSpellNothingRecognised(_TOS* pTos, u8, u8, TOSPARAM, TOSPARAM) {
  deliverEmpty(engineOf(pTos));
  return 0;
}
