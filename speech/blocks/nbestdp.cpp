// N-best search block: profile keys, controls, the per-frame process, the garbage sums and
// the end-of-speech test.
#include "speech/blocks/nbestdp.h"

#include <cstring>

#include "speech/blocks/flblocks/blockio.h"
#include "speech/dbgspi/dbgspi.h"

// Runs the search block frame by frame and answers the controls that configure it.
// DYNPROG_SET_DISTCALCFUNCS has to come before DYNPROG_CHANGECTX, because building a context also
// fetches the pointer to the distance cache, without which the frame process returns at once. Each
// frame clears that cache, advances the network through the step function chosen by the context,
// extends the two garbage sums and tests for the end of speech. DYNPROG_STOP idles the block and
// reports the list drawn from the network. The context's tables are borrowed, while the lists and
// slots derived from them belong to the block.
static const char* const s_tagSubMod = "NBestDynProg";

namespace {

_NBESTDYNPROG* self(_BLOCK* b) { return reinterpret_cast<_NBESTDYNPROG*>(b); }
void* heapOf(_NBESTDYNPROG* This) { return This->BaseBlock.Object.pTos->hHeap; }

void IdleProcess(_BLOCK*, void*[], int) {}

// Installs the block's Process; a disabled block gets it back when it is enabled.
void setProcess(_BLOCK* b, TOSPROCESSFUNC p) {
  if (b->Process == DisabledProcess)
    b->SavedProcess = p;
  else
    b->Process = p;
}

// The frame's distances, then the network after the step.
DBG_TAP_FN void tapStep(_NBESTDYNPROG* This, const char* szFunc) {
  DbgTaps(s_tagSubMod, This, szFunc).Data("LocalDistances", This->pCachedDistances_DISTBLK, This->NbrPhenomes, E_S16);
  WriteDPStAfterPruning(This);
}

u8 logMemAlloc(_NBESTDYNPROG* This) {
  return _tosErrorLog(&This->BaseBlock.Object, DYNPROG_ERR_MEMALLOC, "DYNPROG_ERR_MEMALLOC");
}

template <typename T>
T* allocArray(_NBESTDYNPROG* This, u32 n) {
  // At least one element, so that an empty list is not taken for a failed allocation.
  return static_cast<T*>(heap_Alloc(heapOf(This), (n ? n : 1) * static_cast<u32>(sizeof(T))));
}

void freeArray(_NBESTDYNPROG* This, void* p) { blockFree(&This->BaseBlock, p); }

u8 InitDynprogLanguage(_NBESTDYNPROG* This, const _LANGUAGE* pLang) {
  This->NbrPhenomes = pLang->langGetNbrPhenome(pLang);
  This->SingleWordGarbagePhenom = pLang->langGetSingleWordGarbagePhenome(pLang) & 0xFFFF;
  This->SentenceGarbagePhenom = pLang->langGetSentenceGarbagePhenome(pLang) & 0xFFFF;
  return 0;
}

// Clears each pointer as it goes, so the block counts as having no context (hasContext looks at
// ppWordPairEnds) and a second call finds no stale pointers. The garbage arrays go too, and
// GarbageSize 0 makes ExpandGarbageArrays start them afresh.
void FreeDynprog(_NBESTDYNPROG* This) {
  freeArray(This, This->pStartWords);
  freeArray(This, This->ppNext);
  freeArray(This, This->pNextList);
  freeArray(This, This->ppWordEnds);
  freeArray(This, This->ppWordPairEnds);
  This->pStartWords = nullptr;
  This->ppNext = nullptr;
  This->pNextList = nullptr;
  This->ppWordEnds = nullptr;
  This->ppWordPairEnds = nullptr;
  if (This->Result.GarbageSize) {
    freeArray(This, This->Result.pSingleWordGarbage);
    freeArray(This, This->Result.pSentenceGarbage);
    This->Result.pSingleWordGarbage = nullptr;
    This->Result.pSentenceGarbage = nullptr;
    This->Result.GarbageSize = 0;
  }
}

// Follower lists of every word, keeping only followers that the active-word mask lets on.
void ChangeMenuIndexedSyntax(_NBESTDYNPROG* This) {
  // pSyntax begins with offsets into itself: the followers of word w sit from pSyntax[w] up to,
  // but not including, pSyntax[w + 1]. With two words and pSyntax = {3, 5, 6, 0, 1, 1}, word 0 has
  // followers 0 and 1, and word 1 has follower 1. If word 0 is masked off, the list becomes {1, 1}
  // and ppNext points at its positions 0, 1 and 2.
  s32* end = This->pNextList;
  for (u32 w = 0; w < This->uNbrOfWords; ++w) {
    This->ppNext[w] = end;
    for (u32 i = This->pSyntax[w]; i < This->pSyntax[w + 1]; ++i) {
      const u32 f = This->pSyntax[i];
      if (menuMaskBit(This->pucMenuMasks, f)) *end++ = s32(f);
    }
  }
  // The extra entry closes the last word's range, so word w owns ppNext[w] up to ppNext[w + 1],
  // which may be empty.
  This->ppNext[This->uNbrOfWords] = end;
}

// Pointers taken from pCtx are kept as they are, so the context must outlive their use here. An
// allocation failure returns early with some arrays already made; on a nonzero result the
// DYNPROG_CHANGECTX branch gives them back through FreeDynprog.
u8 InitDynprogContext(_NBESTDYNPROG* This, const _DYNPROG_CTXINFO* pCtx) {
  This->DynamicProgramming = pCtx->iOptionalSilence ? DynProgAccNBestOptSil : DynProgAccNBestNoOptSil;
  This->uNbrOfWords = pCtx->uNbrOfWords;
  // Bytes in the active-word mask, at one bit per word: 8 words need 1 byte, 9 need 2. A count of
  // 0 would wrap around here, but DYNPROG_CHANGECTX turns such a context away first.
  This->uNbrOfWordsBit = ((pCtx->uNbrOfWords - 1) >> 3) + 1;
  This->NbrOfStart = 0;
  for (u32 w = 0; w < pCtx->uNbrOfWords; ++w) This->NbrOfStart += (pCtx->pWordProps[w] & CONTEXT_PROP_START) ? 1 : 0;
  This->uLastState = pCtx->uNrStatesInDict;
  This->pStartWords = allocArray<s32>(This, This->NbrOfStart);
  This->pWordPenalties = pCtx->pWordPenalties;
  This->pBeginOfWords = pCtx->pBeginOfWords;
  This->pTheStateDict = pCtx->pStateInDict;
  if (!This->pStartWords) return logMemAlloc(This);
  This->pSyntax = pCtx->pSyntax;
  This->pWordProps = pCtx->pWordProps;
  for (u32 w = 0, k = 0; w < pCtx->uNbrOfWords; ++w)
    if (pCtx->pWordProps[w] & CONTEXT_PROP_START) This->pStartWords[k++] = s32(w);
  This->ppNext = allocArray<s32*>(This, This->uNbrOfWords + 1);
  This->pucMenuMasks = pCtx->pucMenuMasks;
  // The edges lie between the first and the last offset, so the difference is the number of
  // followers before masking. Sized for that full count, pNextList can be refilled under any mask
  // without a new allocation.
  This->uNbrOfEdgesInSyntax = This->pSyntax[This->uNbrOfWords] - This->pSyntax[0];
  This->pNextList = allocArray<s32>(This, This->uNbrOfEdgesInSyntax + 1);
  if (!This->ppNext || !This->pNextList) return logMemAlloc(This);
  ChangeMenuIndexedSyntax(This);
  This->ppWordEnds = static_cast<_DUMMY2NODE**>(
      heap_Calloc(heapOf(This), This->uNbrOfWords + 1, static_cast<u32>(sizeof(_DUMMY2NODE*))));
  // One slot per way into a word: each start word and each edge from a word to a follower. Two
  // start words and three edges give five slots, zeroed because no state occupies them yet.
  const u32 slots = This->NbrOfStart + This->uNbrOfEdgesInSyntax;
  This->ppWordPairEnds = static_cast<_ACTIVEDPSTATE**>(
      heap_Calloc(heapOf(This), slots ? slots : 1, static_cast<u32>(sizeof(_ACTIVEDPSTATE*))));
  if (!This->ppWordEnds || !This->ppWordPairEnds) return logMemAlloc(This);
  if (This->GetpCachedDistances_DISTBLK)
    This->pCachedDistances_DISTBLK = This->GetpCachedDistances_DISTBLK(This->pDistCalc);
  setProcess(&This->BaseBlock, NBestDynProgProcess);
  return 0;
}

// Each array has one entry more than GarbageSize, since entry f + 1 is the sum after frame f. The
// first call makes 151 entries for frames 0 to 149, with entry 0 as the zero both sums start from.
// When either allocation fails, the old arrays and size stay in use.
void ExpandGarbageArrays(_NBESTDYNPROG* This) {
  _DYNPROG_RESULT& r = This->Result;
  const u32 n = r.GarbageSize + 151;
  u32* a = allocArray<u32>(This, n);
  u32* b = a ? allocArray<u32>(This, n) : nullptr;
  if (!b) {
    freeArray(This, a);
    logMemAlloc(This);
    return;
  }
  if (r.GarbageSize == 0) {
    a[0] = 0;
    b[0] = 0;
  } else {
    std::memcpy(a, r.pSingleWordGarbage, (r.GarbageSize + 1) * sizeof(u32));
    std::memcpy(b, r.pSentenceGarbage, (r.GarbageSize + 1) * sizeof(u32));
    freeArray(This, r.pSingleWordGarbage);
    freeArray(This, r.pSentenceGarbage);
  }
  r.pSingleWordGarbage = a;
  r.pSentenceGarbage = b;
  r.GarbageSize += 150;
}

// Computes a distance that has not been asked for in this frame and leaves it in the cache for
// later callers. An index outside the phenome range counts as distance 0.
s32 cachedDistance(_NBESTDYNPROG* This, u32 p) {
  if (p >= This->NbrPhenomes) return 0;
  s16& c = This->pCachedDistances_DISTBLK[p];
  if (c == DISTFUNCS_NOT_COMPUTED) c = This->CalculateDistance(This->pDistCalc, p);
  return c;
}

// Counts the frames in a row in which the best state stays in the same stop word. The frame that
// enters the word sets the count to 0 and the count must exceed the threshold, so with 50 the test
// succeeds on the 52nd frame in that word.
u8 CheckTSCondition(_NBESTDYNPROG* This) {
  if (!This->pStsMinState) return 0;
  const u32 w = dictWordOf(This->pTheStateDict, u32(This->pStsMinState - This->pTheStateDict));
  if (w < This->uNbrOfWords && (This->pWordProps[w] & CONTEXT_PROP_STOP) && s32(w) == This->OldWord)
    ++This->uCountSilence;
  else
    This->uCountSilence = 0;
  This->OldWord = s32(w);
  if (This->uCountSilence <= This->uCountSilenceThreshold) return 0;
  DBG_TRACEARG(DBG_LEVEL_DETAIL, This, "Time : %d\n", int(This->u16FrameCounter));
  return 1;
}

// Active words: the listed ones (count > 0), the listed ones added (count <= 0), all (no list,
// nonzero count) or none (no list, count 0); words that are not menu words stay on.
void SetActiveWords(_NBESTDYNPROG* This, const u32* pList, s32 n, bool switchOff) {
  u8* m = This->pucMenuMasks;
  const u32 W = This->uNbrOfWords;
  if (!m || W == 0) return;
  const u32 bytes = This->uNbrOfWordsBit;
  // Bits run from the top of each byte: word 10 is bit 0x20 of byte 1.
  auto set = [&](u32 w, bool on) {
    if (w >= W) return;  // not a word of the context
    if (on)
      m[w >> 3] |= u8(0x80u >> (w & 7));
    else
      m[w >> 3] &= u8(~(0x80u >> (w & 7)));
  };
  if (switchOff) {
    if (!pList)
      std::memset(m, 0, bytes);
    else
      for (u32 i = 0; i < u32(-n); ++i) set(pList[i], false);
  } else if (!pList) {
    std::memset(m, n ? 0xFF : 0, bytes);
    // Clears the bits past the last word. With 10 words the shift is 6 and the last byte becomes
    // 0xC0; with 16 words the shift is 0 and it stays 0xFF.
    if (n) m[bytes - 1] = u8(0xFF << ((8 - (W & 7)) & 7));
  } else if (n >= 1) {
    std::memset(m, 0, bytes);
    for (s32 i = 0; i < n; ++i) set(pList[i], true);
  } else {
    // A count of -3 names three words to add to those already on. A count of 0 adds none, yet the
    // search still starts over below.
    for (u32 i = 0; i < u32(-n); ++i) set(pList[i], true);
  }
  // This has to follow the edits above, which may have cleared words without CONTEXT_PROP_MENU.
  for (u32 w = 0; w < W; ++w)
    if (!(This->pWordProps[w] & CONTEXT_PROP_MENU)) set(w, true);
  // The follower lists are rewritten in place from the new mask, so the search starts over as it
  // does at DYNPROG_START.
  ChangeMenuIndexedSyntax(This);
  InitViterbi(This);
}

u8 silQueueControl(_BLOCK* b, u8 QueueControl, TOSPARAM Count) {
  _INPUTQUEUE& in = b->InputQueues[0];
  return in.pQ ? qQueueControl(in.pQ, QueueControl, in.ReadPos, Count) : 0;
}

bool hasContext(const _NBESTDYNPROG* This) { return This->ppWordPairEnds != nullptr; }

}  // namespace

