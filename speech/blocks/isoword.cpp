// Isolated-word tree search.
#include "speech/blocks/isoword.h"

#include <cstdlib>
#include <cstring>

#include "speech/dbgspi/dbgspi.h"
#include "speech/heapspi/heapspi.h"

// Runs a frame-synchronous Viterbi search over a tree of speech units. Active nodes hold tokens
// with one score per state, lower being better, and the ring in Wheel lists them in order, last
// frame's set followed by the one being built. IsoWordTokenDpProcess drives a frame: it clears the
// distance cache, lets FrameDPacoust advance and prune the tokens, then extends the garbage sums
// and checks for the end of the word. ControlIsoWordTokenDp sets language, distance functions and
// context, which must arrive in that order, and on DYNPROG_STOP collects the best leaves and
// resets the search.
static const char* const s_tagSubMod = "IsoWordTokenDP";

namespace {

constexpr u32 kWheelFirst = 256;
constexpr u32 kWheelStep = 200;
constexpr u32 kBestListFirst = 300;
constexpr u32 kGarbageStep = 150;
// Bin width in score units, for the pruning histogram and for rounding the beam.
constexpr s32 kBinWidth = 32;
constexpr u32 kSubBins = 100;
constexpr u32 kMaxBins = 10000;
// A beam wider than the out-of-beam mark would let marked states count as live.
constexpr u32 kMaxBeamBins = (static_cast<u32>(ISOWORD_OUT) + 1) / kBinWidth;
constexpr s32 kLowestThreshold = -33792;
// A token keeps its state indices in u8 fields, so 255 states give a last index of 254.
constexpr u32 kMaxTokenStates = 255;

// The cast relies on BaseBlock being the first member, and on the block having been constructed
// with the size of _ISOWORDTOKENDP.
_ISOWORDTOKENDP* self(_BLOCK* b) { return reinterpret_cast<_ISOWORDTOKENDP*>(b); }
void* heapOf(_ISOWORDTOKENDP* This) { return This->BaseBlock.Object.pTos->hHeap; }
_FASTALLO_INST* smallBlocks(_ISOWORDTOKENDP* This) { return &This->BaseBlock.Object.pTos->FastAllocHeap; }

void IdleIsoWordTokenDp(_BLOCK*, void*[], int) {}

// The phenoms of a node's unit; *pN gets their count (0 when the unit is unknown).
const u16* unitPhenoms(const _ISOWORDTOKENDP* This, u16 PhoID, u32* pN) {
  // The table starts with u32 offsets counted in u16 units from its own start, and each entry has
  // two u16 values ahead of its phenoms. With su[5] = 100 and su[6] = 105, unit 5 has 3 phenoms,
  // at u16 positions 102 to 104.
  if (PhoID < This->LngNbrSpeechUnits) {
    const u32* su = This->pLngSpeechUnitLex;
    *pN = su[PhoID + 1] - su[PhoID] - 2;
    return reinterpret_cast<const u16*>(su) + su[PhoID] + 2;
  }
  // The id equal to LngNbrSpeechUnits belongs to neither range; pseudo units start one above it,
  // so with 50 language units id 51 is pseudo unit 0.
  if (This->pFirstPhenomOfUwSu == nullptr || PhoID == This->LngNbrSpeechUnits) {
    *pN = 0;
    return nullptr;
  }
  const u32 k = static_cast<u32>(PhoID) - This->LngNbrSpeechUnits - 1;
  *pN = This->pFirstPhenomOfUwSu[k + 1] - This->pFirstPhenomOfUwSu[k];
  return This->pUserWordLngSuLex + This->pFirstPhenomOfUwSu[k];
}

// Calculates a phenom's distance on first use in a frame and keeps it in the cache, so states
// sharing a phenom reuse the value. This holds only because IsoWordTokenDpProcess clears the cache
// before every search step.
s32 distance(_ISOWORDTOKENDP* This, u32 phenom) {
  s16* cache = This->pCachedDistances_DISTBLK;
  if (cache[phenom] == DISTFUNCS_NOT_COMPUTED) cache[phenom] = This->CalculateDistance(This->pDistCalc, phenom);
  return cache[phenom];
}

// Hangs a fresh token on the node with all states out of the beam; the caller must set state 0 and
// put the node in the ring. On failed allocation it returns null and the node stays inactive.
_ISOWORD_TOKEN* newToken(_ISOWORDTOKENDP* This, _ISOWORD_NODE* N, u32 states) {
  auto* t = static_cast<_ISOWORD_TOKEN*>(fastallo_Get(smallBlocks(This), isowordTokenWords(states)));
  if (t == nullptr) return nullptr;
  t->u8LastState = static_cast<u8>(states - 1);
  t->u8LastActState = 0;
  s16* sc = isowordScores(t);
  for (u32 s = 0; s < states; ++s) sc[s] = ISOWORD_OUT;
  N->pToken = t;
  return t;
}

// The block size is worked out again from u8LastState, so that field must keep the value newToken
// gave it. A node without a token is accepted, which lets failure paths call this for a node
// already released.
void releaseToken(_ISOWORDTOKENDP* This, _ISOWORD_NODE* N) {
  if (N->pToken == nullptr) return;
  fastallo_Put(smallBlocks(This), N->pToken, isowordTokenWords(static_cast<u32>(N->pToken->u8LastState) + 1));
  N->pToken = nullptr;
}

u32 slotOf(const _WHEEL* w, _ISOWORD_NODE** p) { return static_cast<u32>(p - w->pHead); }

// Releases the tokens of the previous frame's set, which becomes empty.
void FreeUsedTokens(_ISOWORDTOKENDP* This) {
  _WHEEL* w = &This->Wheel;
  if (w->pHead == nullptr) return;
  u32 i = slotOf(w, w->pFirstFrom);
  for (u32 k = 0; k < w->NbrFrom; ++k, i = (i + 1) % w->WheelSize) releaseToken(This, w->pHead[i]);
  w->NbrFrom = 0;
  w->pFirstTo = w->pFirstFrom;
}

// Replaces the result array only once the new one is allocated, so a failure keeps the old array
// and MaxNBest. A count of 0 still allocates one record, as GetNBest takes a null array as nothing
// to search. The product is formed in 64 bits so that a large count is refused rather than
// wrapped.
bool SetMaxNBest(_ISOWORDTOKENDP* This, u32 n) {
  const u64 bytes = static_cast<u64>(n ? n : 1) * sizeof(_WORDRESULT);
  void* a = bytes <= 0xFFFFFFFFu ? heap_Alloc(heapOf(This), static_cast<u32>(bytes)) : nullptr;
  if (a == nullptr) return false;
  if (This->Result.pResult) heap_Free(heapOf(This), This->Result.pResult);
  This->Result.pResult = a;
  This->MaxNBest = n;
  return true;
}

// Puts the search back at the root with a single token whose first state costs nothing. Without a
// tree or ring it still succeeds, so a stop before any context can be answered; only a failed
// token allocation returns false.
bool InitNewUtterance(_ISOWORDTOKENDP* This) {
  FreeUsedTokens(This);
  // The counter is raised at the start of each frame, so this value wraps to 0 in the first one.
  This->FrameCounter = 0xFFFFFFFFu;
  This->BestScore = 0;
  This->s32AccumulatedScore = 0;
  This->uNrFrSinceLastSpeech = 0;
  This->pBestNode = This->pNodeHead;
  This->BPthr = This->BeamW;
  This->s32MaxNrActPho = This->s32Accuracy;
  _WHEEL* w = &This->Wheel;
  if (This->pNodeHead == nullptr || w->pHead == nullptr) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, This, "Not a valid syntax loaded on iswordtokendpblock");
    return true;
  }
  u32 states = 0;
  unitPhenoms(This, This->pNodeHead->PhoID, &states);
  _ISOWORD_TOKEN* t = newToken(This, This->pNodeHead, states);
  if (t == nullptr) return false;
  isowordScores(t)[0] = 0;
  w->pFirstFrom = w->pHead;
  w->pHead[0] = This->pNodeHead;
  w->pFirstTo = w->pHead + 1;
  w->NbrFrom = 1;
  return true;
}

