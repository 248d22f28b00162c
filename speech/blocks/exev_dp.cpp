// Extra-event search.
#include "speech/blocks/exev_dp.h"

#include "speech/heapspi/heapspi.h"

namespace {

_EXEVDP* self(_BLOCK* b) { return reinterpret_cast<_EXEVDP*>(b); }

void IdleExtraEventDP(_BLOCK*, void*[], int) {}

// Callers widen to 64 bits before adding, so a sum past the s32 range is capped here instead of
// wrapping. Only the upper end is capped.
s32 saturate(s64 v) { return v > EXEV_UNREACHABLE ? EXEV_UNREACHABLE : static_cast<s32>(v); }

void freeScores(_EXEVDP* This) {
  if (This->pDynProg) heap_Free(This->BaseBlock.Object.pTos->hHeap, This->pDynProg);
  This->pDynProg = nullptr;
}

// The dictionary and the begin table are borrowed from ctx, not copied, so they must live as long
// as the block uses them. The old scores must have been freed before the call, because pDynProg is
// simply overwritten.
void InitDynprogContext(_EXEVDP* This, const _DYNPROG_EXEV_CTXINFO* ctx) {
  This->NbrOfPronunciations_RejectionWord = ctx->NbrOfPronunciations_RejectionWord;
  This->Rejection_NBS_penalty = ctx->Rejection_NBS_penalty;
  This->Rejection_NBS_path_penalty = ctx->Rejection_NBS_path_penalty;
  This->NbrPhenomes = ctx->uNrStatesInDict;
  This->pStateInDict = ctx->pStateInDict;
  This->pBeginOfPronunciationsInDict = ctx->pBeginOfPronunciationsInDict;
  // The cache pointer is fetched only here. The distance functions therefore have to be set before
  // the context, or ready() stays false.
  This->pCachedDistances_DISTBLK =
      This->GetpCachedDistances_DISTBLK ? This->GetpCachedDistances_DISTBLK(This->pDistCalc) : nullptr;
  const u64 bytes = static_cast<u64>(This->NbrPhenomes) * sizeof(_EXEVACTIVEDPSTATE);
  // The product is formed in 64 bits so that a huge state count is refused rather than wrapped to
  // a small allocation. An empty network also ends up without scores.
  if (bytes > 0 && bytes <= 0xFFFFFFFFu)
    This->pDynProg =
        static_cast<_EXEVACTIVEDPSTATE*>(heap_Alloc(This->BaseBlock.Object.pTos->hHeap, static_cast<u32>(bytes)));
  if (This->pDynProg == nullptr) _tosErrorLog(&This->BaseBlock.Object, ERR_MEM_ALLOC, "ERR_MEM_ALLOC");
}

void InitViterbi(_EXEVDP* This) {
  This->BestScore = 0;
  This->AccumulatedScoreOffset = 0;
  for (u32 i = 0; i < This->NbrPhenomes; ++i) {
    // Only the opening silence can start a path. The other states stay unreachable until a
    // transition lowers them.
    This->pDynProg[i].Score = i == 0 ? This->Rejection_NBS_path_penalty : EXEV_UNREACHABLE;
    This->pDynProg[i].StateIndex = This->pStateInDict[i].StateIndex;
  }
}

// One frame; every transition reads the scores of the previous frame.
void DynProgExtraEventsProcess(_EXEVDP* This) {
  _EXEVACTIVEDPSTATE* dp = This->pDynProg;
  const u32 last = This->NbrPhenomes - 1;
  const u16* begin = This->pBeginOfPronunciationsInDict;
  const s32 prevTS = dp[last].Score;
  const s32 entry = saturate(static_cast<s64>(dp[0].Score) + This->Rejection_NBS_penalty);
  s32 ts = prevTS;
  for (u32 p = 1; p <= This->NbrOfPronunciations_RejectionWord; ++p) {
    const u32 b = begin[p], e = begin[p + 1];
    if (b >= e) continue;  // a pronunciation without states
    // Read before the inner loop overwrites it, so that the step into the closing silence also
    // uses the previous frame's score.
    const s32 endOld = dp[e - 1].Score;
    // pred carries the left neighbour's old score, which allows the update in place. With entry 7
    // and old scores 10 and 4, the first state becomes 7, while the second compares 4 with the old
    // 10 and stays 4.
    s32 pred = entry;
    for (u32 s = b; s < e; ++s) {
      const s32 old = dp[s].Score;
      if (pred < old) dp[s].Score = pred;
      pred = old;
    }
    if (endOld < ts) ts = endOld;
  }
  dp[last].Score = ts;
  if (prevTS < dp[0].Score) dp[0].Score = ts;
  s16* cache = This->pCachedDistances_DISTBLK;
  for (u32 i = 0; i <= last; ++i) {
    // d refers to the cache slot itself, so a distance computed here is stored and states sharing
    // the phenom reuse it.
    s16& d = cache[dp[i].StateIndex];
    if (d == DISTFUNCS_NOT_COMPUTED) d = This->CalculateDistance(This->pDistCalc, dp[i].StateIndex);
    // The unreachable mark stays a mark whatever the sign of the distance.
    if (dp[i].Score != EXEV_UNREACHABLE) dp[i].Score = saturate(static_cast<s64>(dp[i].Score) + d);
  }
  // Only the two silence states count as ends of a path; a path still inside a pronunciation does
  // not show in the result.
  This->BestScore = dp[0].Score < dp[last].Score ? dp[0].Score : dp[last].Score;
}

// A network and the distance interface to run on.
bool ready(const _EXEVDP* This) {
  return This->pDynProg && This->pCachedDistances_DISTBLK && This->CalculateDistance && This->GetDistanceOffset;
}

}  // namespace

