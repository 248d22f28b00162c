// The recognizer engine record: the runtime instance at its head, the engine's object
// (id 0), the active language and context, the compiled contexts and the lexical tree with
// its word history and user-word pseudo units.
//
// Also the engine's interface (casr*): opening and closing, parameters, language, session
// data and contexts, listening, results.
#pragma once

#include "common/types.h"
#include "speech/blocks/distfuncs.h"
#include "speech/blocks/dpscoreuw.h"
#include "speech/blocks/dynprog.h"
#include "speech/blocks/flblocks/gender.h"
#include "speech/blocks/flblocks/triggerlr.h"
#include "speech/blocks/flblocks/vad.h"
#include "speech/blocks/flfxblks/dist93.h"
#include "speech/blocks/isotree.h"
#include "speech/ctxdata/ctxdata.h"
#include "speech/langdata/langdata.h"
#include "speech/tos/tos.h"

struct _DYNPROG_CTXINFO;
struct _DYNPROG_EXEV_CTXINFO;
struct _SECONDPASSINFO;
struct _NEWID2OLDID;

// One repetition of a word in training: its transcription and its speech length.
struct _USERWORDUTT {
  u32 SpeechFrames;
  u32 NbrPhenoms;
  u16* pPhenoms;
};

// One code book's counts (then byte log-probabilities) per code word and state of a word in
// training: Counts[a * NbrStates + j] for code word a and state j.
struct _COUNTMATRIX {
  u16* Counts;
  u32 CountsSize;
  u16* SumCounts;  // per state
  u32 SumCountsSize;
  _COUNTMATRIX* Next;
};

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
  u32 TimeOut;  // frames, 0 = no time-out
  u32 SecondPassEnable;
  u32 UWMinSpeechDur;
  s32 UWConfThres1;
  s32 UWConfThres2;
  u32 ExtraEventEnable;
};

// Parameter list: the engine's own part, then one part per owning block.
struct _PARAMLIST {
  _ARCHIPARAM ArchiParam;
  _PARAMLIST_VAD VadParam;
  _PARAMLIST_TRIGGER TriggerParam;
  _GENDERPARAM GenderParam;
  _DISTPARAM DistParam;
  _DYNPROG_PARAM DynProgParam;
};

// Data handle: a language (its checked native copy, owned by the handle) or a session block
// (the caller's, in host order).
struct _DATAIMPORT {
  const void* pData;
  void* hHeap;
  void* pNative;  // the language copy this handle owns, NULL for session data
};

// Recognizer states.
enum _CASRSTATE : u32 {
  CASR_BOOT = 0,
  CASR_DATAREADY = 1,
  CASR_IDLE = 2,
  CASR_SLEEP = 3,
  CASR_RUN = 4,
  CASR_RECOVER = 5,
  CASR_SECONDPASS = 6,
  CASR_SPELLSLEEP = 7,
  CASR_SPELLRUN = 8,
  CASR_SPELLRECOVER = 9,
  CASR_SPELLSECONDPASS = 10,
  CASR_ISOWORDSLEEP = 11,
  CASR_ISOWORDRUN = 12,
  CASR_ISOWORDRECOVER = 13,
  CASR_ISOWORDSECONDPASS = 14,
  CASR_PROMPT = 15,
  CASR_RECORDSLEEP = 16,
  CASR_RECORD = 17,
  CASR_ACCEPT = 18,
  CASR_CONFIRM = 19,
  CASR_UWTRAINED = 20,
};

// Input formats of an utterance.
enum _CSAMPLEFORMAT : u32 {
  PCM_16_11KHZ = 0,
  UTTFORMAT_CEPSTRA = 1,
  UTTFORMAT_LABELS = 2,
  UTTFORMAT_LABELS_NOSIL = 3,
  UTTFORMAT_UNKNOWN = 4,
};

enum _PROMPTTYPE : u32 {
  PROMPTTYPE_START = 0,
  PROMPTTYPE_ACCEPT = 1,
  PROMPTTYPE_CONFIRM = 2,
  PROMPTTYPE_TRAINEND = 3,
  PROMPTTYPE_NOPROMPT = 4,
};

