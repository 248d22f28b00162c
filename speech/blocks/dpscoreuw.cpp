// User-word scoring search.
#include "speech/blocks/dpscoreuw.h"

#include "speech/blocks/uwnodes.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

// Scores how well a spoken word fits a known phoneme string, with a Viterbi search that runs left
// to right over one slot per phoneme and, if configured, a silence slot at both ends.
// DPSCOREUW_INITSCOREUSERWORDS builds the slots and must succeed before DPSCOREUW_START, which
// resets the search and queues the first request for distances. After that, each distance vector
// advances the slots by one frame and queues the next request. Slots share reference-counted
// backtrace nodes drawn from a freelist, and DPSCOREUW_STOP walks the last slot's nodes to derive
// the word's boundaries, score and confidence. A distance vector that is too short or a lack of
// nodes ends the search with DPSCOREUW_ERRORSTOP.
static const char* const s_tagSubMod = "DpScoreUw";

namespace {

using Node = _SCOREUWBACKTRACE;
// Tells the shared pool templates which member links the nodes. The same link serves as history
// while a node is in use and as freelist chain while it is free.
constexpr Node* Node::*kPrev = &Node::Previous;

_DPSCOREUW* self(_BLOCK* b) { return reinterpret_cast<_DPSCOREUW*>(b); }
void* heapOf(_DPSCOREUW* This) { return This->BaseBlock.Object.pTos->hHeap; }
u32 nodesPerArray(const _DPSCOREUW* This) { return This->AllocSize / DPSCOREUW_NODEBYTES; }

// Sums are formed wide and saturated into the s16 scores.
s16 sat16(s32 v) {
  // Without the clamp, 32000 + 1000 would wrap to -32536 and the worst path would look like the
  // best.
  return v > 32767 ? static_cast<s16>(32767) : v < -32768 ? static_cast<s16>(-32768) : static_cast<s16>(v);
}

// ---- Backtrace nodes (pools, uwnodes.h) ----

void CleanUp(_DPSCOREUW* This, Node* n) {
  uwRelease<Node, kPrev>(n, [This](Node* f) {
    f->Previous = This->BacktraceFreelist;
    This->BacktraceFreelist = f;
  });
}

bool addNodeArray(_DPSCOREUW* This) {
  return uwAddArray<Node, kPrev>(heapOf(This), This->pBacktraceArrs, This->NbrBacktraceArrs, nodesPerArray(This),
                                 This->BacktraceFreelist);
}

// A node for a move out of `state` (one reference, the taker's); NULL when memory is short.
Node* newNode(_DPSCOREUW* This, Node* previous, u16 state, u32 score, u32 exitTime) {
  // The pool grows only when the freelist has run dry.
  if (This->BacktraceFreelist == nullptr && !addNodeArray(This)) return nullptr;
  Node* n = This->BacktraceFreelist;
  // The freelist link must be read before the node is filled, since Previous is then overwritten
  // with the history link.
  This->BacktraceFreelist = n->Previous;
  if (previous) ++previous->Count;
  *n = {1, previous, score, This->AccumulatedGarbScore, state, exitTime};
  return n;
}

// Nodes go back with their arrays, so slots need not release their paths first. The null pDynProg
// left behind is what makes DPSCOREUW_START refuse and DpScoreUwProcess return early.
void freeSearch(_DPSCOREUW* This) {
  uwFreeArrays(heapOf(This), This->pBacktraceArrs, This->NbrBacktraceArrs, This->BacktraceFreelist);
  if (This->pDynProg) heap_Free(heapOf(This), This->pDynProg);
  This->pDynProg = nullptr;
}

// Decided by position, not by state: with 5 slots and silences configured, slots 0 and 4 qualify,
// while a silence phenom inside the string does not.
bool isSilenceSlot(const _DPSCOREUW* This, u32 k) {
  return This->NbrSilPhenoms != 0 && (k == 0 || k + 1 == This->TotNbrPhenoms);
}

// ---- Search ----

void InitViterbi(_DPSCOREUW* This) {
  // The first increment wraps this to 0, which is how DpScoreUwProcess recognises the first frame.
  This->FrameCounter = 0xFFFFFFFFu;
  This->sMin = 0;
  This->AccumulatedScore = 0;
  This->AccumulatedGarbScore = 0;
  // Rechaining every array reclaims all nodes of the previous search at once, whatever their
  // counts. Pointers into an earlier backtrace, including one handed out with a result, are stale
  // from here on.
  uwChainAll<Node, kPrev>(This->pBacktraceArrs, This->NbrBacktraceArrs, nodesPerArray(This), This->BacktraceFreelist);
  // Taken without a null check, so at least one node array must exist. The root's count is the
  // number of slots because each of them starts out holding it.
  Node* root = This->BacktraceFreelist;
  This->BacktraceFreelist = root->Previous;
  *root = {static_cast<s32>(This->TotNbrPhenoms), nullptr, 0, 0, 0, 0};
  for (u32 k = 0; k < This->TotNbrPhenoms; ++k) {
    // A path has to begin in slot 0; the other slots start at the cap so that entering from the
    // left is cheaper.
    This->pDynProg[k].Score = k == 0 ? 0 : DPSCOREUW_MAXSCORE;
    This->pDynProg[k].pBacktrace = root;
  }
  This->UserWordScore = This->pDynProg[This->TotNbrPhenoms - 1].Score;
}

void searchFailed(_DPSCOREUW* This) {
  // Process goes idle before the control is raised, so a restart made in response is not
  // overwritten.
  This->BaseBlock.Process = IdleDpScoreUwProcess;
  _tosControl(&This->BaseBlock.Object, DPSCOREUW_ERRORSTOP, "DPSCOREUW_ERRORSTOP", This->FrameCounter, 0);
}

// Each slot's history after the frame: its state and score, then state (exit frame) of every
// node down to the root.
DBG_TAP_FN void tapBacktraces(const _DPSCOREUW* This, const char* szFunc) {
  const DbgTaps taps(s_tagSubMod, This, szFunc);
  for (u32 k = 0; k < This->TotNbrPhenoms; ++k) {
    const _SCOREUWACTIVEDPSTATE& slot = This->pDynProg[k];
    DbgTapLine line;
    line.add("Frame %u | Slot %u | St %u | Sc %d |BT :", This->FrameCounter, k, unsigned(slot.State), int(slot.Score));
    for (const Node* n = slot.pBacktrace; n && n->Previous; n = n->Previous)
      line.add(" %u (%u)", unsigned(n->State), n->ExitTime);
    taps.Line("Backtrace", "%s", line.text);
  }
}

// One frame after the first; false when a node could not be had (a slot that could not
// move then stays where it was).
bool DynProgScoreUserWords(_DPSCOREUW* This, const s16* d) {
  _SCOREUWACTIVEDPSTATE* dp = This->pDynProg;
  // Subtracting the previous frame's best keeps scores within s16, and AccumulatedScore collects
  // what was subtracted. A path's true cost is therefore its slot score plus AccumulatedScore.
  const s32 m = This->sMin;
  This->AccumulatedScore += static_cast<u32>(m);
  This->AccumulatedGarbScore += static_cast<u32>(static_cast<s32>(d[This->singleWordGarbPhenom]));
  for (u32 k = 0; k < This->TotNbrPhenoms; ++k) {
    const s32 s = dp[k].Score - m;
    dp[k].Score = s > DPSCOREUW_MAXSCORE ? DPSCOREUW_MAXSCORE : static_cast<s16>(s);
  }
  // Slot 1 must see slot 0 as it stood before this frame's distance. Using updated scores would
  // let a path run through several slots in a single frame.
  s32 prevOld = dp[0].Score;
  Node* prevOldBt = dp[0].pBacktrace;
  dp[0].Score = sat16(dp[0].Score + d[dp[0].State]);
  s32 runMin = dp[0].Score;
  s32 L = dp[0].Score;
  Node* LBt = dp[0].pBacktrace;
  // A slot's old path may still be the predecessor of the next slot's move: it is
  // released one slot later.
  Node* pending = nullptr;
  bool ok = true;
  for (u32 k = 1; k < This->TotNbrPhenoms; ++k) {
    const s32 P = prevOld;
    const s32 O = dp[k].Score;
    Node* oldBt = dp[k].pBacktrace;
    const s32 dist = d[dp[k].State];
    Node* newBt = oldBt;
    // The trailing silence may be entered straight from the leading one, bypassing the phonemes.
    // With L = 100, P = 250 and O = 180 the bypass wins and the slot scores 100 + dist. It takes
    // over the leading silence's history without a new node. Ties fall through to the other cases.
    if (This->optionalPaths && isSilenceSlot(This, k) && L < P && L < O) {
      dp[k].Score = sat16(L + dist);
      newBt = LBt;
      ++LBt->Count;
    } else if (P < O) {
      // The node records the cost up to the previous frame, and its exit time is the first frame
      // spent in the new slot. If frame 0 costs 300, then in frame 1 slot 0 normalises to 0 and
      // AccumulatedScore is 300, so a move to slot 1 stores score 300 and exit time 1. After one
      // failure no further node is requested in this frame.
      Node* n = ok ? newNode(This, prevOldBt, dp[k - 1].State,
                             static_cast<u32>(static_cast<s64>(P) + This->AccumulatedScore), This->FrameCounter)
                   : nullptr;
      if (n == nullptr) {
        ok = false;
        dp[k].Score = sat16(O + dist);
      } else {
        dp[k].Score = sat16(P + dist);
        newBt = n;
      }
    } else {
      dp[k].Score = sat16(O + dist);
    }
    // By now this slot's new node, if it made one, has taken its own reference to the neighbour's
    // old path, so the slot's former reference can be dropped.
    CleanUp(This, pending);
    pending = nullptr;
    if (newBt != oldBt) {
      dp[k].pBacktrace = newBt;
      pending = oldBt;
    }
    if (isSilenceSlot(This, k)) {
      L = O;
      LBt = dp[k].pBacktrace;
    }
    if (dp[k].Score < runMin) runMin = dp[k].Score;
    // Keeps the normalised score and path from before the update, for the next slot's move.
    prevOld = O;
    prevOldBt = oldBt;
  }
  CleanUp(This, pending);
  This->sMin = static_cast<s16>(runMin);
  This->UserWordScore = dp[This->TotNbrPhenoms - 1].Score;
  if (gv_bDBGInitialised) tapBacktraces(This, __func__);
  return ok;
}

// Entry 0: the number of active states (the ergodic ones count without being listed);
// every other slot state, once, from entry NbrErgodicPhenoms + 1 on.
void MakeScoreUserWordsActiveDist(_DPSCOREUW* This) {
  // Called once at the start and again after each frame, so one request is queued ahead of each
  // vector.
  _QUEUE* Q = This->ActDistQueue->pQ;
  if (Q == nullptr || Q->Size < sizeof(u16)) return;
  u16* req = static_cast<u16*>(qEnQueueOne(Q));
  if (req == nullptr) return;
  const u32 capacity = Q->Size / 2u;
  // With 3 ergodic phenoms and slot states 7, 2, 9, 7, state 2 is skipped as ergodic, 7 goes to
  // entry 4 and 9 to entry 5, and entry 0 becomes 5. Entries 1 to 3 are left unwritten. The test
  // relies on ergodic phenoms being numbered from 0.
  u32 next = This->NbrErgodicPhenoms + 1u;
  for (u32 k = 0; k < This->TotNbrPhenoms; ++k) {
    const u16 s = This->pDynProg[k].State;
    if (s < This->NbrErgodicPhenoms) continue;
    bool listed = false;
    for (u32 i = This->NbrErgodicPhenoms + 1u; i < next && !listed; ++i) listed = req[i] == s;
    if (listed || next >= capacity) continue;
    req[next++] = s;
  }
  req[0] = static_cast<u16>(next - 1);
}

void emptyActDistQueue(_DPSCOREUW* This) {
  if (_QUEUE* Q = This->ActDistQueue->pQ) qQueueReset(Q);
}

void SendResultScoreUserWords(_DPSCOREUW* This) {
  _SCOREUSERWORDRES r{};
  _SCOREUWACTIVEDPSTATE& last = This->pDynProg[This->TotNbrPhenoms - 1];
  s32 diff = 0, dur = 0;
  r.NbrPhenoms = 1;
  Node* final = nullptr;
  if (This->NbrSilPhenoms != 0) {
    // The last slot's newest node marks the move into the trailing silence, so its exit time is
    // the end of speech. If the slot still holds the root, the loop does not run: length and
    // NormScore are 0 and ConfValue is 100.
    final = last.pBacktrace;
    const Node* earliest = final;
    bool inSpeech = false;
    for (const Node* n = final; n->Previous != nullptr; n = n->Previous) {
      ++r.NbrPhenoms;
      earliest = n;
      const bool speech = n->State != This->SilPhenom;
      // Walking backwards, only changes between speech and silence count: the end of a speech
      // stretch is added and its start subtracted, which leaves cost relative to the garbage model
      // and duration. If Score - GarbScore is 9000 at exit frame 50 and 1000 at exit frame 10,
      // diff is 8000, dur is 40 and ConfValue is 200.
      if (speech != inSpeech) {
        const s32 sign = speech ? 1 : -1;
        diff += sign * static_cast<s32>(n->Score - n->GarbScore);
        dur += sign * static_cast<s32>(n->ExitTime);
        inSpeech = speech;
      }
    }
    r.StopIdx = final->ExitTime;
    r.StartIdx = earliest->ExitTime;
    r.SpeechScore = final->Score - earliest->Score;
  } else {
    // Without a trailing silence nothing has left the last phoneme yet, so a closing node is made
    // for it. If that fails, the result still goes out, with a NULL backtrace. Before any frame,
    // FrameCounter + 1 wraps to 0 and gives a length of 0.
    final = newNode(This, last.pBacktrace, last.State,
                    static_cast<u32>(static_cast<s32>(This->UserWordScore)) + This->AccumulatedScore,
                    This->FrameCounter + 1);
    if (final == nullptr) _tosErrorLog(&This->BaseBlock.Object, ERR_ALLOC, "ERR_ALLOC");
    r.StartIdx = 0;
    r.StopIdx = This->FrameCounter + 1;
    r.SpeechScore = This->AccumulatedScore + static_cast<u32>(static_cast<s32>(This->UserWordScore));
  }
  r.UWScore = This->AccumulatedScore + static_cast<u32>(static_cast<s32>(This->UserWordScore));
  r.SpeechLength = r.StopIdx - r.StartIdx;
  r.NormScore = r.SpeechLength == 0 ? 0.0f : static_cast<float>(r.SpeechScore) / static_cast<float>(r.SpeechLength);
  r.ConfValue = dur == 0 ? 100 : diff / dur;
  r.pBackTrace = final;
  // The result lives on this stack frame, so a receiver must copy what it wants to keep before
  // returning.
  if (_tosControl(&This->BaseBlock.Object, DPSCOREUW_RESULTREADY, "DPSCOREUW_RESULTREADY",
                  reinterpret_cast<TOSPARAM>(&r), 2))
    _tosErrorLog(&This->BaseBlock.Object, ERR_FATAL, "ERR_FATAL");
}

// Highest phenom the search reads: the slot states and the garbage model.
void updateMaxState(_DPSCOREUW* This) {
  // Both a new string and a new language can change the bound, so both recompute it. Without slots
  // only the garbage model counts.
  This->MaxStateUsed = This->singleWordGarbPhenom;
  for (u32 k = 0; This->pDynProg && k < This->TotNbrPhenoms; ++k)
    if (This->pDynProg[k].State > This->MaxStateUsed) This->MaxStateUsed = This->pDynProg[k].State;
}

bool initScoreUserWords(_DPSCOREUW* This, const _INITSCOREWUSERWORDDATA* data) {
  if (data == nullptr) return false;
  if (data->NbrSilPhenoms >= 2) {
    _tosErrorLog(&This->BaseBlock.Object, ERR_FATAL, "ERR_FATAL");
    return false;
  }
  const u32 sil = data->NbrSilPhenoms;
  // The string and its silences must fit the slot count and come with their lists.
  if (data->NbrPhenoms > 0xFFFFu - 2 || data->NbrPhenoms + 2 * sil == 0 ||
      (data->NbrPhenoms != 0 && data->pPhenoms == nullptr) || (sil != 0 && data->pSilPhenoms == nullptr))
    return false;
  // The checks above bound the total: 65533 phonemes plus two silences is 65535, which still fits
  // u16. Up to this point a rejected request has left the existing search untouched.
  This->NbrPhenoms = static_cast<u16>(data->NbrPhenoms);
  This->pPhenoms = data->pPhenoms;
  This->NbrSilPhenoms = static_cast<u16>(sil);
  This->FrameCounter = 0xFFFFFFFFu;
  This->sMin = 0;
  This->AccumulatedScore = 0;
  This->AccumulatedGarbScore = 0;
  This->SilPhenom = sil ? data->pSilPhenoms[0] : 0;
  This->TotNbrPhenoms = static_cast<u16>(This->NbrPhenoms + 2 * sil);
  // The old search is gone from here on; if an allocation below fails, the block has no string
  // until another init succeeds.
  freeSearch(This);
  if (!addNodeArray(This)) {
    _tosErrorLog(&This->BaseBlock.Object, ERR_ALLOC, "ERR_ALLOC");
    return false;
  }
  This->pDynProg = static_cast<_SCOREUWACTIVEDPSTATE*>(
      heap_Alloc(heapOf(This), This->TotNbrPhenoms * static_cast<u32>(sizeof(_SCOREUWACTIVEDPSTATE))));
  if (This->pDynProg == nullptr) {
    freeSearch(This);
    _tosErrorLog(&This->BaseBlock.Object, ERR_MEMALLOC, "ERR_MEMALLOC");
    return false;
  }
  // Three phonemes with silence give the slots silence, p0, p1, p2, silence, hence the offset of
  // sil into the list. States stay fixed for the whole search.
  for (u32 k = 0; k < This->TotNbrPhenoms; ++k)
    This->pDynProg[k].State = isSilenceSlot(This, k) ? This->SilPhenom : This->pPhenoms[k - sil];
  updateMaxState(This);
  This->EndOfSpeech = 0;
  if (This->InQueue->pQ) This->InQueue->Size = This->InQueue->pQ->Size;
  if (This->ActDistQueue->pQ) This->ActDistQueue->Size = This->ActDistQueue->pQ->Size;
  InitViterbi(This);
  return true;
}

}  // namespace