// The ring has no free slot: 200 more, the order from the read position round to the write
// position kept, the free slots at the write position.
bool ExtendNodeWheel(_ISOWORDTOKENDP* This, u32* pRead, u32* pWrite, u32* pToStart, u32 unread) {
  // The first call, from the context set-up, has no ring and passes null positions. Later calls
  // come from a full ring, where the unread slots run straight into the created ones. With 256
  // slots, 56 unread and 200 created, the copy puts the unread at 0 to 55 and the created at 56 to
  // 255, and writing goes on at 256 of 456.
  _WHEEL* w = &This->Wheel;
  const u32 oldSize = w->WheelSize;
  const u32 size = w->pHead ? oldSize + kWheelStep : kWheelFirst;
  auto* a = static_cast<_ISOWORD_NODE**>(heap_Alloc(heapOf(This), size * static_cast<u32>(sizeof(_ISOWORD_NODE*))));
  if (a == nullptr) return false;
  if (w->pHead) {
    for (u32 i = 0; i < oldSize; ++i) a[i] = w->pHead[(*pRead + i) % oldSize];
    heap_Free(heapOf(This), w->pHead);
    *pToStart = unread;
    *pRead = 0;
    *pWrite = oldSize;
  }
  w->pHead = a;
  w->WheelSize = size;
  w->pTail = a + size - 1;
  if (pRead == nullptr) w->pFirstFrom = w->pFirstTo = a;
  return true;
}

// Drops everything that belongs to a context, and may be called again on an empty block. Releasing
// tokens writes to the tree nodes, so the old tree must still exist when this runs; the tree
// itself is not freed here.
void FreeIsoWordTokenDp(_ISOWORDTOKENDP* This) {
  void* h = heapOf(This);
  // A context set-up that failed part-way leaves the histogram without a wheel.
  if (This->Wheel.pHead) {
    FreeUsedTokens(This);
    heap_Free(h, This->Wheel.pHead);
    This->Wheel = {};
  }
  if (This->Histogram.pHead) heap_Free(h, This->Histogram.pHead);
  This->Histogram = {};
  if (This->BestPhoScore.pHead) heap_Free(h, This->BestPhoScore.pHead);
  This->BestPhoScore = {};
  if (This->Result.pSingleWordGarbage) heap_Free(h, This->Result.pSingleWordGarbage);
  if (This->Result.pSentenceGarbage) heap_Free(h, This->Result.pSentenceGarbage);
  This->Result.pSingleWordGarbage = This->Result.pSentenceGarbage = nullptr;
  This->Result.GarbageSize = 0;
  if (This->Result.pResult) heap_Free(h, This->Result.pResult);
  This->Result.pResult = nullptr;
  This->pNodeHead = nullptr;
  This->pBestNode = nullptr;
}

