// N-best search: the network of active states, the Viterbi step with and without optional
// word-final silence, word-pair and word exits, adaptive pruning, and node release.
#include <cstring>
#include <utility>

#include "speech/blocks/nbestdp.h"
#include "speech/dbgspi/dbgspi.h"

// Scores are costs, so the lowest wins and a path above the frame's threshold is dropped.
// Step::run sets that threshold and walks the active list; each state feeds its follower or the
// exit node of its word instance. wordPairExits then merges the exits by word, and wordExits
// starts the first states of the words that may follow, so these passes must keep their order.
// States, exits and word ends share reference-counted backtraces, and a node may go back only
// after the pointers to it are cleared. InitViterbi must build the start network before the first
// step.
static const char* const s_tagSubMod = "NBestDynProg";

namespace {

constexpr s32 kNoScore = 32767;  // an exit not used in this frame; an empty frame minimum
// Cap (30719) for a state that stays above the threshold only because others are linked to it. It
// lies 2048 below the s16 limit, so such a state does not look like kNoScore.
constexpr s16 kLinkScore = 0x77FF;

// Scores are summed in s32 but stored in s16. Without the clamp a very bad path could wrap to a
// negative value and become the best one.
s16 sat16(s32 v) { return s16(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)); }

// The phoneme is read throughout as StateIndex >> 2; this flag marks the last state of a
// pronunciation, which run() sends to the silence handlers instead of phonemeState.
bool isPronEnd(const _DICTSTATE* e) { return (e->StateIndex & DICT_PRON_END) != 0; }
bool hasEndMark(const _DICTSTATE* e) { return (e->StateIndex & DICT_ENDBACKTRACE) != 0; }

void setMinState(_NBESTDYNPROG* This, _ACTIVEDPSTATE* S) {
  This->pStsMin = S;
  This->pStsMinState = S->pStateInDict;
}

// One frame of the search: the threshold, the running minimum and the walk position of the
// active list (new states go in front of the walk).
struct Step {
  _NBESTDYNPROG* This;
  bool optSil;
  s32 sTresh;
  s32 sNewMin;
  // Working copy of uNbrOfActiveStates, kept in step by push and drop and written back at the end
  // of run().
  u32 count;
  _ACTIVEDPSTATE** link;  // the pointer that leads to the state being visited

  // Distance of phoneme p in this frame, through the cache.
  s32 d(u32 p) {
    if (p >= This->NbrPhenomes) return kNoScore;  // never a phoneme of the language
    s16& c = This->pCachedDistances_DISTBLK[p];
    // Computed on first use, so only phonemes that some path reaches cost a calculation. This step
    // does not reset the cache, so entries of an earlier frame must have been marked as not
    // computed before it runs.
    if (c == DISTFUNCS_NOT_COMPUTED) c = This->CalculateDistance(This->pDistCalc, p);
    return c;
  }
  u32 word(const _DICTSTATE* e) { return dictWordOf(This->pTheStateDict, u32(e - This->pTheStateDict)); }

  // The frame minimum; among equal scores a state of a stop word wins.
  void M(s32 v, _ACTIVEDPSTATE* S) {
    if (v < sNewMin) {
      sNewMin = v;
      setMinState(This, S);
    } else if (v == sNewMin) {
      UpdateNewMinIfScoreEqual(This, S);
    }
  }

  // Boundary backtrace leaving entry e with relative score s.
  _BACKTRACE* B(_BACKTRACE* prev, const _DICTSTATE* e, s32 s) {
    _BACKTRACE* t = nbestGet<_BACKTRACE>(This);
    if (!t) return nullptr;
    t->MinBt.Previous = prev;
    if (prev) btTake(prev);
    t->MinBt.NextInParallel = nullptr;
    t->MinBt.Score = u32(s) + This->AccumulatedScore;
    // The new node holds a reference on prev but has none itself. The caller must give it to an
    // owner that calls btTake, or return it through CleanUpParBTProc.
    t->Count = 0;
    t->ExitTime = This->u16FrameCounter;
    t->State = e;
    return t;
  }
  // b, or a boundary backtrace on top of it when e carries the end-backtrace mark.
  _BACKTRACE* boundary(_BACKTRACE* b, const _DICTSTATE* e, s32 s) { return hasEndMark(e) ? B(b, e, s) : b; }