_BLOCK* ConstructNBestDynProg(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 2, 0, NBestDynProgProcess, InitNBestDynProgProcess,
                               ControlNBestDynProgProcess, sizeof(_NBESTDYNPROG));
}

u8 InitNBestDynProgProcess(_BLOCK* pBlock) {
  _NBESTDYNPROG* This = self(pBlock);
  _OBJECT* o = &pBlock->Object;
  This->uCountSilenceThreshold = _tosGetProfileU32(o, 6, "DYNPROG_TSCOUNT", 50);
  // The parameter list carries the count ten times as large as the number of frames
  // CheckTSCondition compares with: the default 50 is reported as 500, and setting 500 gives 50
  // again.
  This->uOriCountSilenceThreshold = 10 * This->uCountSilenceThreshold;
  This->MaxNBest = _tosGetProfileU32(o, 7, "DYNPROG_MAXNBEST", 10);
  This->Nset = _tosGetProfileU32(o, 9, "DYNPROG_PRUNE_NSET", 300);
  // Fixed point with 128 standing for one: the default 0.2 gives 25.6, cut to 25. Negative
  // settings become 0.
  const s32 alfa = truncToS32(128.0 * _tosGetProfileFloat(o, 10, "DYNPROG_PRUNE_ALFA", 0.2f));
  This->Alfa = alfa > 0 ? u32(alfa) : 0;
  This->ClipMaxTreshold = s16(_tosGetProfileU32(o, 11, "DYNPROG_PRUNE_INIT_CLIP_FACTOR", 5500));
  This->sMinClip = s16(_tosGetProfileU32(o, 14, "DYNPROG_MINCLIP", 0));
  pBlock->InputQueues[0].Size = 1;
  pBlock->InputQueues[1].Size = u16(_tosGetProfileU32(o, 15, "DYNPROG_MAX_NBRCODEBOOKS", 4));
  This->EndOfSpeech = ENDOFSPEECH_None;
  This->Result.pResult = nullptr;
  // The counter is incremented before it is used, so 65535 wraps to 0 for the first frame.
  This->u16FrameCounter = 65535;
  This->CurrentPruningT = This->ClipMaxTreshold;
  return 0;
}

