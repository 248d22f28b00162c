// Acoustic distance block DistCalc: owns the loaded language's acoustic models and turns the
// labels of one frame into one signed 16-bit distance (a quantised minus-log probability) per
// phenom. The searches ask for distances on demand through `_DISTCALCFUNCS`; the user-word
// blocks get full distance vectors on the block's output queue. The block also adapts the
// model of silence to the surroundings (distsil.cpp) and keeps that adaptation as its part
// of the engine's session data.
#pragma once

#include "common/types.h"
#include "speech/blocks/distfuncs.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"

// Per-code-book arrays of the record have this many slots.
constexpr u32 DISTCALC_MAX_CDB_SLOTS = 10;
// Silence-frame weighting steps between two renormalisations of the adapted distributions.
constexpr u32 DISTCALC_STEPS_PER_NORM = 20;

enum : u8 {
  DISTCALC_ADAPTSILSTATE = 2,
  DISTCALC_STOPADAPTSILSTATE = 3,
  DISTCALC_PUT_SESSION = 10,
  DISTCALC_GET_SESSION = 11,
  DISTCALC_GET_PARAM = 13,
  DISTCALC_SET_PARAM = 15,
  DISTCALC_LOAD_LANGUAGE = 16,
  DISTCALC_RESET_SILADAPT = 22,
  DISTCALC_START_SIL_QUEUE = 23,
  DISTCALC_STOP_SIL_QUEUE = 24,
  DISTCALC_CLEAR_ACTIVEDIST = 25,
  DISTCALC_GET_ADAPTSILSTATE = 26,
  DISTCALC_GET_DISTCALCFUNCS = 27,
  DISTCALC_PROCESS_OFF = 28,
  DISTCALC_PROCESS_ON = 29,
  DISTCALC_UNLOAD_LANGUAGE = 30,
  DISTCALC_RESIZEQUEUES = 31,
};

// Input slots of the block (when it has queues) and its one output.
enum : u32 { DISTCALC_IN_SILENCE = 0, DISTCALC_IN_LABELS = 1, DISTCALC_IN_ACTIVEDIST = 2 };

struct DISTSIL;

// Probability matrix of one code book: one row per label value, each a row of quantised
// minus-log probabilities (one per distribution, or two 4-bit entries per byte).
struct _PROBMATRIX {
  const u8** Matrix;  // row pointers into the language's probability bytes
  u16 Rows;           // label values
  u16 Columns;        // bytes per row
  u8* pHisto;         // per label value, silence frames counted in the current step
};

// View of the language's tied-state matrix.
struct WMATRIX_ {
  const u16* Matrix;
  u16 Rows;     // tied states
  u16 Columns;  // code books
};

// The block's parameters, part of the engine's parameter list.
struct _DISTPARAM {
  s16 AnySpeechPenalty;
  s16 RejectionPenalty;
};

typedef void (*DISTCALCROUTINE)(DISTSIL* pThis, u16* pDistances, u16 NbrLabels, u32 AdaptSilDist);