  void push(_ACTIVEDPSTATE* n) {
    n->pNext = This->pDynProg;
    This->pDynProg = n;
    // When the first state is being visited, link is the list head itself, which now leads to n.
    // Moving it on keeps the walk on the visited state; otherwise drop would unlink the wrong
    // node.
    if (link == &This->pDynProg) link = &n->pNext;
    ++count;
  }
  _ACTIVEDPSTATE* newState(s32 score, const _DICTSTATE* e, _BACKTRACE* bt, _ACTIVEDPSTATE** slot) {
    // A null bt is accepted and gives null, so a failed backtrace and a failed node end in the
    // same test. On failure no reference is taken.
    _ACTIVEDPSTATE* n = bt ? nbestGet<_ACTIVEDPSTATE>(This) : nullptr;
    if (!n) return nullptr;
    n->Score = sat16(score);
    // BeginOfWord tells which member of PoF counts: ppFirstState when set, pPredecessor when
    // clear. expand switches it after the call.
    n->BeginOfWord = 0;
    n->pStateInDict = e;
    n->pBacktrace = bt;
    btTake(bt);
    n->PoF.pPredecessor = nullptr;
    n->ppWordPairEnd = slot;
    n->pFollower = nullptr;
    push(n);
    return n;
  }
  _DUMMY1NODE* newExit(s32 score, const _DICTSTATE* e, _BACKTRACE* bt) {
    _DUMMY1NODE* x = bt ? nbestGet<_DUMMY1NODE>(This) : nullptr;
    if (!x) return nullptr;
    x->Score = sat16(score);
    x->pStateInDict = e;
    x->pBacktrace = bt;
    btTake(bt);
    x->PoF.pPredecessor = nullptr;
    x->pNext = This->pDynProgDummy1;
    This->pDynProgDummy1 = x;
    return x;
  }
  // Gives S (being visited) back and unlinks it.
  void drop(_ACTIVEDPSTATE* S) {
    *link = S->pNext;
    // link itself does not move, so it already leads to the next state; handlers return false to
    // keep run() from advancing past it.
    nbestPut(This, S);
    --count;
  }
  // free S: its history, its follower's link back to it, and S itself.
  void freeState(_ACTIVEDPSTATE* S) {
    btRelease(This, S->pBacktrace);
    // The follower outlives S, and takeover would read the returned node through this link if it
    // were left set.
    if (S->pFollower) S->pFollower->PoF.pPredecessor = nullptr;
    drop(S);
  }
  void replaceBacktrace(_ACTIVEDPSTATE* S, _BACKTRACE* bt) {
    // Take before release: bt may be the backtrace S already holds, or one reachable only through
    // it, and releasing first could give it back.
    btTake(bt);
    btRelease(This, S->pBacktrace);
    S->pBacktrace = bt;
  }

  // A better predecessor of the previous frame takes over S's history. Returns S's score.
  s32 takeover(_ACTIVEDPSTATE* S, s32 s) {
    // A follower is put in front of its predecessor and so visited earlier, which means Q still
    // holds its score of the previous frame. With S at 50, Q at 30 and a distance of 12, S takes
    // Q's history and phonemeState stores 42. Changing the list order would let a path advance two
    // states in one frame.
    _ACTIVEDPSTATE* Q = S->BeginOfWord ? nullptr : S->PoF.pPredecessor;
    if (!Q || Q->Score >= s) return s;
    _BACKTRACE* bt = boundary(Q->pBacktrace, Q->pStateInDict, Q->Score);
    if (!bt) return s;
    replaceBacktrace(S, bt);
    return Q->Score;
  }

  // Entry into the instance's shared silence from its last phoneme state S (optional silence).
  void silenceEntry(_ACTIVEDPSTATE* S) {
    const _DICTSTATE* e2 = S->pStateInDict + 1;
    const s32 s = S->Score;
    const s32 n = s + d(e2->StateIndex >> 2);
    // With optional silence the slot holds the silence state, shared by the pronunciations of this
    // word instance. The exit node hangs on that state as its pFollower.
    _ACTIVEDPSTATE* L = *S->ppWordPairEnd;
    if (!L) {
      _BACKTRACE* bt = boundary(S->pBacktrace, S->pStateInDict, s);
      L = bt ? newState(n, e2, bt, S->ppWordPairEnd) : nullptr;
      if (!L) {
        // Count is 0 only if boundary made a fresh node that nobody took. Otherwise bt is S's own
        // history and must not be given back here.
        if (bt && bt->Count == 0) CleanUpParBTProc(This, bt);
        return;
      }
      // The silence state has no predecessor of its own; the link names the state that made
      // it, so that the state's follower reference goes with the silence state.
      L->PoF.pPredecessor = S;
      S->pFollower = L;
      *S->ppWordPairEnd = L;
      M(n, L);
      // The exit gets s, without the silence distance: the word may end in this frame without
      // passing through silence.
      if (_DUMMY1NODE* X = newExit(s, e2, bt)) {
        X->PoF.pPredecessor = L;
        L->pFollower = reinterpret_cast<_ACTIVEDPSTATE*>(X);
      }
      return;
    }
    const s32 t = L->Score;
    const s32 u = t + d(e2->StateIndex >> 2);
    _DUMMY1NODE* X = reinterpret_cast<_DUMMY1NODE*>(L->pFollower);
    // The silence's own step, when it has not been taken in this frame yet.
    if (!X) {
      if (t <= sTresh && (X = newExit(t, e2, L->pBacktrace)) != nullptr) {
        X->PoF.pPredecessor = L;
        L->pFollower = reinterpret_cast<_ACTIVEDPSTATE*>(X);
        L->Score = sat16(u);
        M(u, L);
      }
    } else if (X->Score == kNoScore) {
      L->Score = sat16(u);
      X->Score = sat16(t);
      X->pStateInDict = e2;
      X->pBacktrace = L->pBacktrace;
      btTake(X->pBacktrace);
      M(u, L);
    }
    // Into the silence.
    if (n < L->Score) {
      if (_BACKTRACE* bt = boundary(S->pBacktrace, S->pStateInDict, s)) {
        L->Score = sat16(n);
        replaceBacktrace(L, bt);
        M(n, L);
      }
    }
    // Out of the word directly, skipping the silence.
    X = reinterpret_cast<_DUMMY1NODE*>(L->pFollower);
    if (!X) {
      if (s <= sTresh) {
        _BACKTRACE* bt = boundary(S->pBacktrace, S->pStateInDict, s);
        if (bt && (X = newExit(s, e2, bt)) != nullptr) {
          X->PoF.pPredecessor = L;
          L->pFollower = reinterpret_cast<_ACTIVEDPSTATE*>(X);
        } else if (bt && bt->Count == 0) {
          CleanUpParBTProc(This, bt);
        }
      }
    } else if (s < X->Score) {
      if (_BACKTRACE* bt = boundary(S->pBacktrace, S->pStateInDict, s)) {
        X->pStateInDict = e2;
        X->Score = sat16(s);
        btTake(bt);
        if (X->pBacktrace) btRelease(This, X->pBacktrace);
        X->pBacktrace = bt;
      }
    }
  }

