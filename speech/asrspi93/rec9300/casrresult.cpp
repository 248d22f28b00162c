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
  return casrRaise(e, ARCHI_GET_EXTRAEVENTSCORE, "ARCHI_GET_EXTRAEVENTSCORE", reinterpret_cast<TOSPARAM>(pScore)) == 0;
}

void deliver(_ENGINE* e, _CASRRESULT* r) { casrLatchCallbackErr(e, e->CRecogCallBacks.cbResult(r, &e->UserData)); }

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
  s->iNbrWords = static_cast<s32>(count);
  u32 k = count;
  for (u32 i = first; i != ISOWORD_NO_PREV; i = bt[i].u32PrevWordIdx)
    if (!makeWord(e, &s->pWords[--k], {kNoScore, kNoScore}, 0, static_cast<s32>(kNoScore),
                  static_cast<u32>(bt[i].s32WordID)))
      return false;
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
  if (ci == nullptr || static_cast<u64>(i) + 2 >= ci->uNrStatesInDict) return false;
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

u32 phonemeOf(const _DYNPROG_CTXINFO* ci, u32 state) { return u32(ci->pStateInDict[state].StateIndex >> 2); }

// A tonal first pass marks every pronunciation's last phoneme (flag 2) ahead of its optional
// silence, the word end: a node there ends the word itself, whose id follows the silence.
bool endBacktraceWordAt(const _DYNPROG_CTXINFO* ci, u32 i, u32* pWord) {
  if (ci == nullptr || static_cast<u64>(i) + 3 >= ci->uNrStatesInDict) return false;
  const _DICTSTATE* d = ci->pStateInDict;
  if ((d[i].StateIndex & (DICT_ENDBACKTRACE | DICT_PRON_END)) != DICT_ENDBACKTRACE) return false;
  if ((d[i + 1].StateIndex & DICT_PRON_END) == 0) return false;
  *pWord = u32(d[i + 2].StateIndex) | (u32(d[i + 3].StateIndex) << 16);
  return *pWord < ci->uNbrOfWords;
}

// The outer speech-unit classes of first-pass pronunciation Pron: from the compiled
// context's second-pass information, or for a tree context from the context data itself.
bool pronClasses(_ENGINE* e, u32 Pron, u8* pLeft, u8* pRight) {
  _SECONDPASSINFO info{};
  if (e->CtxInfo.pCtxTree != nullptr) {
    if (e->ActivatedContext == nullptr) return false;
    _ASRSPI_CONTEXT ctx;
    FillContextV2VirtualTable(&ctx);
    ctx.pCtx = e->ActivatedContext->pCtx;
    const u32* bw = ctx.contextGetpBeginOfWords(&ctx);
    const u32 nWord = ctx.contextGetNbrWord(&ctx);
    if (Pron >= bw[nWord] - bw[0] || GetSecondPassInfo(e, &ctx, &info, Pron) != 0) return false;
  } else {
    const _DYNPROG_CTXINFO* fp = e->CtxInfo.pDynProgCtxInfo;
    if (fp == nullptr || e->CtxInfo.pSecondPassInfo == nullptr) return false;
    const u32 nWords = fp->uNbrOfWords;
    if (Pron >= fp->pBeginOfWords[nWords] - (nWords + 1)) return false;
    info = e->CtxInfo.pSecondPassInfo[Pron];
  }
  *pLeft = info.LeftSpeechUnitClass;
  *pRight = info.RightSpeechUnitClass;
  return true;
}

// First phoneme of the first pronunciation of word w of the compiled context.
bool firstPhonemeOf(const _DYNPROG_CTXINFO* ci, u32 w, u32* pPhoneme) {
  if (w >= ci->uNbrOfWords) return false;
  const u32 d = ci->pBeginOfWords[ci->pBeginOfWords[w]];
  if (d >= ci->uNrStatesInDict) return false;
  *pPhoneme = phonemeOf(ci, d);
  return true;
}

// One reported word of a hypothesis: its ids, its node, and its stretch of frames.
struct WalkedWord {
  u32 w, id;
  const ResultNode* n;
  TimeScore begin, exit;
  bool last;  // no node follows the word's own
};

