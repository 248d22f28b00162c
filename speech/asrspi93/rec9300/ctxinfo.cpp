// Context compiler of the n-best search.
#include "speech/asrspi93/rec9300/ctxinfo.h"

#include <cstring>

#include "speech/asrspi93/rec9300/creatree.h"
#include "speech/heapspi/heapspi.h"

namespace {

// Compiles a context into the flat tables of the n-best search: a dictionary holding the phonemes
// of every pronunciation in word order, the begin tables into it, word penalties and menu masks.
// It then adds the second-pass records and, for a spelling context, a copy with its own syntax.
// Records are attached to the engine as soon as they are allocated, so after a failure at any step
// FreeCtxInfo can release what exists. The syntax and word properties of the main record are
// borrowed from the context and are not released here. The rejection-word dictionary is built
// separately by CreateExEvCtxInfo.
constexpr u16 kKindSpeechUnits = 1;
constexpr u16 kKindPhonemes = 2;
constexpr u16 kSpellingProps = 0x83;

template <typename T>
T* allocArray(_ENGINE* e, u32 n) {
  return static_cast<T*>(heap_Alloc(e->hHeap, n * static_cast<u32>(sizeof(T))));
}

void release(_ENGINE* e, void* p) {
  if (p) heap_Free(e->hHeap, p);
}

// Phonemes of speech unit u in the speech-unit table (its record less the two classes).
u32 unitPhonemes(const u32* pSU, u32 u) { return pSU[u + 1] - pSU[u] - 2; }
// The table starts with 32-bit offsets, but they count 16-bit items from the table's start. A
// record holds the left class, the right class and then the phonemes.
const u16* unitRecord(const u32* pSU, u32 u) { return reinterpret_cast<const u16*>(pSU) + pSU[u]; }

// The spelling copy: every sentence is one word, no penalties, menu words start and stop.
u8 CreateSpellingCopy(_ENGINE* e, const _DYNPROG_CTXINFO* src, u32 NbrWord) {
  _DYNPROG_CTXINFO* s = allocArray<_DYNPROG_CTXINFO>(e, 1);
  if (!s) return 1;
  *s = *src;
  // The copy still shares these three with the source. Clearing them before it is attached means a
  // failure below leaves nothing for FreeCtxInfo to release twice.
  s->pWordPenalties = nullptr;
  s->pWordProps = nullptr;
  s->pSyntax = nullptr;
  e->CtxInfo.pSpellingDynProgCtxInfo = s;
  s16* pen = allocArray<s16>(e, NbrWord);
  u16* props = allocArray<u16>(e, NbrWord);
  u32* syn = allocArray<u32>(e, NbrWord + 1);
  // Stored before the check, so that the allocations that did succeed are released if another one
  // failed.
  s->pWordPenalties = pen;
  s->pWordProps = props;
  s->pSyntax = syn;
  if (!pen || !props || !syn) return 1;
  for (u32 w = 0; w < NbrWord; ++w) {
    pen[w] = 0;
    props[w] = (src->pWordProps[w] & CONTEXT_PROP_MENU) ? kSpellingProps : 0;
  }
  // With all begin indexes 0, every word has an empty follower range, which ends the sentence
  // after one word.
  std::memset(syn, 0, (NbrWord + 1) * sizeof(u32));
  return 0;
}

// Steps 3 to 12 of the compilation; a failure leaves the partial records for FreeCtxInfo.
u8 compile(_ENGINE* e, const _ASRSPI_CONTEXT* pCtx, u16 EndBacktraceMask) {
  const _LANGUAGE* L = e->pLang;
  const u16 OptSilPhenom = L->langGetSilPhenome(L);
  const u32* pSU = L->langGetpSpeechUnit(L);
  const u32 NbrWord = pCtx->contextGetNbrWord(pCtx);
  const u32 NbrPron = pCtx->contextGetNbrPron(pCtx);
  const u16* pLex = pCtx->contextGetpLex(pCtx);
  const u32* pCtxBegin = pCtx->contextGetpBeginOfWords(pCtx);
  const u32* pPronBegin = pCtxBegin + NbrWord + 1;
  const u32 NbrSU = L->langGetNbrSpeechUnit(L);
  const u32 NbrPhen = L->langGetNbrPhenome(L);

  _DYNPROG_CTXINFO* ci = allocArray<_DYNPROG_CTXINFO>(e, 1);
  e->CtxInfo.pDynProgCtxInfo = ci;
  e->CtxInfo.pNewWordID2OldWordID = nullptr;
  if (!ci) return 1;
  // Zeroed so that after an early failure FreeCtxInfo finds null instead of stray pointers.
  std::memset(ci, 0, sizeof(*ci));
  // Dictionary entries keep the phoneme in bits 2 to 15.
  if (NbrWord == 0 || NbrPhen > DICT_MAX_PHONEME || OptSilPhenom >= NbrPhen) return 1;

  u32 sum = 0, units = 0;
  for (u32 k = 0; k < NbrPron; ++k) {
    const u32 b = pPronBegin[k], n = pPronBegin[k + 1] - b - 1;
    if (pLex[b] == kKindSpeechUnits) {
      for (u32 i = 1; i <= n; ++i) {
        const u16 u = pLex[b + i];
        if (u >= NbrSU) return 1;
        sum += pSU[u + 1] - pSU[u];
        ++units;
      }
    } else {
      sum += n;
    }
  }
  // Takes the two classes off each unit record and adds three closing entries per pronunciation.
  // Two units of 2 and 3 phonemes have records of 4 and 5 items: 9 - 4 + 3 = 8 entries.
  const u32 DictSize = sum - 2 * units + 3 * NbrPron;

  // Holds NbrWord + 1 word entries followed by NbrPron + 1 dictionary offsets. The word entries
  // are indexes into this same array, which is why bw[0] is NbrWord + 1.
  ci->pBeginOfWords = allocArray<u32>(e, NbrWord + NbrPron + 2);
  ci->pStateInDict = allocArray<_DICTSTATE>(e, DictSize);
  if (!ci->pBeginOfWords || !ci->pStateInDict) return 1;

  u32* bw = ci->pBeginOfWords;
  u32* dictBegin = bw + NbrWord + 1;
  _DICTSTATE* d = ci->pStateInDict;
  u32 len = 0, pron = 0;
  bw[0] = NbrWord + 1;
  dictBegin[0] = 0;
  auto put = [&](u32 v) -> bool {
    if (len >= DictSize) return false;
    d[len++].StateIndex = u16(v);
    return true;
  };
  for (u32 w = 0; w < NbrWord; ++w) {
    for (u32 entry = pCtxBegin[w]; entry < pCtxBegin[w + 1]; ++entry, ++pron) {
      // A word's entries are indexes into the combined table, so the length of the word part is
      // taken off to index pPronBegin.
      const u32 k = entry - (NbrWord + 1);
      const u32 b = pPronBegin[k], n = pPronBegin[k + 1] - b - 1;
      if (pLex[b] == kKindSpeechUnits) {
        for (u32 i = 1; i <= n; ++i) {
          const u16 u = pLex[b + i];
          const u16* rec = unitRecord(pSU, u);
          // The phoneme is multiplied by 4 to leave bits 0 and 1 for flags: phoneme 5 is stored as
          // 20.
          for (u32 j = 0; j < unitPhonemes(pSU, u); ++j)
            if (!put(u32(rec[2 + j]) * 4)) return 1;
        }
      } else {
        for (u32 i = 1; i <= n; ++i) {
          if (pLex[b + i] >= NbrPhen || !put(u32(pLex[b + i]) * 4)) return 1;
        }
      }
      if (len == 0) return 1;
      d[len - 1].StateIndex |= EndBacktraceMask;
      // Closes the pronunciation with the optional silence, flagged as its end, and the word
      // number in two halves: word 70000 is stored as 4464 and 1.
      if (!put(u32(OptSilPhenom) * 4 + DICT_PRON_END) || !put(w & 0xFFFF) || !put(w >> 16)) return 1;
      dictBegin[pron + 1] = len;
    }
    bw[w + 1] = NbrWord + 1 + pron;
  }
  // The first pass sized the array and the second filled it; a mismatch means the context's tables
  // contradict each other.
  if (len != DictSize || pron != NbrPron) return 1;

  const u16* props = pCtx->contextGetpWordProp(pCtx);
  ci->pWordPenalties = allocArray<s16>(e, NbrWord);
  if (!ci->pWordPenalties) return 1;
  // Only menu words cost a penalty; the other words are passed at no cost.
  for (u32 w = 0; w < NbrWord; ++w) ci->pWordPenalties[w] = (props[w] & CONTEXT_PROP_MENU) ? e->WordPenalty : s16(0);
  if (CreateMenuMasks(e, ci, NbrWord)) return 1;

  ci->uNrStatesInDict = DictSize;
  ci->uNbrOfWords = NbrWord;
  ci->pSyntax = pCtx->contextGetpSyntax(pCtx);
  ci->pWordProps = props;
  ci->iOptionalSilence = 1;

  if (L->langCheckBitField(L, LANG_BIT_TONAL)) {
    if (CreateSecondPassInfo_ForChinese(e, pLex, pPronBegin)) return 1;
  } else if (CreateSecondPassInfo(e, pLex, pPronBegin, dictBegin, NbrPron)) {
    return 1;
  }

  if (!pCtx->contextIsSpellingContext(pCtx)) {
    e->CtxInfo.pSpellingDynProgCtxInfo = nullptr;
    return 0;
  }
  return CreateSpellingCopy(e, ci, NbrWord);
}

}  // namespace