  // Case N: a phoneme state. Returns false when S was given back.
  bool phonemeState(_ACTIVEDPSTATE* S) {
    const _DICTSTATE* e = S->pStateInDict;
    // A phoneme state is never the end of its pronunciation, so the next dictionary entry belongs
    // to the same one.
    const _DICTSTATE* e2 = e + 1;
    s32 s = S->Score;
    if (!optSil || !isPronEnd(e2)) {
      // S only creates a missing follower; an existing one has already fetched S's old score
      // through takeover. This must come before S->Score is updated below.
      if (!S->pFollower) {
        const s32 n = s + d(e2->StateIndex >> 2);
        if (n <= sTresh) {
          _BACKTRACE* bt = boundary(S->pBacktrace, e, s);
          _ACTIVEDPSTATE* F = bt ? newState(n, e2, bt, S->ppWordPairEnd) : nullptr;
          if (F) {
            F->PoF.pPredecessor = S;
            S->pFollower = F;
            M(n, F);
          } else if (bt && bt->Count == 0) {
            CleanUpParBTProc(This, bt);
          }
        }
      }
    } else {
      silenceEntry(S);
    }
    s = takeover(S, s) + d(e->StateIndex >> 2);
    S->Score = sat16(s);
    if (s <= sTresh) {
      M(s, S);
      return true;
    }
    // A first state can go at once: clearing its owner's pointer shows pruneFollowers and expand
    // that the entry is free, and freeState detaches the rest of the chain.
    if (S->BeginOfWord) {
      *S->PoF.ppFirstState = nullptr;
      freeState(S);
    } else if (!S->PoF.pPredecessor) {
      freeState(S);
    } else if (!S->pFollower) {
      btRelease(This, S->pBacktrace);
      S->PoF.pPredecessor->pFollower = nullptr;
      drop(S);
    } else {
      // A state between two linked neighbours stays even above the threshold. Removing it would
      // leave a gap in the chain through which its predecessor feeds its follower.
      if (S->Score > kLinkScore) S->Score = kLinkScore;
      return true;
    }
    return false;
  }

  // Case W without optional silence: each pronunciation's own silence state.
  bool silenceState(_ACTIVEDPSTATE* S) {
    s32 s = S->Score;
    // Without optional silence the slot holds the exit node itself, not a silence state. The
    // pronunciations of one word instance compete for it and the lowest score stays.
    _DUMMY1NODE* X = reinterpret_cast<_DUMMY1NODE*>(*S->ppWordPairEnd);
    if (!X) {
      if (s <= sTresh && (X = newExit(s, S->pStateInDict, S->pBacktrace)) != nullptr) {
        X->PoF.ppWordPairEnd = S->ppWordPairEnd;
        *S->ppWordPairEnd = reinterpret_cast<_ACTIVEDPSTATE*>(X);
      }
    } else if (s < X->Score) {
      X->Score = sat16(s);
      X->pStateInDict = S->pStateInDict;
      btTake(S->pBacktrace);
      // An exit parked by wordPairExits holds no backtrace, hence the test.
      if (X->pBacktrace) btRelease(This, X->pBacktrace);
      X->pBacktrace = S->pBacktrace;
    }
    s = takeover(S, s) + d(S->pStateInDict->StateIndex >> 2);
    S->Score = sat16(s);
    M(s, S);
    if (s <= sTresh) return true;
    if (S->pFollower) {
      if (S->Score > kLinkScore) S->Score = kLinkScore;
      return true;
    }
    btRelease(This, S->pBacktrace);
    if (S->BeginOfWord)
      *S->PoF.ppFirstState = nullptr;
    else if (S->PoF.pPredecessor)
      S->PoF.pPredecessor->pFollower = nullptr;
    drop(S);
    return false;
  }

