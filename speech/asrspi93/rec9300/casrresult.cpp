// Recognizer results: the confidence curve, results of the tree search and empty results
// handed to the host's cbResult, and freeing a result.
#include <cmath>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/asrspi93/rec9300/secpass.h"
#include "speech/blocks/dynprogctx.h"
#include "speech/blocks/isoword.h"
#include "speech/blocks/nbestdp.h"
#include "speech/ctxdata/ctxdata.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

static const char* const s_tagSubMod = "REC";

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

// The n-best search's result nodes: a hypothesis (pInfo its first word, pNext the next
// hypothesis) or a word (its dictionary state, score and exit frame; pNext the next word).
using ResultNode = _DYNPROG_RESULT_NODE;

struct TimeScore {
  u32 Time, Score;
};

// The word ending at dictionary state i, or false when i is no word end of the dictionary.
bool wordAt(const _DYNPROG_CTXINFO* ci, u32 i, u32* pWord) {
  if (ci == nullptr || (u64)i + 2 >= ci->uNrStatesInDict) return false;
  const _DICTSTATE* d = ci->pStateInDict;
  if ((d[i].StateIndex & DICT_PRON_END) == 0) return false;
  *pWord = u32(d[i + 1].StateIndex) | (u32(d[i + 2].StateIndex) << 16);
  return *pWord < ci->uNbrOfWords;
}

// A second-pass word's first-pass id; false for the marker words (transcription words,
// silences, inner tonal items), which results leave out.
bool reportedWord(const _NEWID2OLDID* map, u32 w, u32* pId) {
  *pId = map ? map[w].OldWordID : w;
  return *pId < SECPASS_INNERITEM;
}