// One frame's token passing and its pruning, over ring slot indices.
struct Frame {
  _ISOWORDTOKENDP* This;
  u32 read, write, toStart;  // next slot to read, next slot to write, first slot of this frame
  u32 unread, created;
  s32 best;
  _WHEEL& w() { return This->Wheel; }
  _ISOWORD_NODE*& slot(u32 i) { return This->Wheel.pHead[i % This->Wheel.WheelSize]; }

  // The node is stored and counted before the ring may have to grow, so even when growing fails it
  // belongs to the created set. Callers therefore mark a node as appended before calling this.
  bool append(_ISOWORD_NODE* N) {
    slot(write) = N;
    write = (write + 1) % w().WheelSize;
    created++;
    if (unread + created < w().WheelSize) return true;
    return ExtendNodeWheel(This, &read, &write, &toStart, unread);
  }
  void follow(s32 v, _ISOWORD_NODE* N) {
    if (v < best) {
      best = v;
      This->pBestNode = N;
    }
  }
  bool RePruneToPho(s32 predicted);
  bool node(_ISOWORD_NODE* N, u32 treated, u32 totFrom, s32* pTestNr, bool* pAppended);
  bool checkPoint(u32 treated, u32 totFrom, s32* pTestNr);
};

// States above u8LastActState are inactive and are not looked at.
s16 bestStateScore(_ISOWORD_TOKEN* t) {
  const s16* sc = isowordScores(t);
  s16 m = sc[0];
  for (u32 s = 1; s <= t->u8LastActState; ++s)
    if (sc[s] < m) m = sc[s];
  return m;
}

// Lowers BPthr so that about 95% of the allowed number of nodes would be left at the end of the
// frame, and drops the created nodes that miss it. It finds the threshold from a histogram of each
// node's best score, refined inside one bin where needed. False means an allocation failed.
bool Frame::RePruneToPho(s32 predicted) {
  _ISOWORDTOKENDP* T = This;
  void* h = heapOf(T);
  const s32 maxAct = T->s32MaxNrActPho;
  // The frame's target is scaled to the share created so far: with 3000 allowed, 1000 created and
  // 4000 predicted it is 712.
  s32 target = static_cast<s32>(0.95 * static_cast<double>(maxAct) * static_cast<double>(created) /
                                static_cast<double>(predicted));
  bool reduced = false;
  // One pass aims to keep at least half of the created nodes. With 10000 predicted in the same
  // example the target would be 285, so 500 is used.
  if (target < 0.5 * static_cast<double>(created)) {
    target = static_cast<s32>(0.5 * static_cast<double>(created));
    if (target < 1) target = 1;
    reduced = true;
  }
  const u32 lastBin = static_cast<u32>((static_cast<s32>(T->BPthr) - best) / kBinWidth);
  if (T->Histogram.NrBins < lastBin + 1) {
    u32* a = static_cast<u32*>(heap_Alloc(h, (lastBin + 1) * static_cast<u32>(sizeof(u32))));
    if (a == nullptr) return false;
    if (T->Histogram.pHead) heap_Free(h, T->Histogram.pHead);
    T->Histogram.pHead = a;
    T->Histogram.NrBins = lastBin + 1;
  }
  u32* hist = T->Histogram.pHead;
  std::memset(hist, 0, (lastBin + 1) * sizeof(u32));
  if (T->BestPhoScore.Size < created) {
    // Scores of the first NrUpdated nodes are carried over from the previous pruning in this
    // frame, so the list is grown with its contents; the histogram is refilled each time and needs
    // no copy.
    void* a = heap_Realloc(h, T->BestPhoScore.pHead, created * static_cast<u32>(sizeof(s16)));
    if (a == nullptr) return false;
    T->BestPhoScore.pHead = static_cast<s16*>(a);
    T->BestPhoScore.Size = created;
  }
  s16* list = T->BestPhoScore.pHead;
  auto binOf = [&](s32 s) {
    const s32 b = (s - best) / kBinWidth;
    return b < 0 ? 0u : static_cast<u32>(b) > lastBin ? lastBin : static_cast<u32>(b);
  };
  for (u32 i = 0; i < created; ++i) {
    if (static_cast<s32>(i) >= T->BestPhoScore.NrUpdated) list[i] = bestStateScore(slot(toStart + i)->pToken);
    hist[binOf(list[i])]++;
  }
  u32 i = 0;
  s32 accum = 0, prevAccum = 0;
  // Ends with i one past the bin in which the running count reaches the target, and prevAccum
  // holding the count before that bin.
  while (i <= lastBin && accum < target) {
    prevAccum = accum;
    accum += static_cast<s32>(hist[i++]);
  }
  double offset = 0.0, width = kBinWidth;
  // A bin holding more than a fifth of the target is too coarse to place the threshold in.
  if (i > 0 && static_cast<double>(hist[i - 1]) > 0.2 * target) {
    // Split the last bin into 100 sub-bins and accumulate again from before it.
    u32 sub[kSubBins] = {};
    const s32 lo = static_cast<s32>(i - 1) * kBinWidth;
    for (u32 k = 0; k < created; ++k) {
      const s32 d = list[k] - best;
      // The 32 score values of the bin are spread over 100 sub-bins of width 0.32; a score 10
      // above the bin's start goes to sub-bin 1000 / 32 = 31.
      if (d >= lo && d < lo + kBinWidth) sub[static_cast<u32>((d - lo) * static_cast<s32>(kSubBins)) / kBinWidth]++;
    }
    offset = lo;
    width = 0.32;
    accum = prevAccum;
    i = 0;
    while (i < kSubBins && accum < target) {
      prevAccum = accum;
      accum += static_cast<s32>(sub[i++]);
    }
  }
  // Interpolates inside the last bin by the overshoot. With target 700, counts 650 before and 750
  // after the third bin, frac is 0.5 and the threshold lies 32 * 2.5 = 80 above the best score.
  const double frac =
      accum > prevAccum ? static_cast<double>(accum - target) / static_cast<double>(accum - prevAccum) : 0.0;
  s32 thr = best + static_cast<s32>(offset + width * (static_cast<double>(i) - frac));
  // Nodes at or above the threshold are dropped, so it has to stay above the best score or the
  // best node would go too.
  const s32 floor = best > kLowestThreshold ? best : kLowestThreshold;
  if (thr <= floor) thr = best + 1 > kLowestThreshold ? best + 1 : kLowestThreshold;
  if (thr > T->BeamW) thr = T->BeamW;
  T->BPthr = static_cast<s16>(thr);
  // Drop the created nodes at or above the threshold; the survivors close up in order.
  u32 kept = 0;
  // Scores move along with their nodes so that list[k] still describes created slot k. Keeping the
  // order matters beyond that: node() relies on followers standing ahead of their parents in the
  // ring.
  for (u32 k = 0; k < created; ++k) {
    _ISOWORD_NODE* N = slot(toStart + k);
    if (list[k] >= T->BPthr) {
      releaseToken(T, N);
      continue;
    }
    slot(toStart + kept) = N;
    list[kept++] = list[k];
  }
  created = kept;
  // Writing resumes right behind the survivors, so the slots of dropped nodes are used again.
  write = (toStart + kept) % w().WheelSize;
  T->BestPhoScore.NrUpdated =
      (!reduced && static_cast<double>(created) <= target / 0.95) ? 0 : static_cast<s32>(created);
  return true;
}