// Results handed to cbResult (valid only during the call).
struct _TIMEINFO {
  u32 TimeBegin;
  u32 TimeEnd;
};
struct _ALTERNATIVE {
  s32 iConf;
  s32 lScore;
  u32 idWord;
};
struct _RECWORD {
  s32 iNbrAlternatives;
  _TIMEINFO TimeInfo;
  _ALTERNATIVE* pAlternatives;
};
struct _SENTENCE {
  s32 iNbrWords;
  s32 iConf;
  s32 lScore;
  _TIMEINFO TimeInfo;
  _RECWORD* pWords;
};
enum _CASRRESULTTYPE : u32 {
  CASRRESULTTYPE_FINAL = 0,
  CASRRESULTTYPE_PREMATURE = 1,
  CASRRESULTTYPE_TIMEOUT = 2,
  CASRRESULTTYPE_DTMF = 3,
  CASRRESULTTYPE_REJECTED = 4,
};
struct _CASRRESULT {
  s32 iNbr;
  _SENTENCE* pSentences;
  _CASRRESULTTYPE Type;
};

// The opener's user data; its address is the last argument of every host callback. The
// engine's word carries the service layer's address.
struct _USERDATA {
  u32 dwSPIUserData;
  uintptr_t dwEngineUserData;
};

// Host callbacks (0 = fine). Times are samples at 11000 Hz.
struct _CRECOGCALLBACKS {
  s32 (*cbTSDetected)(u32 Time, _USERDATA* pUserData);
  s32 (*cbStartDetected)(u32 Time, _USERDATA* pUserData);
  s32 (*cbResult)(_CASRRESULT* pResult, _USERDATA* pUserData);
  s32 (*cbState)(u32 State, u32 Time, _USERDATA* pUserData);
  s32 (*cbTrain)(u32 PromptType, _USERDATA* pUserData);
  s32 (*cbAbnorm)(u32 Condition, u32 Time, _USERDATA* pUserData);
  s32 (*cbAgc)(u16 Gain, _USERDATA* pUserData);
  s32 (*cbAskCurrentGain)(_USERDATA* pUserData);
};

constexpr u32 CASR_VALID_ENGINE = 0x218DF4F5;
// What casrCheckHandle returns for a handle that is missing or not an open engine.
constexpr s32 CASR_HANDLE_NULL = 6;
constexpr s32 CASR_HANDLE_INVALID = 11;
// The bytes of a buffer that do not fill a frame wait here: at most one byte short of the
// largest frame (220 bytes of PCM), so an odd-length PCM buffer's remainder fits too.
constexpr u32 CASR_SAMPLEBUF_SIZE = 219;
constexpr u32 CASR_SESSION_HEADER = 152;
constexpr u32 CASR_SESSION_DATATYPE = 4;