_BLOCK* ConstructExtraEventDp(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 1, 0, ProcessExtraEventDP, InitExtraEventDP, ControlExtraEventDP,
                               sizeof(_EXEVDP));
}

u8 InitExtraEventDP(_BLOCK* pBlock) {
  _EXEVDP* This = self(pBlock);
  This->LabelInQueue = &pBlock->InputQueues[0];
  // The record acts only as a clock: Process tests that one came and never reads its contents.
  This->LabelInQueue->Size = static_cast<u16>(_tosGetProfileU32(&pBlock->Object, 15, "DYNPROG_MAX_NBRCODEBOOKS", 4));
  return 0;
}

void ProcessExtraEventDP(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _EXEVDP* This = self(pBlock);
  if (pInputs[0] == nullptr || !ready(This)) return;
  // The offset is the same for every state and cannot change a comparison, so it is summed apart
  // and added when the score is fetched.
  This->AccumulatedScoreOffset += This->GetDistanceOffset(This->pDistCalc);
  DynProgExtraEventsProcess(This);
}

u8 ControlExtraEventDP(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM /*CParam2*/) {
  _EXEVDP* This = self(pBlock);
  switch (ControlID) {
    case EXTRAEVENTDP_GET_EXTRAEVENTSCORE:
      if (u32* p = reinterpret_cast<u32*>(CParam1))
        *p = static_cast<u32>(This->BestScore + This->AccumulatedScoreOffset);
      return TRUE;
    case EXTRAEVENTDP_START:
      // Without a network there is nothing to arm: the start is refused and Process stays idle.
      if (!ready(This)) {
        pBlock->Process = IdleExtraEventDP;
        return FALSE;
      }
      InitViterbi(This);
      pBlock->Process = ProcessExtraEventDP;
      return TRUE;
    // Neither control touches the scores, so the result can still be fetched after a stop.
    case EXTRAEVENTDP_STOP:
    case EXTRAEVENTDP_CHANGELANGUAGE: return TRUE;
    case EXTRAEVENTDP_SET_DISTCALCFUNCS: {
      const auto* f = reinterpret_cast<const _DISTCALCFUNCS*>(CParam1);
      if (f == nullptr) return FALSE;
      This->pDistCalc = f->pThis;
      This->CalculateDistance = f->CalculateDistance;
      This->GetpCachedDistances_DISTBLK = f->GetpCachedDistances;
      This->GetDistanceOffset = f->GetDistanceOffset;
      return TRUE;
    }
    case EXTRAEVENTDP_SETCTX: {
      const auto* ctx = reinterpret_cast<const _DYNPROG_EXEV_CTXINFO*>(CParam1);
      // The old network goes first, so a null context leaves the block without one and the next
      // start is refused. A failed allocation still returns TRUE here and shows up at the start in
      // the same way.
      freeScores(This);
      if (ctx == nullptr) return FALSE;
      InitDynprogContext(This, ctx);
      // Frames that reach the block before the next start find defined scores.
      if (This->pDynProg) InitViterbi(This);
      return TRUE;
    }
    case CTRL_DESTRUCT:
      freeScores(This);
      tosBaseBlockDestruct(pBlock);
      return TRUE;
    default: return FALSE;
  }
}