u8 CreateCtxInfo(_ENGINE* pEngine, const _ASRSPI_CONTEXT* pCtx) {
  u32 secondPass = 0;
  if (casrGetParam(pEngine, CASR_PARAM_SECONDPASS, &secondPass) != 0) return 1;
  const _LANGUAGE* L = pEngine->pLang;
  // The end-of-backtrace flag is set on last phonemes only when the second pass is on and the
  // language is tonal; otherwise the mask is 0 and the OR in compile changes nothing.
  const u16 mask = (secondPass && L->langCheckBitField(L, LANG_BIT_TONAL)) ? DICT_ENDBACKTRACE : 0;
  if (compile(pEngine, pCtx, mask) == 0) return 0;
  FreeCtxInfo(pEngine);
  return 1;
}

u8 CreateMenuMasks(_ENGINE* pEngine, _DYNPROG_CTXINFO* pCtxInfo, u32 uNbrOfWords) {
  if (uNbrOfWords == 0) return 1;
  const u32 n = ((uNbrOfWords - 1) >> 3) + 1;
  u8* m = allocArray<u8>(pEngine, n);
  pCtxInfo->pucMenuMasks = m;
  if (!m) return 1;
  std::memset(m, 0xFF, n - 1);
  // Clears the bits past the last word, counting from the top of the byte: 10 words give 0xFF
  // 0xC0, and 8 words give a single 0xFF.
  m[n - 1] = u8(0xFF << ((8 - (uNbrOfWords & 7)) & 7));
  return 0;
}