// Extrapolates the number of created nodes to the whole frame and prunes if it reaches the limit.
// With 300 created after 100 of 1500 nodes, 4500 are predicted, which is over a limit of 3000. The
// caller counts the node before treating it, so treated is at least 1.
bool Frame::checkPoint(u32 treated, u32 totFrom, s32* pTestNr) {
  if (static_cast<s32>(created) < *pTestNr) return true;
  const s32 maxAct = This->s32MaxNrActPho;
  const s64 predicted = static_cast<s64>(created) * totFrom / treated;
  if (predicted >= maxAct && !RePruneToPho(predicted > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(predicted)))
    return false;
  // The next check waits for some 200 more nodes, but no later than the limit itself; from there
  // on every call checks.
  s32 next = static_cast<s32>(created) + 200 > 300 ? static_cast<s32>(created) + 200 : 300;
  *pTestNr = next < maxAct ? next : maxAct;
  return true;
}

// Advances one node of the previous frame.
bool Frame::node(_ISOWORD_NODE* N, u32 treated, u32 totFrom, s32* pTestNr, bool* pAppended) {
  _ISOWORD_TOKEN* T = N->pToken;
  s16* sc = isowordScores(T);
  const u32 A = T->u8LastActState;
  u32 nStates = 0;
  const u16* ph = unitPhenoms(This, N->PhoID, &nStates);
  bool& appended = *pAppended;
  if (A == T->u8LastState) {
    // Followers are entered before this node is appended, so they stand ahead of it in the ring
    // and are treated first in the next frame. An active follower has therefore already been
    // advanced when its first state is compared here. A leaf has NrFol 0, so its word id is not
    // read as a pointer.
    for (u32 f = 0; f < N->NrFol; ++f) {
      _ISOWORD_NODE* F = &N->u.pFol[f];
      u32 fStates = 0;
      const u16* fph = unitPhenoms(This, F->PhoID, &fStates);
      const s32 e = distance(This, fph[0]) + sc[A];
      if (e >= This->BPthr) continue;
      if (F->pToken) {
        s16* fs = isowordScores(F->pToken);
        // The follower is already in the created set, so only a better entry score is taken and
        // nothing is appended.
        if (e < fs[0]) {
          fs[0] = static_cast<s16>(e);
          follow(e, F);
        }
        continue;
      }
      _ISOWORD_TOKEN* t = newToken(This, F, fStates);
      if (t == nullptr) return false;
      isowordScores(t)[0] = static_cast<s16>(e);
      if (!append(F)) return false;
      follow(e, F);
      // Pruning can run here because this node is not yet among the created ones; its token, still
      // being read, cannot be released.
      if (!checkPoint(treated, totFrom, pTestNr)) return false;
    }
  } else {
    // The step into the next state uses sc[A] before the loop below overwrites it.
    const s32 e = sc[A] + distance(This, ph[A + 1]);
    if (e < This->BPthr) {
      T->u8LastActState = static_cast<u8>(A + 1);
      sc[A + 1] = static_cast<s16>(e);
      appended = true;
      if (!append(N)) return false;
      follow(e, N);
    }
  }
  for (u32 s = A; s >= 1; --s) {
    // The cheaper of staying and coming from the state below: with scores 40 and 25 for states 0
    // and 1 and a distance of 10, state 1 becomes 35.
    const s32 v = distance(This, ph[s]) + (sc[s - 1] < sc[s] ? sc[s - 1] : sc[s]);
    if (v < This->BPthr) {
      sc[s] = static_cast<s16>(v);
      follow(v, N);
      if (!appended) {
        // Going downwards, the first survivor is the new highest active state; those above it have
        // just left the beam.
        T->u8LastActState = static_cast<u8>(s);
        appended = true;
        if (!append(N)) return false;
      }
    } else {
      sc[s] = ISOWORD_OUT;
    }
  }
  const s32 v = sc[0] + distance(This, ph[0]);
  if (v < This->BPthr) {
    sc[0] = static_cast<s16>(v);
    follow(v, N);
    if (!appended) {
      T->u8LastActState = 0;
      appended = true;
      if (!append(N)) return false;
    }
  } else if (!appended) {
    // No state survived and the node was not appended, so nothing in the ring would release the
    // token later.
    releaseToken(This, N);
  } else {
    sc[0] = ISOWORD_OUT;
  }
  return checkPoint(treated, totFrom, pTestNr);
}