_BLOCK* ConstructDpScoreUw(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 1, IdleDpScoreUwProcess, InitDpScoreUw, ControlDpScoreUw,
                               sizeof(_DPSCOREUW));
}

u8 InitDpScoreUw(_BLOCK* pBlock) {
  _DPSCOREUW* This = self(pBlock);
  _OBJECT* o = &pBlock->Object;
  This->InQueue = &pBlock->InputQueues[0];
  This->ActDistQueue = &pBlock->OutputQueues[0];
  const u32 n = _tosGetProfileU32(o, 19, "DPSCOREUW_INITNBRPHENOMS", 1);
  This->InQueue->Size = static_cast<u16>(2 * n);
  This->ActDistQueue->Size = static_cast<u16>(3 * n);
  const u32 alloc = _tosGetProfileU32(o, 17, "DPSCOREUW_ALLOCSIZE", 400);
  // The upper bound keeps the byte size within the u16 field.
  This->AllocSize = static_cast<u16>(alloc < 200 ? 200 : alloc > 65000 ? 65000 : alloc);
  This->TimeOut = 0;
  This->optionalPaths = 0;
  This->MakeActiveDist = MakeScoreUserWordsActiveDist;
  This->ActDistState = ACTDISTSTATE_MakeActiveDist;
  This->SendResult = SendResultScoreUserWords;
  pBlock->Process = IdleDpScoreUwProcess;
  return 0;
}

