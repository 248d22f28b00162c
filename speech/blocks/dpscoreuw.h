// User-word scoring search (DpScoreUw): aligns a replayed repetition of a new word with one
// candidate phoneme string, left to right through its phoneme states, optionally framed by
// a silence state at each end, keeping a backtrace of the state changes. The result gives
// the total score, the speech part's score and length, and a confidence against the
// language's garbage model. Scores are s16 per frame, renormalised by the previous minimum.
#pragma once

#include "common/types.h"
#include "speech/blocks/dpgenuw.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"

constexpr s16 DPSCOREUW_MAXSCORE = 30719;  // cap and start value of unreached slots
constexpr u32 DPSCOREUW_NODEBYTES = 24;    // bytes a node counts for in an array's size

enum : u8 {
  DPSCOREUW_START = 1,
  DPSCOREUW_STOP = 2,
  DPSCOREUW_IDLE = 3,
  DPSCOREUW_INITSCOREUSERWORDS = 4,
  DPSCOREUW_SET_PARAM_LIST = 5,
  DPSCOREUW_GET_PARAM_LIST = 6,
  DPSCOREUW_CHANGELANGUAGE = 7,
};

// Raised by the block.
enum : u8 {
  DPSCOREUW_TSDETECTED = 8,
  DPSCOREUW_ERRORSTOP = 11,
  DPSCOREUW_RESULTREADY = 12,
};

struct _SCOREUWBACKTRACE {
  s32 Count;                    // references
  _SCOREUWBACKTRACE* Previous;  // NULL at the root
  u32 Score;                    // absolute score at the exit
  u32 GarbScore;                // absolute garbage score at the exit
  u16 State;                    // the state left
  u32 ExitTime;                 // frame
};

struct _SCOREUWACTIVEDPSTATE {
  s16 Score;
  _SCOREUWBACKTRACE* pBacktrace;
  u16 State;
};

// What control 4 hands over: the phoneme string and at most one silence.
struct _INITSCOREWUSERWORDDATA {
  u32 NbrPhenoms;
  u32 NbrSilPhenoms;
  const u16* pPhenoms;
  const u16* pSilPhenoms;
};

// The score, handed with control 12.
struct _SCOREUSERWORDRES {
  u32 UWScore;
  u32 SpeechScore;
  u32 SpeechLength;
  float NormScore;
  s32 ConfValue;
  u32 StartIdx;
  u32 StopIdx;
  u32 NbrPhenoms;
  _SCOREUWBACKTRACE* pBackTrace;
};

struct _DPSCOREUW;
typedef void (*DPSCOREUW_FUNC)(_DPSCOREUW* This);

struct _DPSCOREUW {
  _BLOCK BaseBlock;
  _INPUTQUEUE* InQueue;
  _OUTPUTQUEUE* ActDistQueue;
  _SCOREUWACTIVEDPSTATE* pDynProg;  // TotNbrPhenoms slots
  u16 AllocSize;
  u32 NbrBacktraceArrs;
  _SCOREUWBACKTRACE** pBacktraceArrs;
  _SCOREUWBACKTRACE* BacktraceFreelist;  // chained through Previous
  u16 NbrPhenoms;
  u16 TotNbrPhenoms;
  u16 NbrSilPhenoms;  // 0 or 1
  u16 NbrPhenomsInLang;
  u16 NbrErgodicPhenoms;
  const u16* pErgodicPhenoms;
  const u16* pPhenoms;
  u16 SilPhenom;
  u16 singleWordGarbPhenom;
  u32 AccumulatedScore;
  u32 AccumulatedGarbScore;
  s16 UserWordScore;
  s16 sMin;
  u8 optionalPaths;
  u8 EndOfSpeech;
  u32 FrameCounter;
  u32 TimeOut;  // 0: none
  DPSCOREUW_FUNC MakeActiveDist;
  _ACTDISTSTATE ActDistState;
  DPSCOREUW_FUNC SendResult;
  // Highest phenom the search reads (slot states and the garbage model); checked against
  // each distance vector before it is used.
  u16 MaxStateUsed;
};

_BLOCK* ConstructDpScoreUw(_TOS* pTos, u8 BlockID);
u8 InitDpScoreUw(_BLOCK* pBlock);
void IdleDpScoreUwProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
void DpScoreUwProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlDpScoreUw(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM CParam2);