bool FrameDPacoust(_ISOWORDTOKENDP* This) {
  _WHEEL& w = This->Wheel;
  // The threshold left by the last frame's pruning is relaxed by 100 per frame, up to the full
  // beam: 1500 becomes 1600 when BeamW is 5023.
  const s32 widened = static_cast<s32>(This->BPthr) + 100;
  This->BPthr = static_cast<s16>(widened < This->BeamW ? widened : This->BeamW);
  This->BestPhoScore.NrUpdated = 0;
  Frame f{This, slotOf(&w, w.pFirstFrom), slotOf(&w, w.pFirstTo), slotOf(&w, w.pFirstTo), w.NbrFrom, 0, ISOWORD_OUT};
  const u32 totFrom = w.NbrFrom;
  s32 testNr = This->s32MaxNrActPho < 300 ? This->s32MaxNrActPho : 300;
  u32 treated = 0;
  bool ok = true;
  while (f.unread > 0) {
    _ISOWORD_NODE* N = f.slot(f.read);
    f.read = (f.read + 1) % w.WheelSize;
    f.unread--;
    bool appended = false;
    if (!f.node(N, ++treated, totFrom, &testNr, &appended)) {
      // The frame fails: the nodes not carried into it leave the search.
      if (!appended) releaseToken(This, N);
      ok = false;
      break;
    }
  }
  // Does nothing after a complete frame. After a failure it releases the nodes not yet read, so
  // that every remaining token belongs to the set handed on below.
  for (; f.unread > 0; f.unread--, f.read = (f.read + 1) % w.WheelSize) releaseToken(This, f.slot(f.read));
  // The pointers are rebuilt from the indices, since the ring may have been replaced during the
  // frame.
  w.pFirstFrom = w.pHead + f.toStart % w.WheelSize;
  w.pFirstTo = w.pHead + f.write;
  w.NbrFrom = f.created;
  This->BestScore = static_cast<s16>(f.best);
  return ok;
}

// Adds room for 150 frames to both running sums. Entry 0 is a zero base and frame f writes entry f
// + 1, hence one element more than GarbageSize; the first call gives 151 elements for frames 0 to
// 149. Both new arrays must exist before the old ones are released, so a failure changes nothing.
bool ExpandGarbageArrays(_ISOWORDTOKENDP* This) {
  void* h = heapOf(This);
  _DYNPROG_RESULT& r = This->Result;
  const u32 n = r.GarbageSize + kGarbageStep + 1;
  u32* a = static_cast<u32*>(heap_Alloc(h, n * static_cast<u32>(sizeof(u32))));
  u32* b = a ? static_cast<u32*>(heap_Alloc(h, n * static_cast<u32>(sizeof(u32)))) : nullptr;
  if (b == nullptr) {
    if (a) heap_Free(h, a);
    return false;
  }
  if (r.pSingleWordGarbage == nullptr) {
    a[0] = b[0] = 0;
  } else {
    std::memcpy(a, r.pSingleWordGarbage, (r.GarbageSize + 1) * sizeof(u32));
    std::memcpy(b, r.pSentenceGarbage, (r.GarbageSize + 1) * sizeof(u32));
    heap_Free(h, r.pSingleWordGarbage);
    heap_Free(h, r.pSentenceGarbage);
  }
  r.pSingleWordGarbage = a;
  r.pSentenceGarbage = b;
  r.GarbageSize += kGarbageStep;
  return true;
}