// Walks the word nodes of one hypothesis and gives its reported words with their begin and
// end. A second-pass result's junction words (the transcription words the builder put on
// the links) belong to no word of their own: their frames go to the word before or the
// word after, by the speech-unit classes and phonemes that meet there. Marker words of the
// tonal pass are left out; an inner item does not end a stretch.
class WordWalk {
 public:
  WordWalk(_ENGINE* e, const _DYNPROG_CTXINFO* ci, const _NEWID2OLDID* map, bool tonal, const ResultNode* first)
      : e_(e), ci_(ci), map_(map), tonal_(tonal), n_(first) {}

  bool next(WalkedWord* out) {
    while (n_ != nullptr) {
      const ResultNode* n = n_;
      const TimeScore at{n->ExitTime, n->Score};
      u32 w, id;
      if (!wordAt(ci_, n->StateNbr, &w)) {
        if (map_ == nullptr && endBacktraceWordAt(ci_, n->StateNbr, &w)) {
          // The word ends at its last phoneme; its optional silence belongs to no word.
          out->begin = NextBegin_;
          NextBegin_ = at;
          n_ = n->pNext;
          if (n_ != nullptr && n_->StateNbr == n->StateNbr + 1) {
            NextBegin_ = {n_->ExitTime, n_->Score};
            n_ = n_->pNext;
          }
          return emit(out, w, w, n, at);
        }
        NextBegin_ = at;  // a node that ends no word moves the stretch on
        n_ = n->pNext;
        continue;
      }
      if (!reportedWord(map_, w, &id)) {
        if (id != SECPASS_INNERITEM) NextBegin_ = at;
        n_ = n->pNext;
        continue;
      }
      out->begin = NextBegin_;
      const ResultNode* m = n->pNext;
      u32 mw, mid;
      if (map_ == nullptr || tonal_ || m == nullptr) {
        NextBegin_ = at;
        n_ = m;
        return emit(out, w, id, n, at);
      }
      const TimeScore atM{m->ExitTime, m->Score};
      if (wordAt(ci_, m->StateNbr, &mw)) {
        if (reportedWord(map_, mw, &mid) || mid != SECPASS_TRANSWORD) {  // a direct link
          NextBegin_ = at;
          n_ = m;
          return emit(out, w, id, n, at);
        }
        const ResultNode* x = m->pNext;
        const TimeScore exit = junctionGoesBefore(n, w, m, x) ? atM : at;
        NextBegin_ = junctionSplit_ ? atM : exit;
        n_ = x;
        return emit(out, w, id, n, exit);
      }
      // The junction's own phonemes: the first closes this word, the rest open the next.
      const ResultNode* k = m->pNext;
      u32 kw;
      if (k == nullptr || wordAt(ci_, k->StateNbr, &kw)) {
        NextBegin_ = atM;
        n_ = k != nullptr ? k->pNext : nullptr;
      } else {
        NextBegin_ = {k->ExitTime, k->Score};
        n_ = k->pNext != nullptr ? k->pNext->pNext : nullptr;
      }
      return emit(out, w, id, n, atM);
    }
    return false;
  }

  // The stretch the walk has reached: the end of the last word, or of its trailing marker.
  TimeScore reached() const { return NextBegin_; }

 private:
  bool emit(WalkedWord* out, u32 w, u32 id, const ResultNode* n, TimeScore exit) {
    out->w = w;
    out->id = id;
    out->n = n;
    out->exit = exit;
    out->last = n_ == nullptr;
    return true;
  }

  // Junction m between word w (node n) and the word at node x: true when its frames end the
  // word before, false when they go to the word after; junctionSplit_ is set when the
  // word before ends at n and the next one begins after m.
  bool junctionGoesBefore(const ResultNode* n, u32 w, const ResultNode* m, const ResultNode* x) {
    junctionSplit_ = false;
    u32 xw = 0, xid = 0;
    const bool after = x != nullptr && wordAt(ci_, x->StateNbr, &xw) && reportedWord(map_, xw, &xid);
    u8 left = 0, right = 0, dummy = 0;
    if (after && pronClasses(e_, map_[xw].OldPronID, &left, &dummy) && left != 0) return false;
    if (pronClasses(e_, map_[w].OldPronID, &dummy, &right) && right != 0) return true;
    const u32 pm = phonemeOf(ci_, m->StateNbr);
    if (pm == phonemeOf(ci_, n->StateNbr)) return true;
    u32 px;
    if (after && firstPhonemeOf(ci_, xw, &px) && pm == px) return false;
    junctionSplit_ = true;
    return false;
  }

