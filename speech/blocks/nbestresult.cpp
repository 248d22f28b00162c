// N-best search: the n-best list drawn from the surviving sentence ends. Each trace follows
// the best remaining path of a sentence end back through the shared backtraces, then moves
// the sentence end on to its next path by promoting the earliest alternative on the way.
#include <cstring>
#include <utility>

#include "speech/blocks/nbestdp.h"
#include "speech/heapspi/heapspi.h"

namespace {

// Turns the final network into a ranked list of hypotheses. FindBestBacktraces strips the active
// list down to sentence ends and returns them as a sorted array, from which FindBestRecognised
// repeatedly traces the best entry and puts it back in order by its new score. A trace uses up the
// path it reports and rewrites the backtraces behind the sentence end, so the list is drawn after
// the search has stopped. Reference counts decide which deeper backtraces are copied before a
// change. An end with no further path gets the score kUsedUp, which sorts last.
constexpr s16 kUsedUp = 32767;

bool isCandidate(const _NBESTDYNPROG* This, const _ACTIVEDPSTATE* S) {
  if (!(S->pStateInDict->StateIndex & DICT_PRON_END)) return false;
  // An entry may map to a word number outside the context, so the range test has to come before
  // the pWordProps lookup.
  const u32 w = dictWordOf(This->pTheStateDict, u32(S->pStateInDict - This->pTheStateDict));
  return w < This->uNbrOfWords && (This->pWordProps[w] & CONTEXT_PROP_STOP) != 0;
}

// Words are found last to first, so each node goes in front of next and the finished list reads in
// spoken order. StateNbr is the index of a dictionary entry, not a word id.
_DYNPROG_RESULT_NODE* wordNode(_NBESTDYNPROG* This, const _DICTSTATE* e, u32 exitTime, u32 score,
                               _DYNPROG_RESULT_NODE* next) {
  _DYNPROG_RESULT_NODE* n = nbestGet<_DYNPROG_RESULT_NODE>(This);
  if (!n) return nullptr;
  n->StateNbr = u32(e - This->pTheStateDict);
  n->ExitTime = exitTime;
  n->Score = score;
  n->pInfo = nullptr;
  n->pNext = next;
  return n;
}

void freeWords(_NBESTDYNPROG* This, _DYNPROG_RESULT_NODE* w) {
  while (w) {
    _DYNPROG_RESULT_NODE* next = w->pNext;
    nbestPut(This, w);
    w = next;
  }
}

// The sentence end has no further path.
void usedUp(_NBESTDYNPROG* This, _ACTIVEDPSTATE* S) {
  if (S->pBacktrace) btRelease(This, S->pBacktrace);
  // With a null backtrace, a later trace of this entry returns no hypothesis, which ends the loop
  // in FindBestRecognised.
  S->pBacktrace = nullptr;
  S->Score = kUsedUp;
}

// Work slot below `s` (the top slot for NULL), made when missing.
_BACKTRACESTACK* slotBelow(_NBESTDYNPROG* This, _BACKTRACESTACK* s) {
  // Slots are kept from one trace to the next, so those below the deepest one in use may still
  // hold pointers from a longer path.
  if (!s) return This->TopOfBacktraceStack ? This->TopOfBacktraceStack : ExtendBacktraceStack(This, nullptr);
  return s->Down ? s->Down : ExtendBacktraceStack(This, s);
}

// Swaps the best alternative behind `head` (strictly better than the head) with the head.
void bestAhead(_MINBACKTRACE* head) {
  _MINBACKTRACE* best = nullptr;
  u32 bestScore = head->Score;
  for (_MINBACKTRACE* a = head->NextInParallel; a; a = a->NextInParallel)
    if (a->Score < bestScore) {
      best = a;
      bestScore = a->Score;
    }
  if (!best) return;
  // Score and predecessor trade places while the links between the alternatives stay. The
  // reference held on each predecessor moves with its pointer, so no count changes.
  std::swap(best->Score, head->Score);
  std::swap(best->Previous, head->Previous);
}

}  // namespace

int ScoreCompare(const void* A, const void* B) {
  const s16 a = (*static_cast<_ACTIVEDPSTATE* const*>(A))->Score;
  const s16 b = (*static_cast<_ACTIVEDPSTATE* const*>(B))->Score;
  return a > b ? 1 : (a < b ? -1 : 0);
}

_BACKTRACE* BestBTAhead(_BACKTRACE* ThisPtr) {
  bestAhead(&ThisPtr->MinBt);
  return ThisPtr;
}

_MINBACKTRACE* BestMinBTAhead(_MINBACKTRACE* ThisPtr) {
  bestAhead(ThisPtr);
  return ThisPtr;
}

