// User-word transcription search.
#include "speech/blocks/dpgenuw.h"

#include "speech/blocks/uwnodes.h"
#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

// Finds the phoneme sequence that best explains a spoken word, by a Viterbi search over a loop of
// phonemes between a leading and a trailing silence. DPGENUW_INITUSERWORDS must supply the phoneme
// inventory before DPGENUW_START can run. Each processed frame of distances advances the slots in
// pDynProg and then requests the next frame's distances. Slots share reference-counted backtrace
// nodes, and DPGENUW_STOP follows those of the trailing silence to build the result. If a node
// cannot be allocated, the block goes idle and raises DPGENUW_ERRORSTOP.
static const char* const s_tagSubMod = "DpGenUw";

namespace {

_DPGENUW* self(_BLOCK* b) { return reinterpret_cast<_DPGENUW*>(b); }
void* heapOf(_DPGENUW* This) { return This->BaseBlock.Object.pTos->hHeap; }

// Scores are s16; sums are formed wide and saturated so that an unreached slot can never
// wrap round to a good score.
s16 sat16(s32 v) {
  return v > 32767 ? static_cast<s16>(32767) : v < -32768 ? static_cast<s16>(-32768) : static_cast<s16>(v);
}

u32 nodesPerArray(const _DPGENUW* This) { return This->AllocSize / DPGENUW_NODEBYTES; }

// ---- Backtrace nodes ----

using Node = _GENUWBACKTRACE;
// The same field links a live node to its predecessor and a free node to the next free one.
constexpr Node* Node::*kPrev = &Node::pPreviousBt;

// Drops one reference (node pools, uwnodes.h).
void CleanUp(_DPGENUW* This, Node* n) {
  uwRelease<Node, kPrev>(n, [This](Node* f) {
    f->pPreviousBt = This->BacktraceFreelist;
    This->BacktraceFreelist = f;
    // The root is not included in this count, hence the guard at zero.
    if (This->NbrBacktraceNodes > 0) --This->NbrBacktraceNodes;
  });
}

bool addNodeArray(_DPGENUW* This) {
  return uwAddArray<Node, kPrev>(heapOf(This), This->pBacktraceArrs, This->NbrBacktraceArrs, nodesPerArray(This),
                                 This->BacktraceFreelist);
}

// A node leaving `from` at this frame (one reference, the caller's); NULL when memory is short.
_GENUWBACKTRACE* newNode(_DPGENUW* This, const _GENUWACTIVEDPSTATE& from) {
  if (This->BacktraceFreelist == nullptr && !addNodeArray(This)) {
    _tosErrorLog(&This->BaseBlock.Object, ERR_ALLOC, "ERR_ALLOC");
    return nullptr;
  }
  _GENUWBACKTRACE* n = This->BacktraceFreelist;
  This->BacktraceFreelist = n->pPreviousBt;
  n->pPreviousBt = from.pBacktrace;
  // The new node holds a reference on its predecessor, which keeps the whole path behind it alive.
  ++from.pBacktrace->Count;
  n->State = from.State;
  n->Count = 1;
  n->ExitTime = This->FrameCounter;
  ++This->NbrBacktraceNodes;
  if (This->NbrBacktraceNodes > This->MaxNbrBacktraceNodes) This->MaxNbrBacktraceNodes = This->NbrBacktraceNodes;
  return n;
}

void setBacktrace(_DPGENUW* This, _GENUWACTIVEDPSTATE& slot, _GENUWBACKTRACE* n) {
  // The new reference is taken before the old one is dropped, so that n survives even if the slot
  // held its last reference.
  ++n->Count;
  CleanUp(This, slot.pBacktrace);
  slot.pBacktrace = n;
}

// Slots point into the node arrays, so both go together. A null pDynProg then tells start, stop
// and processing that there is no search.
void freeSearch(_DPGENUW* This) {
  uwFreeArrays(heapOf(This), This->pBacktraceArrs, This->NbrBacktraceArrs, This->BacktraceFreelist);
  if (This->pDynProg) heap_Free(heapOf(This), This->pDynProg);
  This->pDynProg = nullptr;
}

// ---- Search ----

void InitViterbi(_DPGENUW* This) {
  This->uCountSilence = 0;
  This->OldWord = 0;
  // The first frame's increment wraps this to 0, which is how DpGenUwProcess recognises it.
  This->FrameCounter = 0xFFFFFFFFu;
  This->sMin = 0;
  // Puts the nodes of an earlier search back on the free list without walking its paths. At least
  // one array must exist, since the root is taken from the list unchecked.
  uwChainAll<Node, kPrev>(This->pBacktraceArrs, This->NbrBacktraceArrs, nodesPerArray(This), This->BacktraceFreelist);
  _GENUWBACKTRACE* root = This->BacktraceFreelist;
  This->BacktraceFreelist = root->pPreviousBt;
  *root = {nullptr, 0, static_cast<s16>(DPGENUW_NBRSLOTS), 0};
  _GENUWACTIVEDPSTATE* dp = This->pDynProg;
  // Loop slots start at the maximum score and the leading silence at 0, so a path has to begin in
  // silence.
  for (u32 k = 0; k < DPGENUW_LOOPSLOTS; ++k) {
    dp[k] = {k < This->NbrLoopSlots ? This->UWpPhenoms[k] : This->UWSilPhenom, DPGENUW_MAXSCORE, root};
  }
  dp[DPGENUW_LEADSIL] = {This->UWSilPhenom, 0, root};
  dp[DPGENUW_TRAILSIL] = {This->UWSilPhenom, DPGENUW_MAXSCORE, root};
  This->AccumulatedScore = 0;
  This->NbrBacktraceNodes = 0;
}

void searchFailed(_DPGENUW* This) {
  // Goes idle before raising the control, so no further frame is searched.
  This->BaseBlock.Process = IdleDpGenUwProcess;
  _tosControl(&This->BaseBlock.Object, DPGENUW_ERRORSTOP, "DPGENUW_ERRORSTOP", This->FrameCounter, 0);
}

// The slot of the loop (first NbrLoopSlots) with the highest score, the last of equal ones.
u32 worstLoopSlot(const _DPGENUW* This) {
  u32 w = 0;
  for (u32 k = 1; k < This->NbrLoopSlots; ++k)
    if (This->pDynProg[k].Score >= This->pDynProg[w].Score) w = k;
  return w;
}

// The frame, its scores (accumulated, the step's minimum, the trailing silence's) and every
// slot as state:score.
DBG_TAP_FN void tapState(const _DPGENUW* This, const char* szFunc, s32 m) {
  DbgTapLine line;
  line.add("Frame %u | AccScore %u | Min %d | UWScore %d |", This->FrameCounter, This->AccumulatedScore, int(m),
           int(s32(This->UserWordScore)));
  for (u32 k = 0; k < DPGENUW_NBRSLOTS; ++k)
    line.add(" %u:%d", unsigned(This->pDynProg[k].State), int(This->pDynProg[k].Score));
  DbgTaps(s_tagSubMod, This, szFunc).Line("FormattedState", "%s", line.text);
}

// One Viterbi step on a frame after the first; false when a node could not be had.
bool viterbiStep(_DPGENUW* This, s16* d) {
  _GENUWACTIVEDPSTATE* dp = This->pDynProg;
  const u32 nLoop = This->NbrLoopSlots;
  // Capping keeps slots that were never reached from growing frame by frame.
  for (u32 k = 0; k <= DPGENUW_LEADSIL; ++k)
    if (dp[k].Score > DPGENUW_MAXSCORE) dp[k].Score = DPGENUW_MAXSCORE;
  u32 best = 0;
  for (u32 k = 1; k < nLoop; ++k)
    if (dp[k].Score < dp[best].Score) best = k;
  // A phoneme can be entered from the best loop slot, the leading silence or the trailing silence,
  // whichever is cheapest. With penalties 120 and 900, a loop score of 500 gives 620 and beats a
  // leading silence at 0 + 900; a loop score of 1000 gives 1120 and loses to it.
  const s32 phonCand = dp[best].Score + This->PhenTransPenal;
  u32 source = best;
  s32 entry = phonCand;
  if (dp[DPGENUW_LEADSIL].Score + This->WordTransPenal < entry) {
    source = DPGENUW_LEADSIL;
    entry = dp[DPGENUW_LEADSIL].Score + This->WordTransPenal;
  }
  if (dp[DPGENUW_TRAILSIL].Score + This->WordTransPenal < entry) {
    source = DPGENUW_TRAILSIL;
    entry = dp[DPGENUW_TRAILSIL].Score + This->WordTransPenal;
  }
  // The lowest score is subtracted from the slots and added to AccumulatedScore, so the s16 scores
  // stay small while the sum of both still gives the full path score.
  s32 m = dp[best].Score;
  if (dp[DPGENUW_LEADSIL].Score < m) m = dp[DPGENUW_LEADSIL].Score;
  if (dp[DPGENUW_TRAILSIL].Score < m) m = dp[DPGENUW_TRAILSIL].Score;

  // E records the exit into a phoneme and X the exit into the trailing silence; they are one node
  // when both leave the same slot. Both are made before any slot changes, because newNode copies
  // the slot's state and path.
  _GENUWBACKTRACE* E = newNode(This, dp[source]);
  if (E == nullptr) return false;
  _GENUWBACKTRACE* X = E;
  if (source != best) {
    X = newNode(This, dp[best]);
    if (X == nullptr) {
      CleanUp(This, E);
      return false;
    }
  }

  for (u32 k = 0; k < nLoop; ++k) {
    const s32 dist = d[dp[k].State];
    // If staying costs at least as much as entering afresh, the slot restarts its own phoneme on
    // the entry path.
    if (dp[k].Score >= entry) {
      dp[k].Score = sat16(entry + dist - m);
      setBacktrace(This, dp[k], E);
    } else {
      dp[k].Score = sat16(dp[k].Score + dist - m);
    }
    // Marks the phoneme as already in the loop, so that the inventory scan below does not open a
    // second slot for it. This writes into the caller's distance vector.
    d[dp[k].State] = DPGENUW_USEDDIST;
  }
  const s32 sil = d[This->UWSilPhenom];
  dp[DPGENUW_LEADSIL].Score = sat16(dp[DPGENUW_LEADSIL].Score + sil - m);
  // The trailing silence is entered from a loop phoneme, not straight from the leading silence, so
  // a path that reaches it has at least one phoneme.
  if (dp[DPGENUW_TRAILSIL].Score > phonCand) {
    dp[DPGENUW_TRAILSIL].Score = sat16(phonCand + sil - m);
    setBacktrace(This, dp[DPGENUW_TRAILSIL], X);
  } else {
    dp[DPGENUW_TRAILSIL].Score = sat16(dp[DPGENUW_TRAILSIL].Score + sil - m);
  }
  // Widened with its sign, so that the unsigned addition to AccumulatedScore also comes out right
  // for a negative score.
  This->UserWordScore = static_cast<u32>(static_cast<s32>(dp[DPGENUW_TRAILSIL].Score));

  if (nLoop > 0) {
    // Phonemes outside the loop compete for its worst slot, which is looked up again after each
    // replacement. The loop thus keeps the cheapest candidates when the inventory is larger than
    // the slots.
    u32 worst = worstLoopSlot(This);
    for (u32 i = 0; i < This->UWNbrPhenoms; ++i) {
      const u16 p = This->UWpPhenoms[i];
      const s32 s = entry + d[p] - m;
      if (s < dp[worst].Score) {
        dp[worst].State = p;
        dp[worst].Score = sat16(s);
        setBacktrace(This, dp[worst], E);
        worst = worstLoopSlot(This);
      }
    }
  }
  // Drops the references newNode gave this function; a node that no slot took goes back to the
  // free list.
  if (X != E) CleanUp(This, X);
  CleanUp(This, E);
  This->AccumulatedScore += static_cast<u32>(m);
  if (gv_bDBGInitialised) tapState(This, __func__, m);
  return true;
}

// Asks the distance block for every distance of the next frame.
void MakeAllDist(_DPGENUW* This) {
  _QUEUE* Q = This->ActDistQueue->pQ;
  if (Q == nullptr || Q->Size < sizeof(u16)) return;
  // The request carries only the number of phenoms; with no room in the queue it is dropped.
  if (u16* req = static_cast<u16*>(qEnQueueOne(Q))) req[0] = static_cast<u16>(This->NbrPhenoms);
}

void emptyActDistQueue(_DPGENUW* This) {
  if (_QUEUE* Q = This->ActDistQueue->pQ) qQueueReset(Q);
}

// Follows the trailing silence's path back to the root and hands the transcription over.
void SendResultUserWords(_DPGENUW* This) {
  u32 nodes = 0;
  for (const _GENUWBACKTRACE* n = This->pDynProg[DPGENUW_TRAILSIL].pBacktrace; n && n->pPreviousBt; n = n->pPreviousBt)
    ++nodes;
  // The earliest node is the exit from the leading silence, so it does not count as a phoneme.
  const u32 nPhon = nodes > 0 ? nodes - 1 : 0;
  auto* res = static_cast<_USERWORDRES*>(heap_Alloc(heapOf(This), static_cast<u32>(sizeof(_USERWORDRES)) + 2 * nPhon));
  if (res == nullptr) {
    _tosErrorLog(&This->BaseBlock.Object, ERR_FATAL, "ERR_FATAL");
    return;
  }
  u16* list = userwordresPhenoms(res);
  u32 speech = 0;
  bool havePhon = false;
  u32 lastPhonExit = 0;
  u32 i = nodes;
  for (const _GENUWBACKTRACE* n = This->pDynProg[DPGENUW_TRAILSIL].pBacktrace; n && n->pPreviousBt;
       n = n->pPreviousBt) {
    --i;                                // the node's place in time order
    if (i > 0) list[i - 1] = n->State;  // the earliest node, the leading silence's exit, is left out
    if (n->State == This->UWSilPhenom) {
      // Speech is summed per stretch between silences. Walking back over exits c 41, silence 30, b
      // 25, a 18 and silence 10 adds 41 - 30 = 11 and 25 - 10 = 15, so 26 frames.
      if (havePhon) speech += lastPhonExit - n->ExitTime;
      havePhon = false;
    } else if (!havePhon) {
      lastPhonExit = n->ExitTime;
      havePhon = true;
    }
  }
  res->SpeechFrames = speech;
  res->NbrPhenoms = nPhon;
  // Frame 0 is the first frame, so with a single frame the divisor would be 0.
  res->NormScore = This->FrameCounter == 0
                       ? 0.0f
                       : static_cast<float>(static_cast<u32>(This->UserWordScore + This->AccumulatedScore)) /
                             static_cast<float>(This->FrameCounter);
  if (_tosControl(&This->BaseBlock.Object, DPGENUW_RESULTREADY, "DPGENUW_RESULTREADY", reinterpret_cast<TOSPARAM>(res),
                  1))
    _tosErrorLog(&This->BaseBlock.Object, ERR_FATAL, "ERR_FATAL");
  // Freed as soon as the control returns, so a receiver has to copy what it wants to keep.
  heap_Free(heapOf(This), res);
}

bool initUserWords(_DPGENUW* This, const _INITUSERWORDDATA* data) {
  // Checked before anything changes, so refused data leaves an earlier search intact. The count
  // must fit the 16-bit field.
  if (data == nullptr || data->NbrPhenoms == 0 || data->pPhenoms == nullptr || data->NbrPhenoms > 0xFFFF) return false;
  if (This->InQueue->pQ) This->InQueue->Size = This->InQueue->pQ->Size;
  This->uNbrWords = static_cast<u16>(This->NbrPhenoms);
  This->UWNbrPhenoms = static_cast<u16>(data->NbrPhenoms);
  // The inventory is kept by pointer, not copied, so the caller's list must outlive the search.
  This->UWpPhenoms = data->pPhenoms;
  This->UWSilPhenom = data->SilPhenome;
  This->NbrLoopSlots = static_cast<u16>(data->NbrPhenoms < DPGENUW_LOOPSLOTS ? data->NbrPhenoms : DPGENUW_LOOPSLOTS);
  // The highest phenom the search can index; DpGenUwProcess checks it against the length of the
  // distance vector.
  This->MaxStateUsed = data->SilPhenome;
  for (u32 i = 0; i < data->NbrPhenoms; ++i)
    if (data->pPhenoms[i] > This->MaxStateUsed) This->MaxStateUsed = data->pPhenoms[i];
  freeSearch(This);
  This->pDynProg = static_cast<_GENUWACTIVEDPSTATE*>(
      heap_Alloc(heapOf(This), DPGENUW_NBRSLOTS * static_cast<u32>(sizeof(_GENUWACTIVEDPSTATE))));
  if (This->pDynProg == nullptr || !addNodeArray(This)) {
    freeSearch(This);
    _tosErrorLog(&This->BaseBlock.Object, ERR_MEMALLOC, "ERR_MEMALLOC");
    return false;
  }
  This->EndOfSpeech = 0;
  InitViterbi(This);
  return true;
}

}  // namespace