int ScoreCompare(const void* a, const void* b) {
  const s32 x = static_cast<const _WORDRESULT*>(a)->Score, y = static_cast<const _WORDRESULT*>(b)->Score;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Collects the n lowest-scoring leaves whose last state is active and sorts them, best first. The
// result array has room for MaxNBest records, so n must not exceed that. Once full, only the worst
// entry is replaced: with n = 2 and scores 70 and 50, a 60 takes the place of the 70.
u32 GetNBest(_ISOWORDTOKENDP* This, u32 n) {
  _WHEEL& w = This->Wheel;
  auto* res = static_cast<_WORDRESULT*>(This->Result.pResult);
  if (w.pHead == nullptr || res == nullptr) return 0;
  u32 count = 0, worst = 0;
  u32 i = slotOf(&w, w.pFirstFrom);
  for (u32 k = 0; k < w.NbrFrom; ++k, i = (i + 1) % w.WheelSize) {
    _ISOWORD_NODE* N = w.pHead[i];
    _ISOWORD_TOKEN* T = N->pToken;
    if (N->NrFol != 0 || N == This->pNodeHead || T->u8LastActState != T->u8LastState) continue;
    // Token scores are relative to the offsets of earlier frames; adding the accumulated offsets
    // gives the score of the whole utterance.
    const _WORDRESULT r{N->u.WordID, isowordScores(T)[T->u8LastState] + This->s32AccumulatedScore};
    if (count < n) {
      res[count++] = r;
      if (count == n)
        for (u32 j = 0; j < n; ++j)
          if (res[j].Score > res[worst].Score) worst = j;
      continue;
    }
    if (n == 0 || r.Score >= res[worst].Score) continue;
    res[worst] = r;
    worst = 0;
    for (u32 j = 1; j < n; ++j)
      if (res[j].Score > res[worst].Score) worst = j;
  }
  std::qsort(res, count, sizeof(_WORDRESULT), ScoreCompare);
  if (count)
    DBG_TRACEARG(DBG_LEVEL_DETAIL, This, "The Best word is : %u, with score %d\n", static_cast<unsigned>(res[0].WordID),
                 static_cast<int>(res[0].Score));
  else
    DBG_TRACEARG(DBG_LEVEL_DETAIL, This, "Not a single word hypo reached the end: 0 words recognized\n");
  return count;
}

// Counts the nodes in the top n levels, the given node being the first. A root with 3 followers
// that have 2 leaves each gives 1 + 3 + 6 = 10 for n = 4.
s32 CalcNrNodes(const _ISOWORD_NODE* N, s32 n) {
  if (n - 1 < 1) return 1;
  s32 sum = 1;
  for (u32 i = 0; i < N->NrFol; ++i) sum += CalcNrNodes(&N->u.pFol[i], n - 1);
  return sum;
}

// Rounds the beam up to whole bins less one, so that scores from 0 to BeamW fill exactly that
// many. A width of 5000 gives 157 bins and a beam of 5023, unless a bin limit is lower; a negative
// width gives one bin and a beam of 31. The histogram only grows.
bool ChangeBeamW(_ISOWORDTOKENDP* This, s32 width) {
  u32 bins = static_cast<u32>(width / kBinWidth + 1);
  if (width < 0) bins = 1;
  if (bins > kMaxBins) bins = kMaxBins;
  if (bins > kMaxBeamBins) bins = kMaxBeamBins;
  This->BeamW = static_cast<s16>(kBinWidth * static_cast<s32>(bins) - 1);
  if (bins <= This->Histogram.NrBins) return true;
  u32* a = static_cast<u32*>(heap_Alloc(heapOf(This), bins * static_cast<u32>(sizeof(u32))));
  if (a == nullptr) return false;
  if (This->Histogram.pHead) heap_Free(heapOf(This), This->Histogram.pHead);
  This->Histogram.pHead = a;
  This->Histogram.NrBins = bins;
  return true;
}

// Every node's unit must be known and fit a token (1 to 255 states, phenoms in the cache).
bool treeUsable(const _ISOWORDTOKENDP* This, const _ISOWORD_NODE* N) {
  u32 n = 0;
  const u16* ph = unitPhenoms(This, N->PhoID, &n);
  // Unknown units come back with a count of 0, so this also turns away ids that have no phenoms.
  if (n == 0 || n > kMaxTokenStates) return false;
  for (u32 s = 0; s < n; ++s)
    if (ph[s] >= This->NbrPhenomes) return false;
  for (u32 i = 0; i < N->NrFol; ++i)
    if (!treeUsable(This, &N->u.pFol[i])) return false;
  return true;
}

// Builds the search state for a new tree. The language tables must be set before, and the distance
// functions too, as the cache pointer is fetched only here. A failure can leave part of it
// allocated, and the caller then has to call FreeIsoWordTokenDp.
bool InitIsoWordTokenDpContext(_ISOWORDTOKENDP* This, _ISOWORD_NODE* root, const ISOWORD_USERWORD_LNG* uw) {
  _OBJECT* o = &This->BaseBlock.Object;
  // Set before the tree is checked, because treeUsable looks up pseudo units through these tables.
  This->pUserWordLngSuLex = uw ? uw->pUserWordLngSpeechUnitLex : nullptr;
  This->pFirstPhenomOfUwSu = uw ? uw->pFirstPhenomOfUserWordSpeechUnit : nullptr;
  if (root == nullptr || This->pLngSpeechUnitLex == nullptr || !treeUsable(This, root)) return false;
  This->pNodeHead = root;
  // The size of the first four levels limits the active nodes while silence keeps the best score
  // at the root.
  This->s32ReducedAccuracy = CalcNrNodes(root, 4);
  This->BaseBlock.Process = IsoWordTokenDpProcess;
  This->s32Accuracy = static_cast<s32>(_tosGetProfileU32(o, 9, "DYNPROG_PRUNE_NSET", 3000));
  if (!ChangeBeamW(This, static_cast<s32>(_tosGetProfileU32(o, 11, "DYNPROG_PRUNE_INIT_CLIP_FACTOR", 5000))))
    return false;
  if (!ExtendNodeWheel(This, nullptr, nullptr, nullptr, 0)) return false;
  This->BestPhoScore.pHead = static_cast<s16*>(heap_Calloc(heapOf(This), kBestListFirst, sizeof(s16)));
  if (This->BestPhoScore.pHead == nullptr) {
    DBG_TRACEARG(DBG_LEVEL_FAIL, This, "Error allocating memory.\n");
    return false;
  }
  This->BestPhoScore.Size = kBestListFirst;
  This->BestPhoScore.NrUpdated = 0;
  // Needs the ring, the beam and the accuracy from the steps above, since it copies them into the
  // first token set and the pruning limits.
  if (!InitNewUtterance(This) || !SetMaxNBest(This, This->MaxNBest)) return false;
  This->pCachedDistances_DISTBLK =
      This->GetpCachedDistances_DISTBLK ? This->GetpCachedDistances_DISTBLK(This->pDistCalc) : nullptr;
  return true;
}

u8 queueControl(_BLOCK* b, u8 id, TOSPARAM jumpBack) {
  _INPUTQUEUE& in = b->InputQueues[0];
  return in.pQ ? qQueueControl(in.pQ, id, in.ReadPos, jumpBack) : FALSE;
}

}  // namespace