void NBestDynProgProcess(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _NBESTDYNPROG* This = self(pBlock);
  u8* labels = static_cast<u8*>(pInputs[1]);
  if (!labels) return;
  // Without a context or distance functions there is nothing to search.
  if (!hasContext(This) || !This->InitCalculateDistances || !This->CalculateDistance || !This->pCachedDistances_DISTBLK)
    return;
  const u8 speech = pInputs[0] ? *static_cast<const u8*>(pInputs[0]) : 1;
  // Read before the step, which may set a new minimum: the same value must reduce this frame's
  // distances and be added back in the garbage sums below.
  const s32 old = This->sMin;
  This->AccumulatedScore += u32(old);
  // Entries of the previous frame must go before the new labels are set up, because cachedDistance
  // accepts any value other than DISTFUNCS_NOT_COMPUTED as this frame's distance.
  DistCacheClear(This->pCachedDistances_DISTBLK, This->NbrPhenomes);
  This->InitCalculateDistances(This->pDistCalc, This->pCachedDistances_DISTBLK, labels, speech, old);
  ++This->u16FrameCounter;
  if (This->DynamicProgramming(This) != 0) {
    _tosErrorLog(&pBlock->Object, DYNPROG_ERR_TOMANYSTATESACTIVE, "DYNPROG_ERR_TOMANYSTATESACTIVE");
    // The block idles before the message goes out, so a receiver that starts it again from within
    // the call is not overruled afterwards; the end-of-speech branch keeps the same order. A
    // nonzero answer ends the frame here, while 0 lets the rest of it run.
    setProcess(pBlock, IdleProcess);
    if (_tosControl(&pBlock->Object, DYNPROG_ERRORSTOP, "DYNPROG_ERRORSTOP", 0, 0)) return;
  }
  if (gv_bDBGInitialised) tapStep(This, __func__);

  _DYNPROG_RESULT& r = This->Result;
  const u32 f = This->u16FrameCounter;
  // One expansion is enough because the frame number rises by one per call: at frame 150 the size
  // goes from 150 to 300. The check below skips the sums if the arrays could not grow.
  if (r.GarbageSize <= f) ExpandGarbageArrays(This);
  if (f < r.GarbageSize) {
    // The distance was reduced by old, so adding old restores its absolute value. Unsigned
    // wrap-around keeps the sum right when the reduced distance is negative.
    r.pSingleWordGarbage[f + 1] =
        r.pSingleWordGarbage[f] + u32(cachedDistance(This, This->SingleWordGarbagePhenom) + old);
    r.pSentenceGarbage[f + 1] = r.pSentenceGarbage[f] + u32(cachedDistance(This, This->SentenceGarbagePhenom) + old);
  }
  if (This->EndOfSpeech && CheckTSCondition(This)) {
    setProcess(pBlock, IdleProcess);
    DBG_TRACEARG(DBG_LEVEL_DETAIL, This, "EndOfSpeech on DynprogBlock, Frame %d. Sending DYNPROG_TSDETECTED...\n",
                 int(This->u16FrameCounter));
    _tosControl(&pBlock->Object, DYNPROG_TSDETECTED, "DYNPROG_TSDETECTED", This->u16FrameCounter, 0);
  }
}