_BLOCK* ConstructDpGenUw(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 1, IdleDpGenUwProcess, InitDpGenUw, ControlDpGenUw, sizeof(_DPGENUW));
}

u8 InitDpGenUw(_BLOCK* pBlock) {
  _DPGENUW* This = self(pBlock);
  _OBJECT* o = &pBlock->Object;
  This->InQueue = &pBlock->InputQueues[0];
  This->ActDistQueue = &pBlock->OutputQueues[0];
  This->uCountSilenceThreshold = _tosGetProfileU32(o, 2, "DPGENUW_COUNTSILENCETHRESHOLD", 1) / 10;
  const u32 n = _tosGetProfileU32(o, 19, "DPGENUW_INITNBRPHENOMS", 1);
  This->InQueue->Size = static_cast<u16>(2 * n);
  This->ActDistQueue->Size = static_cast<u16>(3 * n);
  u32 alloc = _tosGetProfileU32(o, 17, "DPGENUW_ALLOCSIZE", 0x5DC);
  // The limits keep the size within 16 bits; together with DPGENUW_NODEBYTES it sets how many
  // nodes each array holds.
  This->AllocSize = static_cast<u16>(alloc < 200 ? 200 : alloc > 65000 ? 65000 : alloc);
  This->TimeOut = _tosGetProfileU32(o, 11, "DPGENUW_TIMEOUT", 0) * 100;
  This->PhenTransPenal = static_cast<s16>(_tosGetProfileU32(o, 20, "DPGENUW_UWPHENOMETRANSPENAL", 120));
  This->WordTransPenal = static_cast<s16>(_tosGetProfileU32(o, 35, "DPGENUW_UWWORDTRANSPENAL", 900));
  This->NbrBacktraceArrs = 0;
  This->MakeActiveDist = MakeAllDist;
  This->ActDistState = ACTDISTSTATE_MakeAllDist;
  This->SendResult = SendResultUserWords;
  pBlock->Process = IdleDpGenUwProcess;
  return 0;
}