  // Case W with optional silence: the silence state shared by the word instance.
  bool sharedSilence(_ACTIVEDPSTATE* S) {
    const s32 s = S->Score;
    const s32 v1 = s + d(S->pStateInDict->StateIndex >> 2);
    // silenceEntry may already have stepped this state for a pronunciation visited earlier. A
    // missing or parked exit means it has not, and only then is the distance added.
    _DUMMY1NODE* X = reinterpret_cast<_DUMMY1NODE*>(S->pFollower);
    if (!X) {
      if (s <= sTresh && (X = newExit(s, S->pStateInDict, S->pBacktrace)) != nullptr) {
        X->PoF.pPredecessor = S;
        S->pFollower = reinterpret_cast<_ACTIVEDPSTATE*>(X);
        S->Score = sat16(v1);
        M(v1, S);
      }
    } else if (X->Score == kNoScore) {
      X->Score = sat16(s);
      X->pStateInDict = S->pStateInDict;
      X->pBacktrace = S->pBacktrace;
      btTake(X->pBacktrace);
      S->Score = sat16(v1);
      M(v1, S);
    }
    const s32 v = S->Score;
    if (v <= sTresh) return true;
    // The exit points back to this state, so the state waits until wordPairExits has removed the
    // exit and cleared pFollower.
    if (S->pFollower) {
      if (S->Score > kLinkScore) S->Score = kLinkScore;
      return true;
    }
    btRelease(This, S->pBacktrace);
    *S->ppWordPairEnd = nullptr;
    if (S->PoF.pPredecessor) S->PoF.pPredecessor->pFollower = nullptr;
    drop(S);
    return false;
  }

  // A new word-exit backtrace for exit X.
  _BACKTRACE* exitBacktrace(_DUMMY1NODE* X) { return B(X->pBacktrace, X->pStateInDict, X->Score); }

  void wordPairExits() {
    _DUMMY1NODE** xl = &This->pDynProgDummy1;
    while (_DUMMY1NODE* X = *xl) {
      const s32 x = X->Score;
      // An exit parked in the last frame and not refilled since still scores 32767 and is removed
      // here. The pointer to clear depends on the mode, because the exit hangs on the slot in one
      // and on the silence state in the other.
      if (x > sTresh) {
        if (X->pBacktrace) btRelease(This, X->pBacktrace);
        if (!optSil)
          *X->PoF.ppWordPairEnd = nullptr;
        else if (X->PoF.pPredecessor)
          X->PoF.pPredecessor->pFollower = nullptr;
        *xl = X->pNext;
        nbestPut(This, X);
        continue;
      }
      const u32 w = word(X->pStateInDict);
      _DUMMY2NODE* E = w < This->uNbrOfWords ? This->ppWordEnds[w] : nullptr;
      if (w >= This->uNbrOfWords) {
        // never a word of the context: the exit leads nowhere
      } else if (!E || !E->pBacktrace) {
        _BACKTRACE* T = exitBacktrace(X);
        if (!E && T) {
          E = nbestGet<_DUMMY2NODE>(This);
          if (E) {
            E->WordID = s32(w);
            E->pWordFollowers = nullptr;
            E->pNext = This->pDynProgDummy2;
            This->pDynProgDummy2 = E;
            This->ppWordEnds[w] = E;
          }
        }
        if (E && T) {
          E->Score = sat16(x);
          E->pBacktrace = T;
          btTake(T);
        } else if (T) {
          CleanUpParBTProc(This, T);
        }
      } else if (_MINBACKTRACE* A = nbestGet<_MINBACKTRACE>(This)) {
        _MINBACKTRACE& head = E->pBacktrace->MinBt;
        A->Previous = X->pBacktrace;
        btTake(A->Previous);
        A->Score = u32(x) + This->AccumulatedScore;
        A->NextInParallel = head.NextInParallel;
        head.NextInParallel = A;
        if (x < E->Score) {
          E->Score = sat16(x);
          // The best alternative stays in the head. With the head at 50 and a new exit at 40, the
          // swap leaves 40 in the head and 50 in the chain. Each reference moves with its pointer,
          // so no count changes.
          std::swap(head.Previous, A->Previous);
          std::swap(head.Score, A->Score);
        }
      }
      if (X->pBacktrace) btRelease(This, X->pBacktrace);
      // Parked for the next frame: the node stays linked to its instance, but its history now
      // lives on only through the word end.
      X->Score = kNoScore;
      X->pBacktrace = nullptr;
      xl = &X->pNext;
    }
  }