u8 ControlNBestDynProgProcess(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam1, TOSPARAM CParam2) {
  _NBESTDYNPROG* This = self(pBlock);
  switch (ControlId) {
    case DYNPROG_START:
      InitViterbi(This);
      setProcess(pBlock, NBestDynProgProcess);
      return 1;
    case DYNPROG_STOP: {
      setProcess(pBlock, IdleProcess);
      const u8 found = hasContext(This) ? FindBestRecognised(This) : 0;
      // The receiver gets the address of the block's own Result, not a copy. Its answer decides
      // the return value: 0 from the receiver makes this control return 1.
      const u8 r = found ? _tosControl(&pBlock->Object, DYNPROG_WORDRECOGNISED, "DYNPROG_WORDRECOGNISED",
                                       reinterpret_cast<TOSPARAM>(&This->Result), 0)
                         : _tosControl(&pBlock->Object, DYNPROG_NOWORDRECOGNISED, "DYNPROG_NOWORDRECOGNISED", 0, 0);
      return r == 0 ? 1 : 0;
    }
    case DYNPROG_IDLE: setProcess(pBlock, IdleProcess); return 1;
    case DYNPROG_SET_PARAM_LIST: {
      const _DYNPROG_PARAM* p = reinterpret_cast<const _DYNPROG_PARAM*>(CParam1);
      if (!p) return 0;
      This->Nset = p->Accuracy;
      This->uOriCountSilenceThreshold = p->TSCount;
      This->uCountSilenceThreshold = p->TSCount / 10;
      This->MaxNBest = p->MaxNBest;
      This->EndOfSpeech = p->TSEnable ? ENDOFSPEECH_StopCriterium : ENDOFSPEECH_None;
      return 1;
    }
    case DYNPROG_GET_PARAM_LIST: {
      _DYNPROG_PARAM* p = reinterpret_cast<_DYNPROG_PARAM*>(CParam1);
      if (!p) return 0;
      p->Accuracy = This->Nset;
      p->TSCount = This->uOriCountSilenceThreshold;
      p->MaxNBest = This->MaxNBest;
      p->TSEnable = This->EndOfSpeech ? 1 : 0;
      return 1;
    }
    case DYNPROG_SETACTWORDS:
    case DYNPROG_SETINACTWORDS:
      if (hasContext(This))
        SetActiveWords(This, reinterpret_cast<const u32*>(CParam1), s32(CParam2), ControlId == DYNPROG_SETINACTWORDS);
      return 1;
    case DYNPROG_GETACTWORDS:
      // Hands out the live mask and its length in bytes, not words. Bits changed through this
      // pointer do not reach the follower lists, which are rebuilt by SetActiveWords or with a new
      // context.
      if (CParam1) *reinterpret_cast<u8**>(CParam1) = This->pucMenuMasks;
      if (CParam2) *reinterpret_cast<u32*>(CParam2) = This->uNbrOfWordsBit;
      return 1;
    case DYNPROG_CHANGELANGUAGE:
      if (CParam1) InitDynprogLanguage(This, reinterpret_cast<const _LANGUAGE*>(CParam1));
      return 1;
    case DYNPROG_CHANGECTX: {
      // The network refers to the old context's dictionary and slots: it goes with them.
      CollectNetwork(This);
      This->pStsMin = nullptr;
      This->pStsMinState = nullptr;
      FreeDynprog(This);
      const _DYNPROG_CTXINFO* ctx = reinterpret_cast<const _DYNPROG_CTXINFO*>(CParam1);
      // The old context is already gone at this point, so a null or empty one leaves the block
      // with none, and the frame process returns early until another arrives.
      if (!ctx || ctx->uNbrOfWords == 0) return 0;
      if (InitDynprogContext(This, ctx) != 0) {
        FreeDynprog(This);
        return 0;
      }
      return 1;
    }
    case DYNPROG_SET_DISTCALCFUNCS: {
      const _DISTCALCFUNCS* f = reinterpret_cast<const _DISTCALCFUNCS*>(CParam1);
      if (!f) return 0;
      This->pDistCalc = f->pThis;
      This->CalculateDistance = f->CalculateDistance;
      This->InitCalculateDistances = f->InitCalculateDistances;
      // This stores the getter without calling it; the cache pointer is fetched when the next
      // context is built.
      This->GetpCachedDistances_DISTBLK = f->GetpCachedDistances;
      return 1;
    }
    case DYNPROG_START_SIL_QUEUE: return silQueueControl(pBlock, QUE_START_READER_JUMPBACK, CParam1);
    case DYNPROG_STOP_SIL_QUEUE: return silQueueControl(pBlock, QUE_STOP_READER, 0);
    case DYNPROG_CTXDELETED: return 1;
    case CTRL_DESTRUCT:
      // Releasing backtraces may need the work slots, so the stack is taken apart after
      // CollectMemory. The base block goes last, since the heaps are reached through it.
      CollectMemory(This);
      FreeDynprog(This);
      while (_BACKTRACESTACK* s = This->TopOfBacktraceStack) {
        This->TopOfBacktraceStack = s->Down;
        nbestPut(This, s);
      }
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}