_BLOCK* ConstructIsoWordTokenDp(_TOS* pTos, u8 BlockID) {
  return tosIdleBlockConstruct(pTos, BlockID, 2, 0, IsoWordTokenDpProcess, InitIsoWordTokenDpProcess,
                               ControlIsoWordTokenDp, sizeof(_ISOWORDTOKENDP));
}

// Returns 0 on success and 1 on failure, unlike the control function, which returns TRUE on
// success.
u8 InitIsoWordTokenDpProcess(_BLOCK* pBlock) {
  _ISOWORDTOKENDP* This = self(pBlock);
  _OBJECT* o = &pBlock->Object;
  This->FrameCounter = 0xFFFFFFFFu;
  if (!SetMaxNBest(This, _tosGetProfileU32(o, 7, "DYNPROG_MAXNBEST", 10))) return 1;
  This->TSCount = _tosGetProfileU32(o, 6, "DYNPROG_TSCOUNT", 30);
  // OriTSCount is in tenths of a frame count: the default of 30 frames is reported as 300, and a
  // value of 305 set later gives 30 frames but reads back as 305.
  This->OriTSCount = 10 * This->TSCount;
  pBlock->InputQueues[1].Size = static_cast<u16>(_tosGetProfileU32(o, 15, "DYNPROG_MAX_NBRCODEBOOKS", 4));
  pBlock->InputQueues[0].Size = 1;
  return 0;
}

void IsoWordTokenDpProcess(_BLOCK* pBlock, void* pInputs[], int /*NbrInputs*/) {
  _ISOWORDTOKENDP* This = self(pBlock);
  u8* labels = static_cast<u8*>(pInputs[1]);
  if (labels == nullptr) return;
  // Nothing to search before a context and the distance interface are set.
  if (This->pNodeHead == nullptr || This->pCachedDistances_DISTBLK == nullptr ||
      This->InitCalculateDistances == nullptr || This->Wheel.pHead == nullptr)
    return;
  // Last frame's best score is taken before the search overwrites it. It goes to the distance
  // functions and into the accumulated score, which lets the 16-bit token scores stay relative.
  const s32 offset = This->BestScore;
  const u8 speech = pInputs[0] ? *static_cast<const u8*>(pInputs[0]) : 1;
  This->FrameCounter++;
  This->s32AccumulatedScore += offset;
  s16* cache = This->pCachedDistances_DISTBLK;
  DistCacheClear(cache, This->NbrPhenomes);
  This->InitCalculateDistances(This->pDistCalc, cache, labels, speech, offset);

  // While silence holds the best score at the root, few nodes are needed. On leaving that state
  // the full limit returns and the beam is opened at once, instead of by 100 per frame.
  if (speech == 0 && This->pBestNode == This->pNodeHead) {
    This->s32MaxNrActPho = This->s32Accuracy < This->s32ReducedAccuracy ? This->s32Accuracy : This->s32ReducedAccuracy;
  } else if (This->s32MaxNrActPho == This->s32ReducedAccuracy) {
    This->s32MaxNrActPho = This->s32Accuracy;
    This->BPthr = This->BeamW;
  }
  if (!FrameDPacoust(This)) return;

  _DYNPROG_RESULT& r = This->Result;
  if (This->FrameCounter >= r.GarbageSize && !ExpandGarbageArrays(This)) return;
  const u32 f = This->FrameCounter;
  // Running sums, so the garbage cost of a stretch of frames is the difference of two entries. The
  // offset is added back to make frames comparable, and unsigned wrap-around keeps such
  // differences right for negative terms.
  r.pSingleWordGarbage[f + 1] =
      r.pSingleWordGarbage[f] + static_cast<u32>(distance(This, This->SingleWordGarbagePhenom) + offset);
  r.pSentenceGarbage[f + 1] =
      r.pSentenceGarbage[f] + static_cast<u32>(distance(This, This->SentenceGarbagePhenom) + offset);

  if (This->pBestNode && This->pBestNode->NrFol == 0)
    This->uNrFrSinceLastSpeech++;
  else
    This->uNrFrSinceLastSpeech = 0;
  if (This->TSEnable && This->uNrFrSinceLastSpeech >= This->TSCount) {
    // The block goes idle before the message is sent, so no further frames are searched until
    // DYNPROG_START.
    pBlock->Process = IdleIsoWordTokenDp;
    DBG_TRACEARG(DBG_LEVEL_DETAIL, This, "EndOfSpeech on IsoWordTokenDp, Sending DYNPROG_TSDETECTED...\n");
    _tosControl(&pBlock->Object, DYNPROG_TSDETECTED, "DYNPROG_TSDETECTED", This->FrameCounter, 0);
  }
}