  // Gives back the follower entries of E whose state is gone; true when none is left.
  bool pruneFollowers(_DUMMY2NODE* E) {
    _WORDFOLLOWER** fl = &E->pWordFollowers;
    while (_WORDFOLLOWER* f = *fl) {
      // Null once the first state was pruned, since the state clears this pointer through
      // ppFirstState.
      if (f->pActiveState) {
        fl = &f->pNext;
      } else {
        *fl = f->pNext;
        nbestPut(This, f);
      }
    }
    return E->pWordFollowers == nullptr;
  }

  // Starts (or improves) the first states of every active follower of E's word.
  void expand(_DUMMY2NODE* E) {
    const s32 v = E->Score;
    const u32 w = u32(E->WordID);
    _BACKTRACE* T = E->pBacktrace;
    // The entries lie in the same order as the loops below visit followers and pronunciations, so
    // one pass with c (next entry) and pc (last one kept) matches them. An insertion out of order
    // would start a second copy of a state already active.
    _WORDFOLLOWER* c = E->pWordFollowers;
    _WORDFOLLOWER* pc = nullptr;
    for (s32* fp = This->ppNext[w]; fp < This->ppNext[w + 1]; ++fp) {
      const u32 f = u32(*fp);
      // The edge number picks the slot behind those of the start words: with 3 start words, edge 5
      // uses slot 8.
      const u32 i = u32(fp - This->pNextList);
      const s32 base = v + This->pWordPenalties[f];
      // pBeginOfWords is used twice: indexed by word it gives a range of k in the same array, and
      // there each k gives a pronunciation's first state. Values 10 and 12 for f and f + 1 mean
      // pronunciations at k = 10 and 11.
      for (u32 k = This->pBeginOfWords[f]; k < This->pBeginOfWords[f + 1]; ++k) {
        const _DICTSTATE* D = This->pTheStateDict + This->pBeginOfWords[k];
        if (gv_bDBGInitialised && !optSil && u32(D->StateIndex >> 2) >= This->NbrPhenomes)
          dbg_Assert(s_tagSubMod, This, "DynProgAccNBestNoOptSil", __LINE__, "Found Phenom bigger than NbrPhenoms");
        const s32 n = base + d(D->StateIndex >> 2);
        const bool freeEntry = c && !c->pActiveState;
        _ACTIVEDPSTATE* Z = (c && c->pActiveState && c->pActiveState->pStateInDict == D) ? c->pActiveState : nullptr;
        if (Z) {
          // Z was stepped in the walk, so its score and n both include this frame's distance.
          if (n < Z->Score) {
            Z->Score = sat16(n);
            replaceBacktrace(Z, T);
            M(n, Z);
          }
          pc = c;
          c = c->pNext;
        } else if (n > sTresh) {
          if (freeEntry) {
            _WORDFOLLOWER* nx = c->pNext;
            if (pc)
              pc->pNext = nx;
            else
              E->pWordFollowers = nx;
            nbestPut(This, c);
            c = nx;
          }
        } else {
          _WORDFOLLOWER* entry = freeEntry ? c : nbestGet<_WORDFOLLOWER>(This);
          if (!entry) continue;
          _ACTIVEDPSTATE* F = newState(n, D, T, &This->ppWordPairEnds[This->NbrOfStart + i]);
          if (!F) {
            // Only an entry taken just now goes back; a reused one is still linked in the list.
            if (!freeEntry) nbestPut(This, entry);
            continue;
          }
          if (!freeEntry) {
            entry->pNext = c;
            if (pc)
              pc->pNext = entry;
            else
              E->pWordFollowers = entry;
          }
          F->BeginOfWord = 1;
          entry->pActiveState = F;
          F->PoF.ppFirstState = &entry->pActiveState;
          M(n, F);
          pc = entry;
          c = entry->pNext;
        }
      }
    }
    // The started states hold their own references, so the word end gives up its own. If no state
    // took T, the whole path that only it held is released.
    btRelease(This, T);
    E->Score = kNoScore;
    E->pBacktrace = nullptr;
  }

  void wordExits() {
    _DUMMY2NODE** el = &This->pDynProgDummy2;
    while (_DUMMY2NODE* E = *el) {
      if (E->Score > sTresh || !E->pBacktrace) {
        if (E->pBacktrace) btRelease(This, E->pBacktrace);
        E->pBacktrace = nullptr;
        E->Score = kNoScore;
        // A word end must stay while a first state is alive, because that state's ppFirstState
        // points into one of these entries.
        if (pruneFollowers(E)) {
          This->ppWordEnds[E->WordID] = nullptr;
          *el = E->pNext;
          nbestPut(This, E);
          continue;
        }
      } else {
        expand(E);
      }
      el = &E->pNext;
    }
  }