bool penalised(const _DYNPROG_CTXINFO* ci, u32 w) {
  return ci->pWordProps != nullptr && (ci->pWordProps[w] & CONTEXT_PROP_MENU) != 0;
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

s32 casrCreateResult(_ENGINE* pEngine, _CASRRESULT** ppResult, _DYNPROG_RESULT* pRes, u8 ConvertTimes) {
  _ENGINE* e = pEngine;
  *ppResult = nullptr;
  const u32 beginOff = e->pBeginTime != nullptr ? *e->pBeginTime : 0;
  const _DYNPROG_CTXINFO* ci =
      e->CtxInfo.pSecondPassDynProgCtxInfo != nullptr ? e->CtxInfo.pSecondPassDynProgCtxInfo : e->CtxInfo.pDynProgCtxInfo;
  const _NEWID2OLDID* map = e->CtxInfo.pSecondPassDynProgCtxInfo != nullptr ? e->CtxInfo.pNewWordID2OldWordID : nullptr;
  _CASRRESULT* r = allocZeroed<_CASRRESULT>(e, 1);
  if (r == nullptr) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Memory Allocation Failure !\n");
    return 1;
  }
  *ppResult = r;
  const ResultNode* first = pRes != nullptr ? static_cast<const ResultNode*>(pRes->pResult) : nullptr;
  if (timedOut(e)) {
    r->Type = CASRRESULTTYPE_TIMEOUT;
  } else if (e->DTMFDetected) {
    r->Type = CASRRESULTTYPE_DTMF;
  } else {
    u32 ex;
    if (!extraEventScore(e, &ex)) return 1;
    r->Type = ex < (first ? first->Score : kNoScore) ? CASRRESULTTYPE_REJECTED : CASRRESULTTYPE_FINAL;
  }
  if (first == nullptr || ci == nullptr) return 0;
  u32 nHyp = 0;
  for (const ResultNode* h = first; h != nullptr; h = h->pNext) ++nHyp;
  r->pSentences = allocZeroed<_SENTENCE>(e, nHyp);
  u32* work = allocZeroed<u32>(e, 3 * nHyp);
  if (r->pSentences == nullptr || work == nullptr) {
    if (r->pSentences != nullptr) heap_Free(e->hHeap, r->pSentences);
    if (work != nullptr) heap_Free(e->hHeap, work);
    r->pSentences = nullptr;
    return 0;
  }
  r->iNbr = (s32)nHyp;
  const u32 penalty = (u32)(s32)e->WordPenalty;
  const u32* sg = pRes->pSentenceGarbage;
  u32 minTimeLS = kNoScore, minScoreLS = kNoScore, minTimeTS = kNoScore, minScoreTS = kNoScore;
  u32 nbrWordsFirst = 0;
  bool complete = true;
  u32 hi = 0;
  for (const ResultNode* h = first; h != nullptr && complete; h = h->pNext, ++hi) {
    _SENTENCE& s = r->pSentences[hi];
    u32 count = 0, pen = 0, w, id;
    for (const ResultNode* n = h->pInfo; n != nullptr; n = n->pNext)
      if (wordAt(ci, n->StateNbr, &w) && reportedWord(map, w, &id)) {
        ++count;
        pen += penalised(ci, w) ? 1 : 0;
      }
    if (nbrWordsFirst == 0) nbrWordsFirst = pen;
    s.pWords = allocZeroed<_RECWORD>(e, count);
    if (count != 0 && s.pWords == nullptr) {
      DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Memory Allocation Failure !\n");
      complete = false;
      break;
    }
    s.iNbrWords = (s32)count;
    s.lScore = (s32)(h->Score - nbrWordsFirst * penalty);
    s.TimeInfo.TimeBegin = kNoScore;
    TimeScore next{0, 0};
    u32 anyTime = 0, anyScore = 0, anyGarbage = 0, k = 0;
    for (const ResultNode* n = h->pInfo; n != nullptr; n = n->pNext) {
      const TimeScore begin = next;
      const TimeScore exit{n->ExitTime, n->Score};
      next = exit;
      if (!wordAt(ci, n->StateNbr, &w)) continue;  // only word ends make words
      if (!reportedWord(map, w, &id)) {
        if (id == SECPASS_INNERITEM) next = begin;  // an inner item does not end a stretch
        continue;
      }
      if (n->pNext == nullptr && exit.Time - begin.Time < minTimeTS) {
        minTimeTS = exit.Time - begin.Time;
        minScoreTS = exit.Score - begin.Score;
      }
      if (k == 0 && exit.Time < minTimeLS) {
        minTimeLS = exit.Time;
        minScoreLS = exit.Score;
      }
      if ((u32)(ci->pStateInDict[n->StateNbr].StateIndex >> 2) == e->AnySpeechPhenom) {
        anyTime += exit.Time - begin.Time;
        anyScore += exit.Score - begin.Score;
        anyGarbage += garbageAt(pRes, sg, exit.Time) - garbageAt(pRes, sg, begin.Time);
      }
      const s32 diff = (s32)(exit.Score - begin.Score);
      if (k == 0) s.TimeInfo.TimeBegin = begin.Time;
      if (!makeWord(e, &s.pWords[k], {begin.Time, exit.Time}, CalcWordConfidence(pRes, diff, begin.Time, exit.Time),
                    penalised(ci, w) ? diff - (s32)e->WordPenalty : diff, id)) {
        complete = false;
        break;
      }
      ++k;
    }
    s.TimeInfo.TimeEnd = next.Time;
    work[3 * hi] = next.Score - anyScore - nbrWordsFirst * penalty;
    work[3 * hi + 1] = next.Time - anyTime;
    work[3 * hi + 2] = garbageAt(pRes, sg, next.Time) - anyGarbage;
  }
  if (!complete) {
    // Building stopped: the host gets an empty result of the type already found.
    const _CASRRESULTTYPE type = r->Type;
    casrFreeResult(e, r);
    heap_Free(e->hHeap, work);
    *ppResult = nullptr;
    r = allocZeroed<_CASRRESULT>(e, 1);
    if (r == nullptr) return 1;
    r->Type = type;
    *ppResult = r;
    return 0;
  }
  // The shortest leading and trailing silences over all hypotheses do not count.
  if (minTimeLS == kNoScore) minTimeLS = minScoreLS = 0;
  if (minTimeTS == kNoScore) minTimeTS = minScoreTS = 0;
  for (u32 i = 0; i < nHyp; ++i) {
    const _SENTENCE& s = r->pSentences[i];
    const u32 end = s.TimeInfo.TimeEnd;
    const u32 score = work[3 * i] - (minScoreLS + minScoreTS);
    const u32 time = work[3 * i + 1] - (minTimeTS + minTimeLS);
    const u32 garbage = work[3 * i + 2] - (garbageAt(pRes, sg, minTimeLS) + garbageAt(pRes, sg, end) -
                                            garbageAt(pRes, sg, end - minTimeTS));
    r->pSentences[i].iConf = CalcSentenceConfidence(time, score, garbage);
  }
  heap_Free(e->hHeap, work);
  if (ConvertTimes) {
    for (u32 i = 0; i < nHyp; ++i) {
      _SENTENCE& s = r->pSentences[i];
      auto convert = [&](_TIMEINFO& t) {
        t.TimeBegin = (beginOff + t.TimeBegin) * kSamplesPerFrame;
        t.TimeEnd = (beginOff + t.TimeEnd) * kSamplesPerFrame;
      };
      convert(s.TimeInfo);
      for (s32 k = 0; k < s.iNbrWords; ++k) convert(s.pWords[k].TimeInfo);
    }
  }
  return 0;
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