_BACKTRACE* CopyParBT(_NBESTDYNPROG* This, _BACKTRACE* b) {
  _BACKTRACE* c = nbestGet<_BACKTRACE>(This);
  if (!c) return nullptr;
  c->State = b->State;
  c->ExitTime = b->ExitTime;
  // The copy starts without a holder: the caller must take a reference or dispose of it with
  // CleanUpParBTProc. It shares the predecessors of b and takes a reference on each.
  c->Count = 0;
  c->MinBt = {b->MinBt.Previous, nullptr, b->MinBt.Score};
  if (c->MinBt.Previous) btTake(c->MinBt.Previous);
  _MINBACKTRACE* tail = &c->MinBt;
  for (const _MINBACKTRACE* a = b->MinBt.NextInParallel; a; a = a->NextInParallel) {
    _MINBACKTRACE* m = nbestGet<_MINBACKTRACE>(This);
    if (!m) {
      CleanUpParBTProc(This, c);
      return nullptr;
    }
    *m = {a->Previous, nullptr, a->Score};
    if (m->Previous) btTake(m->Previous);
    tail->NextInParallel = m;
    tail = m;
  }
  return c;
}

u32 FindBestBacktraces(_NBESTDYNPROG* This, _ACTIVEDPSTATE*** ppActDps) {
  u32 n = 0;
  // link is the pointer that leads to S, so unlinking a state at the head of the list needs no
  // special case.
  _ACTIVEDPSTATE** link = &This->pDynProg;
  while (_ACTIVEDPSTATE* S = *link) {
    if (isCandidate(This, S)) {
      ++n;
      link = &S->pNext;
      continue;
    }
    if (S->pBacktrace) btRelease(This, S->pBacktrace);
    *link = S->pNext;
    nbestPut(This, S);
  }
  This->uNbrOfActiveStates = n;
  CollectDummyMemory(This);
  *ppActDps = nullptr;
  if (n == 0) return 0;
  // The array points at states that stay in the active list. It belongs to the caller, who frees
  // it.
  _ACTIVEDPSTATE** a =
      static_cast<_ACTIVEDPSTATE**>(heap_Alloc(This->BaseBlock.Object.pTos->hHeap, n * static_cast<u32>(sizeof(*a))));
  if (!a) {
    _tosErrorLog(&This->BaseBlock.Object, DYNPROG_ERR_MEMALLOC, "DYNPROG_ERR_MEMALLOC");
    return 0;
  }
  // Ascending scores; candidates of equal score stay in list order.
  u32 k = 0;
  for (_ACTIVEDPSTATE* S = This->pDynProg; S; S = S->pNext) {
    u32 j = k++;
    while (j > 0 && ScoreCompare(&a[j - 1], &S) > 0) {
      a[j] = a[j - 1];
      --j;
    }
    a[j] = S;
  }
  *ppActDps = a;
  return n;
}