  int run() {
    // Runs first because it adapts the threshold from the number of states left by the previous
    // frame.
    PrunDynProg(This);
    sTresh = s32(This->CurrentPruningT) + This->sMinClip;
    if (gv_bDBGInitialised)
      dbgTapLine(s_tagSubMod, This, optSil ? "DynProgAccNBestOptSil" : "DynProgAccNBestNoOptSil", "Pruning", "%d %d\n",
                 int(This->u16FrameCounter), int(sTresh));
    sNewMin = kNoScore;
    count = This->uNbrOfActiveStates;
    This->NodeShortage = 0;
    link = &This->pDynProg;
    while (_ACTIVEDPSTATE* S = *link) {
      bool kept;
      if (!isPronEnd(S->pStateInDict))
        kept = phonemeState(S);
      else
        kept = optSil ? sharedSilence(S) : silenceState(S);
      // States created during the walk go in front of it and already include this frame's
      // distance, so they are not visited until the next frame.
      if (kept) link = &S->pNext;
    }
    wordPairExits();
    wordExits();
    This->uNbrOfActiveStates = count;
    This->sMin = s16(sNewMin);
    return This->NodeShortage ? 1 : 0;
  }
};

int runStep(_NBESTDYNPROG* This, bool optSil) {
  Step st{This, optSil, 0, 0, 0, nullptr};
  return st.run();
}

}  // namespace

void UpdateNewMinIfScoreEqual(_NBESTDYNPROG* This, _ACTIVEDPSTATE* pDp1) {
  const u32 w = dictWordOf(This->pTheStateDict, u32(pDp1->pStateInDict - This->pTheStateDict));
  if (w < This->uNbrOfWords && (This->pWordProps[w] & CONTEXT_PROP_STOP)) setMinState(This, pDp1);
}

// The two variants store different node types in ppWordPairEnds, so one network must be run with
// the same variant until InitViterbi rebuilds it.
int DynProgAccNBestNoOptSil(_NBESTDYNPROG* This) { return runStep(This, false); }
int DynProgAccNBestOptSil(_NBESTDYNPROG* This) { return runStep(This, true); }

void PrunDynProg(_NBESTDYNPROG* This) {
  if (This->PruneAdaptFlag) {
    u32 nom = 0, den = 1;
    // Theta estimates threshold per active state over the last five frames, as sum(N*T) / sum(N*N)
    // scaled by 128. Five frames with 100 states at threshold 2000 give 125000 * 128 / 6251 =
    // 2559, close to 20 * 128. Starting den at 1 avoids a division by zero while the history is
    // empty.
    for (u32 i = 0; i < 5; ++i) {
      nom += This->NiTi[i];
      den += This->NiNi[i];
    }
    // The slope in 1/128 steps; a large sum with a small history would divide by zero.
    if (nom >= (1u << 25) && (den >> 7) != 0) {
      This->Theta = nom / (den >> 7);
    } else {
      const u64 t = (u64(nom) << 7) / den;
      This->Theta = t > 0xFFFFFFFFu ? 0xFFFFFFFFu : u32(t);
    }
    const s32 diff = s32(This->Nset - This->uNbrOfActiveStates);
    // diff is positive when fewer than Nset states are active, which widens the beam. The product
    // can wrap; a sign that disagrees with diff reveals this and selects the limit, which after
    // the shift by 14 is 32767.
    const s32 step = s32(u32(diff) * (This->Alfa * This->Theta));
    constexpr s32 kLim = 32767 * 16384;
    s32 lim;
    if (diff > 0)
      lim = step < 0 ? kLim : (step > kLim ? kLim : step);
    else
      lim = step > 0 ? -kLim : (step < -kLim ? -kLim : step);
    const s32 oldT = This->CurrentPruningT;
    s32 t = (lim >> 14) + oldT;
    if (t > This->ClipMaxTreshold) t = This->ClipMaxTreshold;
    // One frame may cut the threshold to a third at most, from 3000 to no less than 1000, so a
    // burst of states cannot empty the beam at once.
    if (t < oldT / 3) t = oldT / 3;
    This->CurrentPruningT = s16(t);
  } else if (This->u16FrameCounter >= 11 || This->uNbrOfActiveStates > (This->Nset >> 2)) {
    This->PruneAdaptFlag = 1;
  }
  // Tested again instead of using an else, so that the frame which switches adaptation on already
  // records its sample.
  if (This->PruneAdaptFlag) {
    const u32 n = This->uNbrOfActiveStates;
    This->NiTi[This->PruneIndex] = (n * u16(This->CurrentPruningT)) >> 3;
    This->NiNi[This->PruneIndex] = (n * n) >> 3;
    This->PruneIndex = u8((This->PruneIndex + 1) % 5);
  }
}

