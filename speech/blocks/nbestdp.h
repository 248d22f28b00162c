// N-best search block (NBestDynProg): a frame-synchronous Viterbi search over the state
// dictionary of a compiled context (speech/blocks/dynprogctx.h). Every active state is one
// dictionary entry of one word instance; word ends meet in word-pair exits and word exits
// that keep every predecessor as a parallel alternative of a shared, reference-counted
// backtrace, from which the n-best list is drawn when the search stops. The number of active
// states is held near a target by an adaptive pruning threshold. The block also keeps the
// garbage-model sums and detects the end of speech.
//
// State scores are s16 and relative (each frame's distances are reduced by the previous
// frame's best score, which AccumulatedScore collects); backtrace and result scores are u32
// and absolute. Lower is better.
#pragma once

#include "common/types.h"
#include "speech/blocks/distfuncs.h"
#include "speech/blocks/dynprog.h"
#include "speech/blocks/dynprogctx.h"
#include "speech/ctxdata/ctxdata.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"

struct _BACKTRACE;

// One alternative of a backtrace (the best one is the head's MinBt).
struct _MINBACKTRACE {
  _BACKTRACE* Previous;  // one reference held
  _MINBACKTRACE* NextInParallel;
  u32 Score;  // absolute
};

struct _BACKTRACE {
  _MINBACKTRACE MinBt;
  u16 Count;                // references held on this backtrace
  u16 ExitTime;             // frame at which what follows begins
  const _DICTSTATE* State;  // word end (or marked last phoneme); NULL for the sentence-start root
};

// Work slot of the iterative release and of the backtrace walk.
struct _BACKTRACESTACK {
  _BACKTRACESTACK* Up;
  _BACKTRACESTACK* Down;
  _BACKTRACE* ToDo;
};

struct _WORDFOLLOWER;

struct _ACTIVEDPSTATE {
  _ACTIVEDPSTATE* pNext;
  s16 Score;
  u8 BeginOfWord;
  const _DICTSTATE* pStateInDict;
  _BACKTRACE* pBacktrace;
  union {
    _ACTIVEDPSTATE** ppFirstState;  // BeginOfWord 1: the slot that points at this state
    _ACTIVEDPSTATE* pPredecessor;   // otherwise: the state of the previous entry, or NULL
    _WORDFOLLOWER* pWordFollowers;
  } PoF;
  _ACTIVEDPSTATE** ppWordPairEnd;  // the instance's word-pair slot
  _ACTIVEDPSTATE* pFollower;       // next entry's state; a shared silence state's exit node
};

// Word-pair exit: the best way out of one word instance in one frame.
struct _DUMMY1NODE {
  _DUMMY1NODE* pNext;
  s16 Score;
  const _DICTSTATE* pStateInDict;
  _BACKTRACE* pBacktrace;
  union {
    _ACTIVEDPSTATE** ppWordPairEnd;  // without optional silence
    _ACTIVEDPSTATE* pPredecessor;    // with it: the instance's silence state
  } PoF;
};

struct _WORDFOLLOWER {
  _WORDFOLLOWER* pNext;
  _ACTIVEDPSTATE* pActiveState;  // NULL once that state is gone
};

// Word exit: every word-pair exit of one word in one frame, merged.
struct _DUMMY2NODE {
  _DUMMY2NODE* pNext;
  s16 Score;
  _BACKTRACE* pBacktrace;
  s32 WordID;
  _WORDFOLLOWER* pWordFollowers;
};

// A hypothesis (pInfo its first word) or a word (StateNbr, Score, ExitTime).
struct _DYNPROG_RESULT_NODE {
  u32 StateNbr;
  u32 Score;
  u32 ExitTime;
  _DYNPROG_RESULT_NODE* pInfo;
  _DYNPROG_RESULT_NODE* pNext;
};

enum _ENDOFSPEECH { ENDOFSPEECH_None = 0, ENDOFSPEECH_StopCriterium = 1 };

struct _NBESTDYNPROG;
typedef int (*NBESTSTEPFUNC)(_NBESTDYNPROG* This);