  _ENGINE* e_;
  const _DYNPROG_CTXINFO* ci_;
  const _NEWID2OLDID* map_;
  bool tonal_;
  const ResultNode* n_;
  TimeScore NextBegin_{0, 0};
  bool junctionSplit_ = false;
};

}  // namespace

s32 CalcSentenceConfidence(u32 Duration, u32 Score, u32 Garbage) {
  if (Duration == 0) return 0;  // no frames: nothing to measure (and no division by zero)
  const f32 x = (static_cast<f32>(Score) - static_cast<f32>(Garbage)) / static_cast<f32>(Duration);
  return static_cast<s32>(conf(x));
}

s32 CalcWordConfidence(const _DYNPROG_RESULT* pRes, s32 Score, u32 Entry, u32 Exit) {
  if (Entry >= Exit || Exit > pRes->GarbageSize || pRes->pSingleWordGarbage == nullptr) return 0;
  const u32* g = pRes->pSingleWordGarbage;
  const f32 x = (static_cast<f32>(Score) - static_cast<f32>(g[Exit]) + static_cast<f32>(g[Entry])) /
                static_cast<f32>(Exit - Entry);
  return static_cast<s32>(conf(x) + 0.5f);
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
  DBG_FUNC(pEngine);
  _ENGINE* e = pEngine;
  *ppResult = nullptr;
  const u32 beginOff = e->pBeginTime != nullptr ? *e->pBeginTime : 0;
  const _DYNPROG_CTXINFO* ci = e->CtxInfo.pSecondPassDynProgCtxInfo != nullptr ? e->CtxInfo.pSecondPassDynProgCtxInfo
                                                                               : e->CtxInfo.pDynProgCtxInfo;
  const _NEWID2OLDID* map = e->CtxInfo.pSecondPassDynProgCtxInfo != nullptr ? e->CtxInfo.pNewWordID2OldWordID : nullptr;
  const bool tonal = e->pLang != nullptr && e->pLang->langCheckBitField(e->pLang, LANG_BIT_TONAL) != 0;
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
  r->iNbr = static_cast<s32>(nHyp);
  const u32 penalty = static_cast<u32>(static_cast<s32>(e->WordPenalty));
  const u32* sg = pRes->pSentenceGarbage;
  u32 MinTimeLS = kNoScore, MinScoreLS = kNoScore, MinTimeTS = kNoScore, MinScoreTS = kNoScore;
  u32 NbrWordsFirst = 0;
  bool complete = true;
  u32 hi = 0;
  for (const ResultNode* h = first; h != nullptr && complete; h = h->pNext, ++hi) {
    _SENTENCE& s = r->pSentences[hi];
    u32 count = 0, pen = 0;
    WalkedWord ww;
    for (WordWalk walk(e, ci, map, tonal, h->pInfo); walk.next(&ww);) {
      ++count;
      pen += penalised(ci, ww.w) ? 1 : 0;
    }
    if (NbrWordsFirst == 0) NbrWordsFirst = pen;
    s.pWords = allocZeroed<_RECWORD>(e, count);
    if (count != 0 && s.pWords == nullptr) {
      DBG_TRACEARG(DBG_LEVEL_FAIL, e, "Memory Allocation Failure !\n");
      complete = false;
      break;
    }
    s.iNbrWords = static_cast<s32>(count);
    s.lScore = static_cast<s32>(h->Score - NbrWordsFirst * penalty);
    s.TimeInfo.TimeBegin = kNoScore;
    u32 anyTime = 0, anyScore = 0, anyGarbage = 0, k = 0;
    WordWalk walk(e, ci, map, tonal, h->pInfo);
    while (walk.next(&ww)) {
      const TimeScore begin = ww.begin, exit = ww.exit;
      if (ww.last && exit.Time - begin.Time < MinTimeTS) {
        MinTimeTS = exit.Time - begin.Time;
        MinScoreTS = exit.Score - begin.Score;
      }
      if (k == 0 && exit.Time < MinTimeLS) {
        MinTimeLS = exit.Time;
        MinScoreLS = exit.Score;
      }
      if (phonemeOf(ci, ww.n->StateNbr) == e->AnySpeechPhenom) {
        anyTime += exit.Time - begin.Time;
        anyScore += exit.Score - begin.Score;
        anyGarbage += garbageAt(pRes, sg, exit.Time) - garbageAt(pRes, sg, begin.Time);
      }
      const s32 diff = static_cast<s32>(exit.Score - begin.Score);
      if (k == 0) s.TimeInfo.TimeBegin = begin.Time;
      if (!makeWord(e, &s.pWords[k], {begin.Time, exit.Time}, CalcWordConfidence(pRes, diff, begin.Time, exit.Time),
                    penalised(ci, ww.w) ? diff - static_cast<s32>(e->WordPenalty) : diff, ww.id)) {
        complete = false;
        break;
      }
      ++k;
    }
    const TimeScore next = walk.reached();
    s.TimeInfo.TimeEnd = next.Time;
    work[3 * hi] = next.Score - anyScore - NbrWordsFirst * penalty;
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
  if (MinTimeLS == kNoScore) MinTimeLS = MinScoreLS = 0;
  if (MinTimeTS == kNoScore) MinTimeTS = MinScoreTS = 0;
  for (u32 i = 0; i < nHyp; ++i) {
    const _SENTENCE& s = r->pSentences[i];
    const u32 end = s.TimeInfo.TimeEnd;
    const u32 score = work[3 * i] - (MinScoreLS + MinScoreTS);
    const u32 time = work[3 * i + 1] - (MinTimeTS + MinTimeLS);
    const u32 garbage = work[3 * i + 2] - (garbageAt(pRes, sg, MinTimeLS) + garbageAt(pRes, sg, end) -
                                           garbageAt(pRes, sg, end - MinTimeTS));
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
  const u32 n = res != nullptr && res->pResult != nullptr ? static_cast<u32>(CParam2) : 0;
  const _WORDRESULT* words = n ? static_cast<const _WORDRESULT*>(res->pResult) : nullptr;
  const u32 begin = e->pBeginTime != nullptr ? *e->pBeginTime : 0;
  const u32 frames = e->FrameCount > begin ? e->FrameCount - begin : 0;
  _CASRRESULT* r = allocZeroed<_CASRRESULT>(e, 1);
  if (r == nullptr) return 1;
  r->pSentences = allocZeroed<_SENTENCE>(e, n);
  r->iNbr = r->pSentences != nullptr ? static_cast<s32>(n) : 0;
  const u32 garbage = n ? garbageAt(res, res->pSentenceGarbage, frames) : 0;
  bool complete = true;
  for (s32 i = 0; i < r->iNbr && complete; ++i) {
    _SENTENCE& s = r->pSentences[i];
    const u32 score = static_cast<u32>(words[i].Score);
    s.iConf = CalcSentenceConfidence(frames, score - static_cast<u32>(static_cast<s32>(e->WordPenalty)), garbage);
    s.lScore = words[i].Score;
    s.TimeInfo = {begin * kSamplesPerFrame, e->FrameCount * kSamplesPerFrame};
    if (words[i].WordID >= 0) {
      s.pWords = allocZeroed<_RECWORD>(e, 1);
      complete = s.pWords != nullptr &&
                 makeWord(e, s.pWords, s.TimeInfo, 0, words[i].Score, static_cast<u32>(words[i].WordID));
      if (s.pWords != nullptr) s.iNbrWords = 1;
    } else {
      complete = chainWords(e, &s, ~static_cast<u32>(words[i].WordID));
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
    const u32 best = n ? static_cast<u32>(words[0].Score) : kNoScore;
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