u8 CreateSecondPassInfo(_ENGINE* pEngine, const u16* pCtxLexicon, const u32* pCtxPronBegin, const u32* pDictPronBegin,
                        u32 NbrPron) {
  release(pEngine, pEngine->CtxInfo.pSecondPassInfo);
  _SECONDPASSINFO* sp = allocArray<_SECONDPASSINFO>(pEngine, NbrPron);
  pEngine->CtxInfo.pSecondPassInfo = sp;
  // For a size of 0 a null result is no failure, as there is nothing to fill.
  if (!sp && NbrPron) return 1;
  const _LANGUAGE* L = pEngine->pLang;
  const u32* pSU = L->langGetpSpeechUnit(L);
  const u8 uwClass = u8(L->langGetUserWordSpeechUnitClass(L));
  for (u32 i = 0; i < NbrPron; ++i) {
    const u32 b = pCtxPronBegin[i], n = pCtxPronBegin[i + 1] - b - 1;
    const u16* items = pCtxLexicon + b + 1;
    if (pCtxLexicon[b] == kKindSpeechUnits) {
      // The outer classes come from the first and last unit even when those units are left out of
      // the range below.
      sp[i].LeftSpeechUnitClass = u8(unitRecord(pSU, items[0])[0]);
      sp[i].RightSpeechUnitClass = u8(unitRecord(pSU, items[n - 1])[1]);
      u32 skipped = 0, first = 0, last = n;
      // With three or more units the outer two are dropped and the record covers the inner
      // phonemes. Units of 2, 3 and 4 phonemes give an index 2 past the pronunciation's start and
      // a size of 3.
      if (n > 2) {
        skipped = unitPhonemes(pSU, items[0]);
        first = 1;
        last = n - 1;
      }
      u16 size = 0;
      for (u32 k = first; k < last; ++k) size = u16(size + u16(unitPhonemes(pSU, items[k])));
      sp[i].StateDictIndex = pDictPronBegin[i] + skipped;
      sp[i].Size = size;
    } else if (pCtxLexicon[b] == kKindPhonemes) {
      sp[i].StateDictIndex = pDictPronBegin[i];
      // A phoneme pronunciation has no unit records to take classes from, so both sides get the
      // language's user-word class.
      sp[i].LeftSpeechUnitClass = uwClass;
      sp[i].RightSpeechUnitClass = uwClass;
      sp[i].Size = u16(n);
    } else {
      // compile handles every kind other than speech units as phonemes; an unknown kind is refused
      // here.
      return 1;
    }
  }
  return 0;
}