struct _ENGINE {
  _TOS Tos;
  _OBJECT Object;            // pTos = &Tos, BlockID 0
  _INPUTQUEUE LabelInQueue;  // label queue 69 and the engine's position in it
  _OUTPUTQUEUE OutQueue;     // where the current utterance's frames go
  _OUTPUTQUEUE SampleOutQueue, SilOutQueue, CepstraOutQueue, LabelOutQueue;  // 40, 48, 67, 69
  _CRECOGCALLBACKS CRecogCallBacks;
  s32 (*cbTrain)(_ENGINE* pEngine, u32 PromptType);
  u8 GenderActive[3];
  // 1 while the Gender block still reads branch i's cepstra queue: its queue is built with
  // the architecture, so a branch that is off but was never removed must have its input
  // disabled too, or the Gender block waits for it forever.
  u8 GenderInputLive[3];
  u32 ValidEngine;
  _USERDATA UserData;
  _DATAIMPORT* ActivatedLanguage;
  u32 AnySpeechPhenom;
  _CSAMPLEFORMAT CSampleFormat;
  u32 FrameSize;
  const u8* pActiveBlocks;  // 0-ended ids run per frame, NULL = all
  u8* UtteranceLabels[3];
  u8* pWriteLab[3];
  u8* pEndLab[3];
  u32 FrameCount;
  u8 TSDetected, StartDetected, DTMFDetected, DoSecondPass;
  _PROMPTTYPE DoPrompt;
  _DYNPROG_RESULT* pRes;
  u32 NBest;
  u8 SampleBuf[CASR_SAMPLEBUF_SIZE];
  u16 SampleBufSize;
  s16* pSignalLevel;
  u32* pBeginTime;
  u32 NbrUttForTrain;
  u16 CurrUttIdx;
  const float* ppSmoother[5];
  float Epsilon;
  u16** ppUserwordSegmentation;  // a block of 10 pointers
  s32 CallbackErrLog;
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
  // User-word training (uwtrain.h).
  u8 bUserWordTraining;
  void** AddrUserWordBuff;
  u32* AddrUserWordBuffSize;
  u8 UWUttNotAcceptedByEngine;
  _SCOREUSERWORDRES LastUserWordRes;
  _USERWORDUTT UserWordUtt[3];
  u16 UserWordSilPhenom;
  u32 NbrStates;
  _COUNTMATRIX* Counts;
  u16 MaxCodebookSize;
  float* TmpProbs;
  float* pSmoothedState;
  float MaxDist;
};

// The word limit of a tree search as activation keeps it, in IsActiveContextIsoWord's byte:
// a count of 256 or more must still mean a tree, not wrap to 0 (no tree).
inline u8 treeWordLimit(u32 words) { return static_cast<u8>(words > 255 ? 255 : words); }

// Engine controls raised by the engine object.
enum : u8 {
  ARCHI_GOTOSLEEP = 1,
  ARCHI_GOTONEXTSTATE = 2,
  ARCHI_FLUSH = 3,
  ARCHI_GET_PSIGNALLEVEL = 4,
  ARCHI_GET_SNR = 5,
  ARCHI_GOTOSPELLSLEEP = 6,
  ARCHI_GOTOIDLE = 7,
  ARCHI_GOTOISOWORDSLEEP = 8,
  ARCHI_SETACTWORDS = 25,
  ARCHI_GETACTWORDS = 26,
  ARCHI_LABEL_START_SECONDPASS = 31,
  ARCHI_LABEL_STOP_SECONDPASS = 32,
  ARCHI_CHANGECTX = 36,
  ARCHI_LOADLANGUAGE = 37,
  ARCHI_PUT_SESSION = 38,
  ARCHI_GET_SESSION = 39,
  ARCHI_CTXDELETED = 41,
  ARCHI_GET_PBEGINTIME = 42,
  ARCHI_START_DETECTION = 51,
  ARCHI_NO_START_DETECTION = 52,
  ARCHI_MIKE_SET = 53,
  ARCHI_DISABLE_M = 61,
  ARCHI_ENABLE_M = 64,
  ARCHI_VAD_GET_PARAM = 70,
  ARCHI_TRIGGER_GET_PARAM = 71,
  ARCHI_GENDER_GET_PARAM = 72,
  ARCHI_DISTCALC_GET_PARAM = 73,
  ARCHI_NBESTDYNPROG_GET_PARAM = 74,
  ARCHI_VAD_SET_PARAM = 80,
  ARCHI_TRIGGER_SET_PARAM = 81,
  ARCHI_GENDER_SET_PARAM = 82,
  ARCHI_DISTCALC_SET_PARAM = 83,
  ARCHI_NBESTDYNPROG_SET_PARAM = 84,
  ARCHI_GET_DISTCALCFUNCS = 85,
  ARCHI_SET_DISTCALCFUNCS = 86,
  ARCHI_SWITCH_TO_NBESTDP = 87,
  ARCHI_SWITCH_TO_TREEDP = 90,
  ARCHI_NO_PITCH_PROCESSING = 93,
  ARCHI_DO_PITCH_PROCESSING = 94,
  ARCHI_UNLOADLANGUAGE = 95,
  ARCHI_DESTRUCTISODP = 97,
  ARCHI_CONSTRUCTISODPANDLOADLANG = 98,
  ARCHI_GET_EXTRAEVENTSCORE = 99,
  ARCHI_ENABLE_EXTRAEVENTDETECTION = 100,
  ARCHI_DISABLE_EXTRAEVENTDETECTION = 101,
  ARCHI_SETEXEVCTX = 102,
  ARCHI_DISABLE_INPUT_M = 108,
};

