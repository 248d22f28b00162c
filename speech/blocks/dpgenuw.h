// User-word transcription search (DpGenUw): transcribes one spoken repetition of a new word
// into phonemes by a Viterbi search over a free loop of the language's training phonemes,
// between a leading and a trailing silence. It reads full distance vectors (one s16 per
// phenom) from the distance block and asks it, frame by frame, for the next vector. Scores
// are s16, lower is better, renormalised every frame by the previous frame's best.
#pragma once

#include "common/types.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"

constexpr u32 DPGENUW_LOOPSLOTS = 20;  // slots of the phoneme loop
constexpr u32 DPGENUW_LEADSIL = 20;    // slot of the leading silence
constexpr u32 DPGENUW_TRAILSIL = 21;   // slot of the trailing silence
constexpr u32 DPGENUW_NBRSLOTS = 22;
constexpr s16 DPGENUW_MAXSCORE = 31622;    // cap and start value of unreached slots
constexpr s16 DPGENUW_ERGODICDIST = 1020;  // distance given to the ergodic phenoms but silence
constexpr s16 DPGENUW_USEDDIST = 1024;     // distance of a phoneme already held by a slot
constexpr u32 DPGENUW_NODEBYTES = 12;      // bytes a node counts for in an array's size

// Block-local error codes of the log.
constexpr u16 ERR_MEMALLOC = 113;
constexpr u16 ERR_TOMANYSTATESACTIVE = 119;

enum : u8 {
  DPGENUW_START = 3,
  DPGENUW_STOP = 4,
  DPGENUW_IDLE = 5,
  DPGENUW_NOP = 21,
  DPGENUW_INITUSERWORDS = 23,
  DPGENUW_SET_PARAM = 26,
  DPGENUW_GET_PARAM = 27,
  DPGENUW_CHANGELANGUAGE = 34,
};

// Raised by the block.
enum : u8 {
  DPGENUW_TSDETECTED = 8,
  DPGENUW_ERRORSTOP = 11,
  DPGENUW_RESULTREADY = 12,
};

enum _ACTDISTSTATE : u32 { ACTDISTSTATE_MakeAllDist = 0, ACTDISTSTATE_MakeActiveDist = 1 };

struct _GENUWBACKTRACE {
  _GENUWBACKTRACE* pPreviousBt;  // NULL at the root
  u16 State;                     // the state that was left
  s16 Count;                     // references
  u32 ExitTime;                  // frame
};

struct _GENUWACTIVEDPSTATE {
  u16 State;  // phenom whose distance the slot consumes
  s16 Score;
  _GENUWBACKTRACE* pBacktrace;
};

// What control 23 hands over: the training phonemes and the silence.
struct _INITUSERWORDDATA {
  u32 NbrPhenoms;
  const u16* pPhenoms;
  u16 SilPhenome;
};

// The transcription, handed with control 12: the header, then NbrPhenoms u16 states.
struct _USERWORDRES {
  float NormScore;
  u32 SpeechFrames;
  u32 NbrPhenoms;
};
inline u16* userwordresPhenoms(_USERWORDRES* r) { return reinterpret_cast<u16*>(r + 1); }

struct _DPGENUW;
typedef void (*DPGENUW_FUNC)(_DPGENUW* This);

struct _DPGENUW {
  _BLOCK BaseBlock;
  _INPUTQUEUE* InQueue;
  _OUTPUTQUEUE* ActDistQueue;
  u16 uCountSilence;
  u16 uNbrWords;
  s16 WordTransPenal;
  s16 PhenTransPenal;
  _GENUWACTIVEDPSTATE* pDynProg;       // DPGENUW_NBRSLOTS slots
  _GENUWBACKTRACE** pBacktraceArrs;    // NbrBacktraceArrs node arrays
  _GENUWBACKTRACE* BacktraceFreelist;  // chained through pPreviousBt
  u32 uCountSilenceThreshold;
  s32 OldWord;
  u16 NbrErgodicPhenoms;
  const u16* pErgodicPhenoms;
  s16 OffsetPhenToStat;
  u32 NbrPhenoms;
  u32 NbrPhenInUW;
  u16 UWNbrPhenoms;
  const u16* UWpPhenoms;
  u16 UWSilPhenom;
  u32 AccumulatedScore;
  u32 UserWordScore;
  s32 OldSize;
  s16 sMin;
  s16* pStsMin;
  u8 EndOfSpeech;
  u32 FrameCounter;
  u32 TimeOut;
  DPGENUW_FUNC MakeActiveDist;
  _ACTDISTSTATE ActDistState;
  DPGENUW_FUNC SendResult;
  s16* BestScores;
  u16* BestStates;
  u32 NbrBacktraceNodes;
  u32 MaxNbrBacktraceNodes;
  u16 NbrBacktraceArrs;
  u16 AllocSize;
  // Loop slots in use: the first 20 training phonemes, fewer when the inventory is smaller.
  u16 NbrLoopSlots;
  // Highest phenom the search reads (the inventory's and the silence); checked against each
  // distance vector before it is used.
  u16 MaxStateUsed;
};

_BLOCK* ConstructDpGenUw(_TOS* pTos, u8 BlockID);
u8 InitDpGenUw(_BLOCK* pBlock);
void IdleDpGenUwProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
void DpGenUwProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlDpGenUw(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM CParam2);