u8 CreateSecondPassInfo_ForChinese(_ENGINE* pEngine, const u16* pCtxLexicon, const u32* pCtxPronBegin) {
  _CHINESE_SECONDPASSINFO* c = allocArray<_CHINESE_SECONDPASSINFO>(pEngine, 1);
  if (!c) {
    _tosErrorLog(&pEngine->Object, ERR_MALLOC, "ERR_MALLOC");
    return 1;
  }
  // Both tables still belong to the context, which must outlive this record.
  c->pCtxLexicon = pCtxLexicon;
  c->pCtxPronBegin = pCtxPronBegin;
  // The old record goes only after the new one was allocated, so a failure leaves it in place.
  release(pEngine, pEngine->CtxInfo.pChineseSecondPassInfo);
  pEngine->CtxInfo.pChineseSecondPassInfo = c;
  return 0;
}

namespace {

void freeExEvCtxInfo(_ENGINE* e, _DYNPROG_EXEV_CTXINFO* x) {
  if (x == nullptr) return;
  release(e, x->pBeginOfPronunciationsInDict);
  release(e, x->pStateInDict);
  release(e, x);
}

}  // namespace

// Replaces the rejection-word record of an earlier update. On failure the new record is
// gone; the caller then switches the extra-event search off and keeps the context's other
// compiled forms.
u8 CreateExEvCtxInfo(_ENGINE* pEngine) {
  const _LANGUAGE* L = pEngine->pLang;
  freeExEvCtxInfo(pEngine, pEngine->CtxInfo.pExEvCtxInfo);
  // Cleared at once, because the early returns below would otherwise leave a dangling pointer.
  pEngine->CtxInfo.pExEvCtxInfo = nullptr;
  const void* p = L->langGetpExtraEventContext(L);
  if (!p) return 1;
  const u32 r = L->exevGetRejection_NBS_WordIndex(p);
  const u16 s = u16(L->exevGetExtraEventSilencePhenome(p));
  const u32* wb = L->exevGetpBeginOfWords(p);
  const u16* items = L->exevGetpBeginOfItems(p);
  const u32* pSU = L->langGetpSpeechUnit(L);

  _DYNPROG_EXEV_CTXINFO* x = allocArray<_DYNPROG_EXEV_CTXINFO>(pEngine, 1);
  if (!x) return 1;
  // Lets freeExEvCtxInfo handle a record of which only some arrays were allocated.
  std::memset(x, 0, sizeof(*x));
  const u32 N = wb[r + 1] - wb[r];
  u32 phonemes = 0;
  for (u32 k = wb[r]; k < wb[r + 1]; ++k)
    for (u32 i = wb[k]; i < wb[k + 1]; ++i) phonemes += unitPhonemes(pSU, items[i]);
  // One silence before the pronunciations and one after them.
  const u32 size = phonemes + 2;
  x->pBeginOfPronunciationsInDict = allocArray<u16>(pEngine, N + 2);
  x->pStateInDict = allocArray<_DICTSTATE>(pEngine, size);
  // The begin table holds 16-bit indexes.
  if (!x->pBeginOfPronunciationsInDict || !x->pStateInDict || size > 0xFFFF) {
    freeExEvCtxInfo(pEngine, x);
    return 1;
  }
  u16* begin = x->pBeginOfPronunciationsInDict;
  _DICTSTATE* d = x->pStateInDict;
  u32 len = 0;
  begin[0] = 0;
  d[len++].StateIndex = s;
  u32 pron = 1;
  for (u32 k = wb[r]; k < wb[r + 1]; ++k, ++pron) {
    // Slot 0 is the leading silence, slots 1 to N the pronunciations, slot N + 1 the closing
    // silence. Two pronunciations of 3 and 4 phonemes give 0, 1, 4, 8 and a size of 9.
    begin[pron] = u16(len);
    for (u32 i = wb[k]; i < wb[k + 1]; ++i) {
      const u16* rec = unitRecord(pSU, items[i]);
      // Plain phoneme numbers, without the shift and flags of the main dictionary.
      for (u32 j = 0; j < unitPhonemes(pSU, items[i]); ++j) d[len++].StateIndex = rec[2 + j];
    }
  }
  begin[N + 1] = u16(len);
  d[len++].StateIndex = s;
  x->NbrOfPronunciations_RejectionWord = N;
  x->Rejection_NBS_penalty = L->exevGetRejection_NBS_penalty(p);
  x->Rejection_NBS_path_penalty = L->exevGetRejection_NBS_path_penalty(p);
  x->uNrStatesInDict = size;
  pEngine->CtxInfo.pExEvCtxInfo = x;
  return 0;
}