// Appends below pEndFree, which must be the last slot because its Down is overwritten; null makes
// the first slot. Slots stay linked for reuse.
_BACKTRACESTACK* ExtendBacktraceStack(_NBESTDYNPROG* This, _BACKTRACESTACK* pEndFree) {
  _BACKTRACESTACK* s = nbestGet<_BACKTRACESTACK>(This);
  if (!s) return nullptr;
  s->Down = nullptr;
  s->ToDo = nullptr;
  if (pEndFree) {
    pEndFree->Down = s;
    s->Up = pEndFree;
  } else {
    This->TopOfBacktraceStack = s;
    s->Up = nullptr;
  }
  return s;
}

void CleanUpParBTProc(_NBESTDYNPROG* This, _BACKTRACE* FirstPtr) {
  _BACKTRACESTACK* top = This->TopOfBacktraceStack;
  if (!top && !(top = ExtendBacktraceStack(This, nullptr))) return;  // kept in its chunk
  top->ToDo = FirstPtr;
  // An explicit stack replaces recursion, as a history can be long. freePos is the first free slot
  // and the work lies above it, so the loop ends when freePos is back at top. FirstPtr must have
  // no references left.
  _BACKTRACESTACK* freePos = top->Down ? top->Down : ExtendBacktraceStack(This, top);
  if (!freePos) return;
  while (freePos != top) {
    freePos = freePos->Up;
    // Read out first, because this slot is reused at once for Z's predecessors.
    _BACKTRACE* Z = freePos->ToDo;
    _MINBACKTRACE* m = &Z->MinBt;
    bool head = true;
    while (m) {
      _MINBACKTRACE* next = m->NextInParallel;
      // If two alternatives share a predecessor with Count 2, the first lowers it to 1 and the
      // second to 0, so it is pushed once.
      if (m->Previous && --m->Previous->Count == 0) {
        freePos->ToDo = m->Previous;
        _BACKTRACESTACK* down = freePos->Down ? freePos->Down : ExtendBacktraceStack(This, freePos);
        if (down) freePos = down;  // without a slot the rest of that history stays in its chunk
      }
      // The head alternative is embedded in Z and goes back with it; only the chained ones are
      // nodes of their own.
      if (!head) nbestPut(This, m);
      head = false;
      m = next;
    }
    nbestPut(This, Z);
  }
}

// The slots in ppWordEnds and ppWordPairEnds are not cleared here, so they must be zeroed before
// another step, as InitViterbi does.
void CollectNetwork(_NBESTDYNPROG* This) {
  while (_ACTIVEDPSTATE* S = This->pDynProg) {
    This->pDynProg = S->pNext;
    if (S->pBacktrace) btRelease(This, S->pBacktrace);
    nbestPut(This, S);
  }
  This->uNbrOfActiveStates = 0;
  CollectDummyMemory(This);
}

void CollectDummyMemory(_NBESTDYNPROG* This) {
  while (_DUMMY1NODE* X = This->pDynProgDummy1) {
    This->pDynProgDummy1 = X->pNext;
    if (X->pBacktrace) btRelease(This, X->pBacktrace);
    nbestPut(This, X);
  }
  while (_DUMMY2NODE* E = This->pDynProgDummy2) {
    This->pDynProgDummy2 = E->pNext;
    if (E->pBacktrace) btRelease(This, E->pBacktrace);
    while (_WORDFOLLOWER* f = E->pWordFollowers) {
      E->pWordFollowers = f->pNext;
      nbestPut(This, f);
    }
    nbestPut(This, E);
  }
}

void CollectMemory(_NBESTDYNPROG* This) {
  CollectNetwork(This);
  _DYNPROG_RESULT_NODE* h = static_cast<_DYNPROG_RESULT_NODE*>(This->Result.pResult);
  while (h) {
    _DYNPROG_RESULT_NODE* next = h->pNext;
    while (_DYNPROG_RESULT_NODE* wn = h->pInfo) {
      h->pInfo = wn->pNext;
      nbestPut(This, wn);
    }
    nbestPut(This, h);
    h = next;
  }
  This->Result.pResult = nullptr;
}

