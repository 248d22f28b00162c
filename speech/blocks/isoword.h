// Isolated-word tree search (IsoWordTokenDp): a frame-synchronous Viterbi search by token
// passing over a lexical tree. Every active node carries a token with one score per state of
// its speech unit; the number of active nodes is held near a target by histogram pruning
// during the frame. The block also keeps two garbage-model tracks, detects the end of speech
// (the best hypothesis resting in a word end) and delivers the N best word ends at stop.
//
// Scores are s16 accumulated distances, lower is better, renormalised every frame by the
// previous frame's best score. ISOWORD_OUT marks a state outside the beam.
#pragma once

#include "common/types.h"
#include "speech/blocks/distfuncs.h"
#include "speech/blocks/dynprog.h"
#include "speech/blocks/isotree.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"

constexpr s16 ISOWORD_OUT = 31743;

// Token of an active node: the two counts, then u8LastState + 1 s16 scores.
struct _ISOWORD_TOKEN {
  u8 u8LastActState;  // highest state holding a live score
  u8 u8LastState;     // the unit's last state (states - 1)
};
inline s16* isowordScores(_ISOWORD_TOKEN* t) { return reinterpret_cast<s16*>(reinterpret_cast<u8*>(t) + 2); }
// Small-block words of a token for a unit of `states` states (2 + 2 * states bytes,
// rounded up to a multiple of 4).
constexpr u16 isowordTokenWords(u32 states) { return fastallo_Words((2 + 2 * states + 3) & ~3u); }

// Ring of active node pointers: the previous frame's NbrFrom nodes from pFirstFrom, the
// current frame's from pFirstTo on, wrapping from pTail to pHead.
struct _WHEEL {
  _ISOWORD_NODE** pHead;
  _ISOWORD_NODE** pFirstFrom;
  _ISOWORD_NODE** pFirstTo;
  _ISOWORD_NODE** pTail;
  u32 WheelSize;
  u32 NbrFrom;  // nodes of the previous frame (the ring may be full)
};

struct _HISTO {
  u32* pHead;
  u32 NrBins;
};

struct _BESTPHOSCORE {
  s16* pHead;     // best state score of each node created in the frame, in creation order
  u32 Size;       // capacity
  s32 NrUpdated;  // entries still valid from an earlier pruning of the same frame
};

struct _WORDRESULT {
  s32 WordID;  // word id, or ~index into the backtrace array
  s32 Score;
};

struct _ISOWORDTOKENDP {
  _BLOCK BaseBlock;
  void* pDistCalc;
  void (*InitCalculateDistances)(void* pThis, s16* pDistances, u8* pLabels, u8 Speech, s32 sOffset);
  s16* (*GetpCachedDistances_DISTBLK)(void* pThis);
  s16 (*CalculateDistance)(void* pThis, u32 Phenom);
  s16* pCachedDistances_DISTBLK;
  u32 NbrPhenomes;
  const u32* pLngSpeechUnitLex;
  u16 LngNbrSpeechUnits;
  _WHEEL Wheel;
  s16 BPthr;
  s16 BestScore;
  s32 s32MaxNrActPho;
  s32 s32Accuracy;
  s32 s32ReducedAccuracy;
  _HISTO Histogram;
  _BESTPHOSCORE BestPhoScore;
  _ISOWORD_NODE* pBestNode;
  s32 s32AccumulatedScore;
  _ISOWORD_NODE* pNodeHead;
  s16 BeamW;
  u32 TSCount;
  u32 OriTSCount;
  u32 MaxNBest;
  u8 TSEnable;
  u32 uNrFrSinceLastSpeech;
  _DYNPROG_RESULT Result;
  u32 FrameCounter;
  u32 SingleWordGarbagePhenom;
  u32 SentenceGarbagePhenom;
  const u16* pUserWordLngSuLex;
  const u32* pFirstPhenomOfUwSu;
};

_BLOCK* ConstructIsoWordTokenDp(_TOS* pTos, u8 BlockID);
u8 InitIsoWordTokenDpProcess(_BLOCK* pBlock);
void IsoWordTokenDpProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlIsoWordTokenDp(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM CParam2);
