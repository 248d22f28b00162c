// The recognizer engine record: the runtime instance at its head, the engine's object
// (id 0), the active language and context, the compiled contexts and the lexical tree with
// its word history and user-word pseudo units.
//
// Only the members that the context compilers and the tree builder use are here so far;
// the rest of the engine joins them as it is built.
#pragma once

#include "common/types.h"
#include "speech/blocks/distfuncs.h"
#include "speech/blocks/isotree.h"
#include "speech/ctxdata/ctxdata.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"

struct _DYNPROG_CTXINFO;
struct _DYNPROG_EXEV_CTXINFO;
struct _SECONDPASSINFO;
struct _NEWID2OLDID;

// Context handle: the context blob (a native, checked copy) and the heap it came from.
struct _CTXIMPORT {
  const void* pCtx;
  void* hHeap;
};

// Tonal second pass over a tree context: where the context's pronunciations are.
struct _CHINESE_SECONDPASSINFO {
  const u16* pCtxLexicon;
  const u32* pCtxPronBegin;
};

struct _CTXINFO {
  _DYNPROG_CTXINFO* pDynProgCtxInfo;
  _DYNPROG_CTXINFO* pSpellingDynProgCtxInfo;
  _SECONDPASSINFO* pSecondPassInfo;
  _CHINESE_SECONDPASSINFO* pChineseSecondPassInfo;
  _DYNPROG_CTXINFO* pSecondPassDynProgCtxInfo;
  _NEWID2OLDID* pNewWordID2OldWordID;
  _ISOWORD_NODE* pCtxTree;
  _DYNPROG_EXEV_CTXINFO* pExEvCtxInfo;
};

// The engine's own parameters (the first part of its parameter list).
struct _ARCHIPARAM {
  u32 TimeOut;           // frames, 0 = no time-out
  u32 SecondPassEnable;
  u32 UWMinSpeechDur;
  s32 UWConfThres1;
  s32 UWConfThres2;
  u32 ExtraEventEnable;
};

// Parameter list; the blocks' parts join as the engine is built.
struct _PARAMLIST {
  _ARCHIPARAM ArchiParam;
};

struct _ENGINE {
  _TOS Tos;
  _OBJECT Object;  // pTos = &Tos, BlockID 0
  void* hHeap;
  _PARAMLIST ParamList;
  _CTXIMPORT* ActivatedContext;
  u8 IsActiveContextSpelling;
  u8 IsActiveContextIsoWord;  // 1 isolated word; for a normal context searched as a tree,
                              // MaxNbrWordsInISOWordSentence
  _CTXINFO CtxInfo;
  _LANGUAGE* pLang;
  s16 WordPenalty;
  _ISOWORD_BACKTRACE* pBacktraceArray;
  u32 NbrBacktraceAllocated;
  u32 MaxNbrWordsInISOWordSentence;
  s32 bSetOptimalParameters;
  _DISTCALCFUNCS DistCalcFuncs;
  u16* pUserWordLngSpeechUnitLex;
  u32* pFirstPhenomOfUserWordSpeechUnit;
  u16 NbrUserWordSpeechUnits;
  u32 NbrUserWordPhenomsAllocated;
};

// Engine controls raised by the engine object.
enum : u8 {
  ARCHI_CHANGECTX = 36,
  ARCHI_CTXDELETED = 41,
};

// Parameter Id of the engine into *pValue: 0, 18 for a NULL pValue, 10 for an unknown id.
s32 casrGetParam(_ENGINE* pEngine, u32 Id, u32* pValue);

// Releases every compiled context of the engine, the second-pass word map and the lexical tree.
void FreeCtxInfo(_ENGINE* pEngine);