struct _NBESTDYNPROG {
  _BLOCK BaseBlock;
  void* pDistCalc;
  s16 (*CalculateDistance)(void* pThis, u32 Phenom);
  void (*InitCalculateDistances)(void* pThis, s16* pDistances, u8* pLabels, u8 Speech, s32 sOffset);
  s16* (*GetpCachedDistances_DISTBLK)(void* pThis);
  s16* pCachedDistances_DISTBLK;
  u32 NbrPhenomes;
  u32 uCountSilence;
  u32 uNbrOfWords;
  u32 uNbrOfWordsBit;
  u32 uLastState;
  const u32* pBeginOfWords;
  const _DICTSTATE* pTheStateDict;
  _BACKTRACESTACK* TopOfBacktraceStack;
  _DYNPROG_RESULT Result;  // pResult is the first _DYNPROG_RESULT_NODE
  u32 uNbrOfActiveStates;
  _ACTIVEDPSTATE* pDynProg;
  _DUMMY1NODE* pDynProgDummy1;
  _DUMMY2NODE* pDynProgDummy2;
  const u32* pSyntax;
  u8* pucMenuMasks;
  s32** ppNext;
  s32* pNextList;
  _ACTIVEDPSTATE* DummyWordFollower;
  _DUMMY2NODE** ppWordEnds;
  _ACTIVEDPSTATE** ppWordPairEnds;
  u32 uNbrOfEdgesInSyntax;
  const u16* pWordProps;
  s32 OwnsWordsProps;
  u32 SingleWordGarbagePhenom;
  u32 SentenceGarbagePhenom;
  _ENDOFSPEECH EndOfSpeech;
  u16 u16FrameCounter;
  NBESTSTEPFUNC DynamicProgramming;
  u32 MaxNBest;
  u32 NbrOfStart;
  s32* pStartWords;
  u32 uCountSilenceThreshold;
  u32 uOriCountSilenceThreshold;
  s32 OldWord;
  u32 Nset;
  u8 PruneAdaptFlag;
  s16 CurrentPruningT;
  s16 ClipMaxTreshold;
  float InitTreshFactor;
  u32 Theta;
  u32 Alfa;
  u32 NiTi[5];
  u32 NiNi[5];
  u8 PruneIndex;
  s16 sMin;
  _ACTIVEDPSTATE* pStsMin;
  // Dictionary entry of pStsMin when it was chosen: the end-of-speech test reads the word
  // from here, since the state itself may have been given back since.
  const _DICTSTATE* pStsMinState;
  s16 sMinClip;
  u32 AccumulatedScore;
  const s16* pWordPenalties;
  u8 NodeShortage;  // a search node could not be had in this step
};

// Controls of the block beyond the shared ones (speech/blocks/dynprog.h).
enum : u8 {
  DYNPROG_ERRORSTOP = 11,
  DYNPROG_SETACTWORDS = 28,
  DYNPROG_GETACTWORDS = 29,
  DYNPROG_SETINACTWORDS = 30,
};

// Error codes of the block.
constexpr u16 DYNPROG_ERR_MEMALLOC = 113;
constexpr u16 DYNPROG_ERR_TOMANYSTATESACTIVE = 119;

_BLOCK* ConstructNBestDynProg(_TOS* pTos, u8 BlockID);
u8 InitNBestDynProgProcess(_BLOCK* pBlock);
void NBestDynProgProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlNBestDynProgProcess(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam1, TOSPARAM CParam2);

// Viterbi step, pruning and node memory.
void InitViterbi(_NBESTDYNPROG* This);
int DynProgAccNBestNoOptSil(_NBESTDYNPROG* This);
int DynProgAccNBestOptSil(_NBESTDYNPROG* This);
void PrunDynProg(_NBESTDYNPROG* This);
// Among equal frame minima a state of a stop word takes the minimum.
void UpdateNewMinIfScoreEqual(_NBESTDYNPROG* This, _ACTIVEDPSTATE* pDp1);
void CleanUpParBTProc(_NBESTDYNPROG* This, _BACKTRACE* FirstPtr);
_BACKTRACESTACK* ExtendBacktraceStack(_NBESTDYNPROG* This, _BACKTRACESTACK* pEndFree);
void CollectMemory(_NBESTDYNPROG* This);
void CollectDummyMemory(_NBESTDYNPROG* This);
// Gives back every active state, word-pair exit and word exit (the result stays).
void CollectNetwork(_NBESTDYNPROG* This);
// The debug taps of the network after a step (frame, threshold, every state and the best one).
void WriteDPStAfterPruning(_NBESTDYNPROG* This);

// Backtrace and result.
u8 FindBestRecognised(_NBESTDYNPROG* This);
u32 FindBestBacktraces(_NBESTDYNPROG* This, _ACTIVEDPSTATE*** ppActDps);
int ScoreCompare(const void* A, const void* B);
_DYNPROG_RESULT_NODE* BacktraceWordsParBT(_NBESTDYNPROG* This, _ACTIVEDPSTATE* pDPState);
_BACKTRACE* CopyParBT(_NBESTDYNPROG* This, _BACKTRACE* ThisPtr);
_BACKTRACE* BestBTAhead(_BACKTRACE* ThisPtr);
_MINBACKTRACE* BestMinBTAhead(_MINBACKTRACE* ThisPtr);

// Node memory of the runtime's small-block allocator, by record type.
template <typename T>
inline T* nbestGet(_NBESTDYNPROG* This) {
  T* p = static_cast<T*>(fastallo_Get(&This->BaseBlock.Object.pTos->FastAllocHeap, fastallo_Words(sizeof(T))));
  if (!p) This->NodeShortage = 1;
  return p;
}
template <typename T>
inline void nbestPut(_NBESTDYNPROG* This, T* p) {
  fastallo_Put(&This->BaseBlock.Object.pTos->FastAllocHeap, p, fastallo_Words(sizeof(T)));
}
// Takes one reference on b; releases one (a backtrace left without any is given back).
inline void btTake(_BACKTRACE* b) { ++b->Count; }
inline void btRelease(_NBESTDYNPROG* This, _BACKTRACE* b) {
  if (--b->Count == 0) CleanUpParBTProc(This, b);
}