// The recognizer's architecture and control table, handed to the runtime at open.
extern const _PROCDESCRIP InitialProcs[];
extern const _QDESCRIP QueueWriters[];
extern const _QTARGETDESCRIP QueueReaders[];
extern const _KEYVALS IniFile[];
extern const _TOSDATA EngineTosData;
extern const _STATE* const ControlTable[];
// The output controls of the enable command of gender branch 0, 1 or 2 (NULL for another).
const _CTRL* BranchEnableControls(u32 Branch);

// Engine callbacks of the control table (each: 0 handled).
u8 cbAskCurrentGain(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbGainRequest(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbTOSAbnormalCond(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbStartDetected(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbTSDetected(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbTSAfterStartDetected(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbDoSecondPassIfEnabled(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbTOSRecognised(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbIsoWordRecognised(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbNothingRecognised(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbSpellRecognised(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbSpellNothingRecognised(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbGenderDisable(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbNewUserWordUtterance(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbUserWordResultAvailable(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbScoreUserWordResultAvailable(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbUtteranceAccepted(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbLastUtteranceAccepted(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbUtteranceNotAccepted(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbCancelUserWordTraining(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
u8 cbDoUserWordTraining(_TOS*, u8, u8, TOSPARAM, TOSPARAM);

// Raises control Id from the engine object.
u8 casrRaise(_ENGINE* pEngine, u8 ControlID, const char* Name, TOSPARAM CParam1 = 0, TOSPARAM CParam2 = 0);
// The last error of the controls just raised; a refusal that logged nothing still gives 1.
s32 casrLastError(const _ENGINE* pEngine, u8 Refused);
// Keeps the first nonzero host callback result and logs error 27 for it.
void casrLatchCallbackErr(_ENGINE* pEngine, s32 Result);
// Hands a pending training prompt to the host's cbTrain (sets *pDelivered when one was
// pending); ERR_CALLBACK_ERROR when that call latched the first callback error, else 0.
s32 casrDeliverPrompt(_ENGINE* pEngine, bool* pDelivered);

// ---- Engine interface ----
_ENGINE* casrOpen(void* hHeap, const _CRECOGCALLBACKS* pCallBacks, uintptr_t UserData);
s32 casrClose(_ENGINE* pEngine);
s32 casrCheckHandle(const _ENGINE* pEngine);
s32 casrGetLastError(_ENGINE* pEngine);
s32 casrGetCallbackErr(_ENGINE* pEngine, u32* pErr);
s32 casrGetState(_ENGINE* pEngine, _CASRSTATE* pState);
s32 casrEngineSetState(_ENGINE* pEngine, u32 State);
s32 casrSetParam(_ENGINE* pEngine, u32 Id, u32 Value);
s32 casrGetParamNoClearErrorLog(_ENGINE* pEngine, u32 Id, u32* pValue);
s32 casrSetParamNoClearErrorLog(_ENGINE* pEngine, u32 Id, u32 Value);
s32 casrEnableGenders(_ENGINE* pEngine, u32 Mask);
// casrEnableGenders for a command that must apply the mask: 0, or ERR_INVALID_GENDER as the
// last error, in place of what a block logged on the way (a branch it could not build), so
// that the caller reads the refusal of the mask.
s32 casrApplyGenders(_ENGINE* pEngine, u32 Mask);
_DATAIMPORT* casrImportData(void* hHeap, const void* pData);
s32 casrCloseData(_DATAIMPORT* hData);
s32 casrActivateData(_ENGINE* pEngine, _DATAIMPORT* hData);
s32 casrExportData(_ENGINE* pEngine, u32 Type, void** ppData, u32* pSize);
_CTXIMPORT* casrImportContext(void* hHeap, const void* pCtx);
s32 casrCloseContext(_CTXIMPORT* hCtx);
s32 casrActivateContext(_ENGINE* pEngine, _CTXIMPORT* hCtx, s32 bSetOptimalParameters);
s32 casrSetActiveWords(_ENGINE* pEngine, const u32* pIds, u32 Count);
s32 casrGetActiveWords(_ENGINE* pEngine, u32** ppIds, u32* pCount);
// Builds or removes the extra-event search for the active context. 0, or 1.
s32 UpdateExevStatus(_ENGINE* pEngine);
// The active context is an isolated-word context of its own kind.
bool casrContextIsIsoWord(const _ENGINE* pEngine);
// Listening.
s32 casrStart(_ENGINE* pEngine);
s32 casrAcquisition(_ENGINE* pEngine, s32 Format, const void* pBuf, u32 Size);
s32 casrStop(_ENGINE* pEngine);
s32 casrInitSampleFormat(_ENGINE* pEngine, s32 Format);
s32 casrReadLabelInQueue(_ENGINE* pEngine, u32 Utterance);
s32 casrEnableLabelInQueue(_ENGINE* pEngine, u8 On);
s32 DoLabelStart(_ENGINE* pEngine);
s32 SendPartOfLabelsToEngine(_ENGINE* pEngine, const u8* pActiveBlocks, u32 Utterance, u32 First, u32 End);
s32 SendLabelsToEngine(_ENGINE* pEngine, const u8* pActiveBlocks, u32 Utterance);
s32 DoLabelStop(_ENGINE* pEngine, const u8* pActiveBlocks);
// Runs the due second pass of the utterance. 0, or 1.
u8 casrDoSecondPass(_ENGINE* pEngine);

// Results: the confidence curves, building and freeing.
s32 CalcSentenceConfidence(u32 Duration, u32 Score, u32 Garbage);
s32 CalcWordConfidence(const _DYNPROG_RESULT* pRes, s32 Score, u32 Entry, u32 Exit);
s32 casrCreateResult(_ENGINE* pEngine, _CASRRESULT** ppResult, _DYNPROG_RESULT* pRes, u8 ConvertTimes);
void casrFreeResult(_ENGINE* pEngine, _CASRRESULT* pResult);

s32 casrGainSet(_ENGINE* pEngine, u16 Gain);
s32 casrGetSignalLevel(_ENGINE* pEngine, s16* pLevel);
s32 casrGetSNR(_ENGINE* pEngine, s16* pSNR);

// Parameter Id of the engine into *pValue: 0, 18 for a NULL pValue, 10 for an unknown id.
s32 casrGetParam(_ENGINE* pEngine, u32 Id, u32* pValue);

// Releases every compiled context of the engine, the second-pass word map and the lexical tree.
void FreeCtxInfo(_ENGINE* pEngine);
// Frees the compiled contexts once the searches that may hold them have forgotten them (the
// extra-event search, which holds the rejection-word record, is removed); 1 when they refuse,
// and everything is kept.
u8 ReleaseCompiledContexts(_ENGINE* pEngine);
// How a context goes: dropped by the caller (deactivation, a new context or language, the
// close), or lost after a refused step that freed or may have freed its compiled forms.
enum class ContextDrop : u8 { Deactivate, Lost };
// Drops the active context, if any, with the compiled forms the engine holds (a lost
// context's left over included): the searches are told and forget them, then they are freed
// and the context is forgotten; 1 when the searches refuse the notice, and nothing is freed
// (they may still hold it). A deactivated context then stays active; a lost one is
// forgotten all the same, so that no start listens for it, its compiled forms kept until
// the next drop or the close frees them, and an idle engine goes back to CASR_DATAREADY.
u8 DropContext(_ENGINE* pEngine, ContextDrop how);