u8 ControlIsoWordTokenDp(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM CParam2) {
  _ISOWORDTOKENDP* This = self(pBlock);
  switch (ControlID) {
    case DYNPROG_START: pBlock->Process = IsoWordTokenDpProcess; return TRUE;
    case DYNPROG_STOP: {
      // Results are collected before the reset, which releases the tokens and clears the
      // accumulated score. The receiver gets a pointer to this block's own result, with n valid
      // records.
      const u32 n = GetNBest(This, This->MaxNBest);
      if (!InitNewUtterance(This)) return FALSE;
      pBlock->Process = IdleIsoWordTokenDp;
      const u8 r = n ? _tosControl(&pBlock->Object, DYNPROG_WORDRECOGNISED, "DYNPROG_WORDRECOGNISED",
                                   reinterpret_cast<TOSPARAM>(&This->Result), n)
                     : _tosControl(&pBlock->Object, DYNPROG_NOWORDRECOGNISED, "DYNPROG_NOWORDRECOGNISED", 0, 0);
      return r == 0 ? TRUE : FALSE;
    }
    case DYNPROG_IDLE: pBlock->Process = IdleIsoWordTokenDp; return TRUE;
    case DYNPROG_SET_PARAM_LIST: {
      const auto* p = reinterpret_cast<const _DYNPROG_PARAM*>(CParam1);
      if (p == nullptr) return FALSE;
      // The current target stays: the new one takes over in the first silence frame at the
      // root, or at the next utterance start.
      This->s32Accuracy = static_cast<s32>(p->Accuracy);
      if (!SetMaxNBest(This, p->MaxNBest)) return FALSE;
      This->TSEnable = p->TSEnable ? 1 : 0;
      This->OriTSCount = p->TSCount;
      This->TSCount = This->OriTSCount / 10;
      return TRUE;
    }
    case DYNPROG_GET_PARAM_LIST: {
      auto* p = reinterpret_cast<_DYNPROG_PARAM*>(CParam1);
      if (p == nullptr) return FALSE;
      p->Accuracy = static_cast<u32>(This->s32Accuracy);
      p->TSCount = This->OriTSCount;
      p->MaxNBest = This->MaxNBest;
      p->TSEnable = This->TSEnable;
      return TRUE;
    }
    case 28:
    case 29:
    case 30: return TRUE;
    case DYNPROG_CHANGELANGUAGE: {
      const auto* l = reinterpret_cast<const _LANGUAGE*>(CParam1);
      if (l == nullptr) return FALSE;
      This->NbrPhenomes = l->langGetNbrPhenome(l);
      This->SingleWordGarbagePhenom = l->langGetSingleWordGarbagePhenome(l);
      This->SentenceGarbagePhenom = l->langGetSentenceGarbagePhenome(l);
      This->pLngSpeechUnitLex = l->langGetpSpeechUnit(l);
      This->LngNbrSpeechUnits = static_cast<u16>(l->langGetNbrSpeechUnit(l));
      return TRUE;
    }
    case DYNPROG_CHANGECTX:
      // The old context goes first, while its tree can still be reached. If the new one cannot be
      // set up, the second call removes the partial state and leaves no tree, so later frames are
      // ignored.
      FreeIsoWordTokenDp(This);
      if (InitIsoWordTokenDpContext(This, reinterpret_cast<_ISOWORD_NODE*>(CParam1),
                                    reinterpret_cast<const ISOWORD_USERWORD_LNG*>(CParam2)))
        return TRUE;
      FreeIsoWordTokenDp(This);
      return FALSE;
    case DYNPROG_SET_DISTCALCFUNCS: {
      const auto* d = reinterpret_cast<const _DISTCALCFUNCS*>(CParam1);
      if (d == nullptr) return FALSE;
      This->pDistCalc = d->pThis;
      This->CalculateDistance = d->CalculateDistance;
      This->InitCalculateDistances = d->InitCalculateDistances;
      This->GetpCachedDistances_DISTBLK = d->GetpCachedDistances;
      return TRUE;
    }
    case DYNPROG_START_SIL_QUEUE: return queueControl(pBlock, QUE_START_READER_JUMPBACK, CParam1);
    case DYNPROG_STOP_SIL_QUEUE: return queueControl(pBlock, QUE_STOP_READER, 0);
    // Must be sent while the tree still exists, because the tokens are released through its nodes.
    case DYNPROG_CTXDELETED: FreeIsoWordTokenDp(This); return TRUE;
    case CTRL_DESTRUCT:
      // The context is released first, since that needs the heap reached through the base block.
      FreeIsoWordTokenDp(This);
      tosBaseBlockDestruct(pBlock);
      return TRUE;
    default: return FALSE;
  }
}