void IdleDpScoreUwProcess(_BLOCK*, void*[], int) {}

void DpScoreUwProcess(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _DPSCOREUW* This = self(pBlock);
  const s16* d = static_cast<const s16*>(pInputs[0]);
  if (d == nullptr || This->pDynProg == nullptr) return;
  // The queue size is in bytes and each distance takes two, so 200 bytes hold phenoms 0 to 99 and
  // a MaxStateUsed of 100 is refused. This check is what allows the search to index the vector
  // without further tests.
  const u32 entries = This->InQueue->pQ ? This->InQueue->pQ->Size / 2u : 0;
  if (This->MaxStateUsed >= entries) {
    _tosErrorLog(&pBlock->Object, ERR_WRONG_DATA, "ERR_WRONG_DATA");
    searchFailed(This);
    return;
  }
  ++This->FrameCounter;
  // The first frame allows no moves: only slot 0 consumes a distance, and its score becomes the
  // base for the next normalisation.
  if (This->FrameCounter == 0) {
    This->pDynProg[0].Score = d[This->pDynProg[0].State];
    This->sMin = This->pDynProg[0].Score;
    This->UserWordScore = This->pDynProg[This->TotNbrPhenoms - 1].Score;
  } else if (!DynProgScoreUserWords(This, d)) {
    _tosErrorLog(&pBlock->Object, ERR_TOMANYSTATESACTIVE, "ERR_TOMANYSTATESACTIVE");
    searchFailed(This);
    return;
  }
  This->MakeActiveDist(This);
  uwCheckTimeOut(pBlock, This->FrameCounter, This->TimeOut, IdleDpScoreUwProcess, DPSCOREUW_TSDETECTED,
                 "DPSCOREUW_TSDETECTED");
}