void InitViterbi(_NBESTDYNPROG* This) {
  if (!This->TopOfBacktraceStack) ExtendBacktraceStack(This, nullptr);
  CollectMemory(This);
  This->AccumulatedScore = 0;
  This->uCountSilence = 0;
  This->OldWord = 0;
  This->u16FrameCounter = 65535;
  This->sMin = 0;
  This->pStsMin = nullptr;
  This->pStsMinState = nullptr;
  if (This->ppWordEnds) std::memset(This->ppWordEnds, 0, (This->uNbrOfWords + 1) * sizeof(*This->ppWordEnds));
  if (This->ppWordPairEnds)
    std::memset(This->ppWordPairEnds, 0,
                (This->NbrOfStart + This->uNbrOfEdgesInSyntax) * sizeof(*This->ppWordPairEnds));
  u32 made = 0;
  _BACKTRACE* root = This->pStartWords && This->pucMenuMasks ? nbestGet<_BACKTRACE>(This) : nullptr;
  if (root) {
    // The zeroed State marks the sentence start, where describeState ends its walk through the
    // history.
    std::memset(root, 0, sizeof(*root));
    for (u32 k = 0; k < This->NbrOfStart; ++k) {
      const u32 w = u32(This->pStartWords[k]);
      if (!menuMaskBit(This->pucMenuMasks, w)) continue;
      for (u32 p = This->pBeginOfWords[w]; p < This->pBeginOfWords[w + 1]; ++p) {
        _ACTIVEDPSTATE* S = nbestGet<_ACTIVEDPSTATE>(This);
        if (!S) break;
        S->Score = 0;
        S->pStateInDict = This->pTheStateDict + This->pBeginOfWords[p];
        S->pBacktrace = root;
        S->pFollower = nullptr;
        // Start states have no follower entry, so this gives phonemeState a valid place to write
        // its null when it prunes one.
        S->PoF.ppFirstState = &This->DummyWordFollower;
        S->BeginOfWord = 1;
        S->ppWordPairEnd = &This->ppWordPairEnds[k];
        S->pNext = This->pDynProg;
        This->pDynProg = S;
        ++made;
      }
    }
    // The start states share the root, and its count is set once here instead of by btTake for
    // each. Without a state nobody would release it, so it goes back directly.
    root->Count = u16(made);
    if (made == 0) nbestPut(This, root);
  }
  This->uNbrOfActiveStates = made;
  This->CurrentPruningT = This->ClipMaxTreshold;
  This->PruneAdaptFlag = 0;
  std::memset(This->NiTi, 0, sizeof(This->NiTi));
  std::memset(This->NiNi, 0, sizeof(This->NiNi));
  This->PruneIndex = 0;
}

namespace {

// One state: where it lies in its word, its score, and the words and exit frames of its
// history up to the sentence start.
void describeState(const _NBESTDYNPROG* This, const _ACTIVEDPSTATE* S, DbgTapLine& line) {
  const _DICTSTATE* dict = This->pTheStateDict;
  const _DICTSTATE* e = S->pStateInDict;
  const u32 word = dictWordOf(dict, u32(e - dict));
  const u32 phoneme = u32(e->StateIndex >> 2);
  if (isPronEnd(e)) {
    line.add("St %5u End of Wd %5d | Sc %5d |BT : ", phoneme, int(word), int(S->Score));
  } else {
    int toEnd = 0;
    // Relies on every pronunciation ending in a flagged entry; the count is the number of entries
    // still ahead of this state.
    for (const _DICTSTATE* q = e; !isPronEnd(q); ++q) ++toEnd;
    line.add("St %5u Mid(-%2d) in Wd %5d | Sc %5d |BT : ", phoneme, toEnd, int(word), int(S->Score));
  }
  for (const _BACKTRACE* b = S->pBacktrace; b && b->State; b = b->MinBt.Previous)
    line.add("%5d (%d) ", int(dictWordOf(dict, u32(b->State - dict))), int(b->ExitTime));
}

}  // namespace

void WriteDPStAfterPruning(_NBESTDYNPROG* This) {
  const DbgTaps taps(s_tagSubMod, This, __func__);
  const u32 frame = This->u16FrameCounter;
  taps.Line("Frame_NbrActive_Theta_Threshold", "# Frame : %6u \tNbrActive : %6u \tTheta : %2.3f \tTreshold : %6d\n",
            frame, This->uNbrOfActiveStates, double(This->Theta) / 100.0, int(This->CurrentPruningT));
  taps.Line("AllStates", "# Frame: %5u | NbrActive : %5u | PrunThreshold %5d | Minimum Score %5d\n", frame,
            This->uNbrOfActiveStates, int(This->CurrentPruningT), int(This->sMin));
  // Found from the list itself, so it is a state still active; among equal scores the one nearest
  // the front is reported.
  const _ACTIVEDPSTATE* best = nullptr;
  u32 nr = 0;
  for (const _ACTIVEDPSTATE* S = This->pDynProg; S; S = S->pNext, ++nr) {
    if (!best || S->Score < best->Score) best = S;
    DbgTapLine line;
    line.add("Nr %5u | ", nr);
    describeState(This, S, line);
    taps.Line("AllStates", "%s", line.text);
  }
  taps.Line("BestPaths", "# Best Path Frame: %5u | Minimum Score %5d\n", frame, int(This->sMin));
  if (best) {
    DbgTapLine line;
    describeState(This, best, line);
    taps.Line("BestPaths", "%s", line.text);
  }
}