_DYNPROG_RESULT_NODE* BacktraceWordsParBT(_NBESTDYNPROG* This, _ACTIVEDPSTATE* S) {
  _DYNPROG_RESULT_NODE* words = nullptr;
  bool failed = false;
  if (S->pBacktrace) {
    words = wordNode(This, S->pStateInDict, This->u16FrameCounter, u32(S->Score) + This->AccumulatedScore, nullptr);
    failed = words == nullptr;
  }
  // Trace the path, making every backtrace on it private, and push it on the work stack.
  _BACKTRACESTACK* deepest = nullptr;
  _BACKTRACE* v = nullptr;
  for (_BACKTRACE* b = S->pBacktrace; !failed && b && b->State;) {
    _BACKTRACE* p = b->MinBt.Previous;
    // Neighbours with the same state and exit time stand for one word end, which is recorded once,
    // at the earlier of the two. The root has no state, so the first word differs from it and is
    // kept.
    if (p && (p->ExitTime != b->ExitTime || p->State != b->State)) {
      _DYNPROG_RESULT_NODE* w = wordNode(This, b->State, b->ExitTime, b->MinBt.Score, words);
      if (!w) {
        failed = true;
        break;
      }
      words = w;
    }
    // Below the head, a backtrace with several holders is copied, so the other paths through it
    // stay as they were. The copy takes a reference on its predecessor, which then counts as
    // shared too and is copied in the next round.
    _BACKTRACE* u = (b == S->pBacktrace || b->Count <= 1) ? b : CopyParBT(This, b);
    _BACKTRACESTACK* slot = u ? slotBelow(This, deepest) : nullptr;
    if (!slot) {
      if (u && u != b) CleanUpParBTProc(This, u);
      failed = true;
      break;
    }
    slot->ToDo = u;
    deepest = slot;
    if (u != b && v) {
      // The later boundary is moved from b to its copy. b survives the release because it had more
      // than one holder.
      btTake(u);
      btRelease(This, v->MinBt.Previous);
      v->MinBt.Previous = u;
    }
    v = u;
    b = p;
  }
  if (failed) {
    freeWords(This, words);
    usedUp(This, S);
    return nullptr;
  }
  _DYNPROG_RESULT_NODE* H = nullptr;
  if (words) {
    H = nbestGet<_DYNPROG_RESULT_NODE>(This);
    if (!H) {
      freeWords(This, words);
      usedUp(This, S);
      return nullptr;
    }
    H->pInfo = words;
    H->Score = u32(S->Score) + This->AccumulatedScore;
    H->pNext = nullptr;
    H->StateNbr = 0;
    H->ExitTime = 0;
  }

  // The next path: the earliest boundary with an alternative takes its best one; every later
  // boundary is copied on top of it with its score shifted, and may switch in turn.
  _BACKTRACE* N = nullptr;
  u32 diff = 0;
  // Suppose the earliest boundary with a choice scores 1000 and has alternatives 1080 and 1030:
  // 1030 is promoted, 1080 stays behind it and diff is 30. A later boundary at 2000 with
  // alternative 2010 is shifted to 2030, so 2010 takes the lead and diff drops to 10. The sentence
  // end's score then rises by 10.
  for (_BACKTRACESTACK* slot = deepest; slot && !failed;
       slot = (slot == This->TopOfBacktraceStack) ? nullptr : slot->Up) {
    _BACKTRACE* z = slot->ToDo;
    if (!N) {
      _MINBACKTRACE* alt = z->MinBt.NextInParallel;
      if (!alt) continue;
      BestMinBTAhead(alt);
      N = nbestGet<_BACKTRACE>(This);
      if (!N) {
        failed = true;
        break;
      }
      N->MinBt = {alt->Previous, alt->NextInParallel, alt->Score};
      N->State = z->State;
      N->ExitTime = z->ExitTime;
      N->Count = 0;
      // N has taken over alt's reference and the rest of the list, so the node goes back without a
      // release, and z must drop its link to it.
      nbestPut(This, alt);
      z->MinBt.NextInParallel = nullptr;
      diff = N->MinBt.Score - z->MinBt.Score;
      continue;
    }
    _BACKTRACE* Y = CopyParBT(This, z);
    if (!Y) {
      failed = true;
      break;
    }
    btTake(N);
    if (Y->MinBt.Previous) btRelease(This, Y->MinBt.Previous);
    Y->MinBt.Previous = N;
    const u32 old = Y->MinBt.Score;
    Y->MinBt.Score = old + u32(s32(s16(diff)));
    N = BestBTAhead(Y);
    diff = N->MinBt.Score - old;
  }
  if (failed) {
    // A new N has no holder until the next boundary or the sentence end takes it, so on failure it
    // is disposed of here.
    if (N && N->Count == 0) CleanUpParBTProc(This, N);
    usedUp(This, S);
  } else if (!N) {
    usedUp(This, S);
  } else {
    btTake(N);
    btRelease(This, S->pBacktrace);
    S->pBacktrace = N;
    S->Score = s16(S->Score + s16(diff));
  }
  return H;
}

u8 FindBestRecognised(_NBESTDYNPROG* This) {
  _ACTIVEDPSTATE** a = nullptr;
  const u32 n = FindBestBacktraces(This, &a);
  This->Result.pResult = nullptr;
  if (n == 0 || !a) return 0;
  const s16 m = a[0]->Score;
  // The best candidate moves to 0 and the others to their distance behind it: 40 and 65 become 0
  // and 25.
  for (u32 i = 0; i < n; ++i) a[i]->Score = s16(a[i]->Score - m);
  _DYNPROG_RESULT_NODE* first = BacktraceWordsParBT(This, a[0]);
  _DYNPROG_RESULT_NODE* last = first;
  // The first trace lies outside the loop, so even a MaxNBest of 0 yields one hypothesis. An empty
  // trace sets last to null and ends the list early.
  for (u32 k = 1; last && k < This->MaxNBest; ++k) {
    // Back into order: behind every candidate now strictly better, before equal ones.
    _ACTIVEDPSTATE* c = a[0];
    u32 j = 1;
    // The last trace changed the score of a[0] alone, so the rest is still ascending and one
    // insertion restores the order. Scores 10, 5, 10, 20 become 5, 10, 10, 20, with the moved
    // entry second.
    for (; j < n && a[j]->Score < c->Score; ++j) a[j - 1] = a[j];
    a[j - 1] = c;
    _DYNPROG_RESULT_NODE* next = BacktraceWordsParBT(This, a[0]);
    last->pNext = next;
    last = next;
  }
  if (last) last->pNext = nullptr;
  This->Result.pResult = first;
  heap_Free(This->BaseBlock.Object.pTos->hHeap, a);
  return first ? 1 : 0;
}