u8 ControlDpScoreUw(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM /*CParam2*/) {
  _DPSCOREUW* This = self(pBlock);
  switch (ControlID) {
    case DPSCOREUW_START:
      // Without a phoneme string there is no search to run.
      if (This->pDynProg == nullptr) return FALSE;
      InitViterbi(This);
      // Old requests must go before the first new one is queued, or the distance block would
      // answer for the previous search.
      emptyActDistQueue(This);
      This->MakeActiveDist(This);
      pBlock->Process = DpScoreUwProcess;
      return TRUE;
    case DPSCOREUW_STOP:
      emptyActDistQueue(This);
      pBlock->Process = IdleDpScoreUwProcess;
      if (This->pDynProg == nullptr) return FALSE;
      // Evaluates whatever the slots hold, even if the block was already idle.
      This->SendResult(This);
      return TRUE;
    // Ends the search without a result; the slots and nodes are kept, so a later stop can still
    // report them.
    case DPSCOREUW_IDLE: pBlock->Process = IdleDpScoreUwProcess; return TRUE;
    case DPSCOREUW_INITSCOREUSERWORDS:
      return initScoreUserWords(This, reinterpret_cast<const _INITSCOREWUSERWORDDATA*>(CParam1)) ? TRUE : FALSE;
    // Read in every frame, so a change takes effect even during a running search.
    case DPSCOREUW_SET_PARAM_LIST: This->optionalPaths = static_cast<u8>(CParam1); return TRUE;
    case DPSCOREUW_GET_PARAM_LIST:
      if (CParam1 == 0) return FALSE;
      *reinterpret_cast<u8*>(CParam1) = This->optionalPaths;
      return TRUE;
    case DPSCOREUW_CHANGELANGUAGE: {
      const _LANGUAGE* L = reinterpret_cast<const _LANGUAGE*>(CParam1);
      if (L == nullptr) return FALSE;
      This->NbrPhenomsInLang = static_cast<u16>(L->langGetNbrPhenome(L));
      This->NbrErgodicPhenoms = static_cast<u16>(L->langGetNbrErgodicPhenomes(L));
      This->pErgodicPhenoms = L->langGetpErgodicPhenomes(L);
      This->singleWordGarbPhenom = static_cast<u16>(L->langGetSingleWordGarbagePhenome(L));
      // Existing slots keep their phenoms; only the garbage model changes, so the bound has to be
      // recomputed.
      updateMaxState(This);
      if (This->ActDistQueue->pQ) This->ActDistQueue->Size = This->ActDistQueue->pQ->Size;
      return TRUE;
    }
    case CTRL_DESTRUCT:
      // Must precede the base destructor, because the heap handle is reached through the block
      // itself.
      freeSearch(This);
      tosBaseBlockDestruct(pBlock);
      return TRUE;
    default: return FALSE;
  }
}