struct DISTSIL {
  _BLOCK BaseBlock;
  u16* ActiveDist;     // current request: entry 0 a count n, entries 1..n phenoms
  u8* ActiveBoolDist;  // per-phenom flags of the same request, from byte 2 x NbrPhenoms
  u16 NbrCodeBooks;
  const u8* Ptrs[DISTCALC_MAX_CDB_SLOTS];  // per code book, the matrix row of the frame's label
  // The tied-state matrix; phenom p (not ergodic) reads row p - NbrErgodicPhenoms. Set only
  // while a language is loaded.
  const u16* VenPtr;
  s32 sOffset;
  _OUTPUTQUEUE* OutQueue;
  DISTCALCROUTINE DistCalc;  // queue-mode routine, 8-bit or 4-bit
  s16* pCachedDistances;     // NbrPhenoms entries
  _PROBMATRIX* SIMatrices;
  WMATRIX_ SIVennoxMatrix;
  _PROBMATRIX* ActiveMatrices;
  WMATRIX_* ActiveVennoxMatrix;
  u16 NbrSIMatrices, NbrActiveMatrices;
  s16 AnySpeechPenalty, RejectionPenalty;
  u16 NbrErgodicStates, NbrPhenoms, NbrErgodicPhenoms, NbrNonErgodicPhenoms;
  s16 OffsetPhenToStat;
  const u16* pErgodicStates;
  const u16* pErgodicPhenoms;
  u16* pErgodicDist;          // per ergodic state, its distance in the current frame
  s16* pLocalErgodicPenalty;  // per ergodic-phenom member, with the two penalty parameters
  const s16* pErgodicPenalty;
  u8* ppAdaptSil[DISTCALC_MAX_CDB_SLOTS];  // per code book, the adapted silence distribution
  u16 AdaptSilState;
  u32 Frame, Frame2;
  u8 NeverAdapt, SilAdaptOn;
  u8 Process;       // the block may run its queue process
  float* ExpTable;  // 256 linear probabilities of the byte scale
  float MaxProb, MinProb;
  float Epsilon;
  u32 FramesToBulk;
  u8** ppLookUp;  // FramesToBulk + 1 rows of 256 bytes
  s32 FrameCounter;
  u16 MaxNbrCodeBooks;  // bytes of a label element on the label input
  u8 FourBit;           // the loaded models hold 4-bit entries
  u8* pNoLabelRow;      // a zero row read for a label that names no code word
  // The ergodic states' members laid out for the per-frame pass: per member its NbrCodeBooks
  // columns in a row; state s holds members [pErgodicColsBegin[s], pErgodicColsBegin[s + 1]),
  // the adapted silence state left out and flagged in pErgodicHasAdaptSil[s] instead.
  u16* pErgodicCols;
  u32* pErgodicColsBegin;
  u8* pErgodicHasAdaptSil;
  // The ergodic states' distances without the adapted silence state, by the labels of the
  // frame: the second pass replays the labels of the utterance, whose filler distances are
  // then looked up instead of summed again. DISTCALC_MEMO_SLOTS entries of MemoEntryBytes:
  // a stamp (u32, 0 = empty), the labels, then NbrErgodicStates u16 distances.
  u8* pErgodicMemo;
  u32 MemoEntryBytes;
  u32 MemoStamp;
};

// Entries of the filler-distance memo and how many neighbours a lookup tries.
constexpr u32 DISTCALC_MEMO_SLOTS = 1024;
constexpr u32 DISTCALC_MEMO_PROBES = 8;

_BLOCK* ConstructDistCalc(_TOS* pTos, u8 BlockID);
u8 InitDistSilProcess(_BLOCK* pBlock);
void IdleDistCalcProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
void DistSilProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
u8 ControlDistSilProcess(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam1, TOSPARAM CParam2);

// The distance interface (the _DISTCALCFUNCS slots; pThis is the DISTSIL record).
// InitCalculateDistances sets up the frame and writes the ergodic phenoms' distances into
// pDistances[0 .. NbrErgodicPhenoms - 1] only; CalculateDistance is the distance of one
// normal phenom, minus the frame's offset.
void InitCalculateDistances(void* pThis, s16* pDistances, u8* pLabels, u8 Speech, s32 sOffset);
s16 CalculateDistance(void* pThis, u32 Phenom);
s16 CalculateDistance4Bit(void* pThis, u32 Phenom);
s16* GetpCachedDistances(void* pThis);
s32 GetDistanceOffset(void* pThis);

// ---- Silence model adaptation (distsil.cpp) ----
// Builds ExpTable and the lookup rows and sets the adaptation state; 1 on failure.
u8 InitSilAdaptation(DISTSIL* pThis);
void FreeSilAdaptation(DISTSIL* pThis);
// Switches the counting on or off and starts or disables the silence input's reader;
// 0 on success, 1 when that queue control fails.
u8 SilAdaptEnable(DISTSIL* pThis, u8 On);
void ResetSilenceAdaptation(DISTSIL* pThis);
void CopySilProbs(DISTSIL* pThis);
// Counts one label frame (when it adapts) and moves the distributions on a step.
void SilAdaptFrame(DISTSIL* pThis, const u8* pLabels, u8 Speech);
// Bytes of the block's session data: 8 + 2 x the label values of every code book.
u32 DistCalcSessionSize(const DISTSIL* pThis);
void DistCalcGetSession(const DISTSIL* pThis, u8* pBuffer);
// Restores the session data; refuses (0, nothing changed) data whose step counts and label
// counters the adaptation could not have produced.
u8 DistCalcPutSession(DISTSIL* pThis, const u8* pBuffer);
// The adapted values alone, one byte per label value of every code book.
u32 DistCalcAdaptSilStateSize(const DISTSIL* pThis);
void DistCalcGetAdaptSilState(const DISTSIL* pThis, u8* pBuffer);