void IdleDpGenUwProcess(_BLOCK*, void*[], int) {}

void DpGenUwProcess(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _DPGENUW* This = self(pBlock);
  s16* d = static_cast<s16*>(pInputs[0]);
  if (d == nullptr || This->pDynProg == nullptr) return;
  // Every phenom the search reads must lie inside the distance vector.
  const u32 entries = This->InQueue->pQ ? This->InQueue->pQ->Size / 2u : 0;
  if (This->MaxStateUsed >= entries || This->NbrErgodicPhenoms > entries) {
    _tosErrorLog(&pBlock->Object, ERR_WRONG_DATA, "ERR_WRONG_DATA");
    searchFailed(This);
    return;
  }
  // Ergodic phenoms other than silence get one fixed distance, overwriting what came in.
  for (u32 p = 0; p < This->NbrErgodicPhenoms; ++p)
    if (p != This->UWSilPhenom) d[p] = DPGENUW_ERGODICDIST;
  ++This->FrameCounter;
  if (This->FrameCounter == 0) {
    // The first frame charges only the leading silence, and no transition is possible yet.
    This->pDynProg[DPGENUW_LEADSIL].Score = d[This->UWSilPhenom];
    This->sMin = d[This->UWSilPhenom];
  } else if (!viterbiStep(This, d)) {
    // The failed frame is not counted, so the error control reports the last one completed.
    --This->FrameCounter;
    searchFailed(This);
    return;
  }
  This->MakeActiveDist(This);
  uwCheckTimeOut(pBlock, This->FrameCounter, This->TimeOut, IdleDpGenUwProcess, DPGENUW_TSDETECTED,
                 "DPGENUW_TSDETECTED");
}