void FreeCtxInfo(_ENGINE* pEngine) {
  _CTXINFO& c = pEngine->CtxInfo;
  if (_DYNPROG_CTXINFO* m = c.pDynProgCtxInfo) {
    // The spelling copy goes first, while the main record can still be compared with it: an array
    // shared by both is left for the main record, or for the context that owns it.
    if (_DYNPROG_CTXINFO* s = c.pSpellingDynProgCtxInfo) {
      if (s->pWordPenalties != m->pWordPenalties) release(pEngine, s->pWordPenalties);
      if (s->pWordProps != m->pWordProps) release(pEngine, const_cast<u16*>(s->pWordProps));
      if (s->pSyntax != m->pSyntax) release(pEngine, const_cast<u32*>(s->pSyntax));
      release(pEngine, s);
      c.pSpellingDynProgCtxInfo = nullptr;
    }
    release(pEngine, m->pStateInDict);
    release(pEngine, m->pWordPenalties);
    release(pEngine, m->pucMenuMasks);
    release(pEngine, m->pBeginOfWords);
    release(pEngine, m);
    c.pDynProgCtxInfo = nullptr;
  }
  release(pEngine, c.pSecondPassInfo);
  c.pSecondPassInfo = nullptr;
  release(pEngine, c.pChineseSecondPassInfo);
  c.pChineseSecondPassInfo = nullptr;
  release(pEngine, c.pNewWordID2OldWordID);
  c.pNewWordID2OldWordID = nullptr;
  // Also frees what a failed tree build left without a tree.
  FreeTree(pEngine);
  freeExEvCtxInfo(pEngine, c.pExEvCtxInfo);
  c.pExEvCtxInfo = nullptr;
}

// Takes the largest of 300, six times the widest branching and fifty times the mean branching. 100
// words with 1000 links and at most 80 followers give 500, because 1000 * 50 / 100 beats 6 * 80 =
// 480. Spelling uses a fixed 1500.
u32 CalcAccuracyCtxInfo(_ENGINE* pEngine) {
  if (pEngine->IsActiveContextSpelling) return 0x5DC;
  const _DYNPROG_CTXINFO* ci = pEngine->CtxInfo.pDynProgCtxInfo;
  const u32 N = ci ? ci->uNbrOfWords : 0;
  if (N == 0) return 300;
  const u32* syn = ci->pSyntax;
  u32 maxBranch = 0;
  for (u32 w = 0; w < N; ++w)
    if (syn[w + 1] - syn[w] > maxBranch) maxBranch = syn[w + 1] - syn[w];
  const u32 mean = (syn[N] - syn[0]) * 50 / N;
  u32 acc = 6 * maxBranch;
  if (mean > acc) acc = mean;
  return acc > 300 ? acc : 300;
}
