// Extra-event search (ExtraEventDp): scores, frame by frame beside the main search, how well
// the utterance is explained by the language's rejection word: a loop of silence, any one
// pronunciation of the rejection word, silence again. It reads the distance cache and the
// frame offset that the leading search set up through the distance interface.
#pragma once

#include "common/types.h"
#include "speech/blocks/distfuncs.h"
#include "speech/blocks/dynprogctx.h"
#include "speech/tos/tos.h"

constexpr s32 EXEV_UNREACHABLE = 0x7FFFF7FF;

struct _EXEVACTIVEDPSTATE {
  s32 Score;       // accumulated score, EXEV_UNREACHABLE when no path reaches the state
  u32 StateIndex;  // phenom whose distance the state consumes
};

struct _EXEVDP {
  _BLOCK BaseBlock;
  _INPUTQUEUE* LabelInQueue;
  void* pDistCalc;
  s16 (*CalculateDistance)(void* pThis, u32 Phenom);
  s32 (*GetDistanceOffset)(void* pThis);
  s16* (*GetpCachedDistances_DISTBLK)(void* pThis);
  s16* pCachedDistances_DISTBLK;
  u32 NbrPhenomes;  // states of the network
  const _DICTSTATE* pStateInDict;
  s32 BestScore;
  s32 AccumulatedScoreOffset;
  s32 Rejection_NBS_penalty;
  s32 Rejection_NBS_path_penalty;
  u32 NbrOfPronunciations_RejectionWord;
  const u16* pBeginOfPronunciationsInDict;
  _EXEVACTIVEDPSTATE* pDynProg;
};

enum : u8 {
  EXTRAEVENTDP_GET_EXTRAEVENTSCORE = 1,
  EXTRAEVENTDP_START = 2,
  EXTRAEVENTDP_STOP = 3,
  EXTRAEVENTDP_SET_DISTCALCFUNCS = 6,
  EXTRAEVENTDP_CHANGELANGUAGE = 7,
  EXTRAEVENTDP_SETCTX = 8,
};

_BLOCK* ConstructExtraEventDp(_TOS* pTos, u8 BlockID);
u8 InitExtraEventDP(_BLOCK* pBlock);
void ProcessExtraEventDP(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlExtraEventDP(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM CParam2);