u8 ControlDpGenUw(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM /*CParam2*/) {
  _DPGENUW* This = self(pBlock);
  switch (ControlID) {
    case DPGENUW_START:
      // Without a phoneme inventory there is no search to run.
      if (This->pDynProg == nullptr) return FALSE;
      // Old requests are cleared before the first one is queued, so the search starts with a
      // single request and each later frame adds the next.
      InitViterbi(This);
      emptyActDistQueue(This);
      This->MakeActiveDist(This);
      pBlock->Process = DpGenUwProcess;
      return TRUE;
    case DPGENUW_STOP:
      emptyActDistQueue(This);
      pBlock->Process = IdleDpGenUwProcess;
      // Without a search there is no path to follow, so no result is sent.
      if (This->pDynProg == nullptr) return FALSE;
      This->SendResult(This);
      return TRUE;
    case DPGENUW_IDLE: pBlock->Process = IdleDpGenUwProcess; return TRUE;
    case DPGENUW_NOP: return TRUE;
    case DPGENUW_INITUSERWORDS:
      return initUserWords(This, reinterpret_cast<const _INITUSERWORDDATA*>(CParam1)) ? TRUE : FALSE;
    case DPGENUW_SET_PARAM: {
      const u32* rec = reinterpret_cast<const u32*>(CParam1);
      if (rec == nullptr) return FALSE;
      // Slots 2 and 3 of the record hold the word and phoneme penalties, in the same places for
      // setting and getting.
      This->PhenTransPenal = static_cast<s16>(rec[3]);
      This->WordTransPenal = static_cast<s16>(rec[2]);
      return TRUE;
    }
    case DPGENUW_GET_PARAM: {
      u32* rec = reinterpret_cast<u32*>(CParam1);
      if (rec == nullptr) return FALSE;
      rec[3] = static_cast<u32>(static_cast<s32>(This->PhenTransPenal));
      rec[2] = static_cast<u32>(static_cast<s32>(This->WordTransPenal));
      return TRUE;
    }
    case DPGENUW_CHANGELANGUAGE: {
      const _LANGUAGE* L = reinterpret_cast<const _LANGUAGE*>(CParam1);
      if (L == nullptr) return FALSE;
      This->NbrErgodicPhenoms = static_cast<u16>(L->langGetNbrErgodicPhenomes(L));
      This->pErgodicPhenoms = L->langGetpErgodicPhenomes(L);
      This->OffsetPhenToStat = static_cast<s16>(-This->NbrErgodicPhenoms);
      // MakeAllDist sends this count with each request, so the language must be set before a
      // start.
      This->NbrPhenoms = L->langGetNbrPhenome(L);
      This->NbrPhenInUW = L->langGetNbrPhenUserWordTraining(L);
      if (This->ActDistQueue->pQ) This->ActDistQueue->Size = This->ActDistQueue->pQ->Size;
      return TRUE;
    }
    case CTRL_DESTRUCT:
      // Must come before the block itself is destroyed, because the heap is reached through it.
      freeSearch(This);
      tosBaseBlockDestruct(pBlock);
      return TRUE;
    default: return FALSE;
  }
}
