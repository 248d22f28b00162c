// Inside the game speech API: the global record, the engine slots, the context record, the
// parameter block with its table of service-layer ids and defaults, and the functions that
// the entry points, the callbacks and the context handling share.
#pragma once

#include <cstdint>

#include "speech/asrspi93/asrspi.h"
#include "speech/gsapi/gsapi.h"
#include "speech/safeh/safeh.h"

// The parameter block. In an action and parameter table it is the type-1 sub-block (84
// bytes, big-endian); the engine keeps a native copy of it (u32Size 84) or a block of its
// own (u32Size 0).
typedef struct _GSAPI_PARAMS {
  u32 u32Type;
  u32 u32Size;
  u32 u32UsedParams;  // bit n: Params[n] holds a value
  u32 Params[GSAPI_PARAM_LAST];
} _GSAPI_PARAMS;

enum : u32 {
  GSAPI_PARAMS_SIZE = 84,        // the type-1 sub-block's size in a table
  GSAPI_DEFAULT_USED = 0x1FFFF,  // ids 0 to 16
  GSAPI_PARAM_KEPT = 255,        // service-layer id of a value the API keeps itself
  GSAPI_GCD_MAGIC = 0x20444347,  // " DCG"
  GSAPI_HDECLANG_MAGIC = 0x00091874,
  GSAPI_HDECLANG_SIZE = 16,
};

typedef struct tag_WRD_WORDLIST {
  u32 u32NbrWords;
  const char** pWordStringList;
} tag_WRD_WORDLIST;

// The context record of an engine: the three blocks the game handed in and what was taken
// from them. The action table and the word list are read in place (big-endian); their
// counts and offsets were checked when the blocks were taken.
typedef struct _GSAPI_CONTEXT {
  const void* pCtx;
  const u8* pGcd;
  const u8* pWrd;
  _GSAPI_PARAMS* pParams;
  const u8* pEvents;    // the action table sub-block, NULL when none
  u32 u32MaxWords;      // not used
  u32 u32MaxUserWords;  // not used
  tag_WRD_WORDLIST* pWordList;
  u32 nActiveWords;  // not used
  u32* pWordIds;
} _GSAPI_CONTEXT;

typedef enum _GSAPI_STATE : u32 {
  GSAPI_STATE_IDLE = 0,
  GSAPI_STATE_RECOGNIZING = 1,
} _GSAPI_STATE;

typedef struct _GSAPI_ENGINE {
  void* hAsrSpiEngine;  // NULL: free slot
  u32 Mode;
  _GSAPI_CONTEXT TempContext;
  _GSAPI_CONTEXT* pCurrentContext;
  _GSAPI_RESULT* pResult;
  _GSAPI_STATE State;
  _ASRSPI_STATE asrspiState;
  void* hActiveContext;
  u32 u32EngineUserData;
  u32 u32EnergyInterval;
  void* hSid;
  s32 bClosing;
  s32 bInCallback;
  s32 bDelayedRestart;
  s32 bManualStop;
  s32 DoSessionDataSave;
} _GSAPI_ENGINE;

typedef struct _GSAPI_GLOBAL {
  void* hHeap;
  u32 u32HeapUserData;
  _YK_SAFEHANDLE_TAG hRsrc;
  s32 ykError;
  u32 u32UserData;
  _GSAPI_CBRESULT cbResult;
  _GSAPI_CBNOTIFY cbNotify;
  _GSAPI_CBGETWAVEDATA cbGetWaveData;
  const void* pLang;
  const void* pHDECLang;
  _GSAPI_PARAMS DefaultParams;
  u32 bDetailedResults;
  _GSAPI_ENGINE* Recognizers;
  u16 u16NumRecognizers;
  u16 u16MaxRecognizers;
  s32 NumContextsLoaded;
  s32 NumSessionDataBuffersLoaded;
} _GSAPI_GLOBAL;

extern _GSAPI_GLOBAL gGSAPI;
extern _ASRBASE_SIGNALCALLBACKS AsrSpiSignalCallBacks;
extern const _ASRSPI_RECOGCALLBACKS AsrSpiRecogCallBacks;

// Parameters: service-layer id of each API id (GSAPI_PARAM_KEPT for the threshold) and the
// default block.
u32 TranslateGsapiParamId2AsrSpiParamId(u32 ParamId);
void InitDefaultParams(_GSAPI_PARAMS* pParams);

// Entry-point helpers shared with the callbacks.
s32 RestartEngine(_GSAPI_ENGINE* pEngine);
void gsapiNotify(_GSAPI_ENGINE* pEngine, _GSAPI_NOTIFY_TYPE Type, uintptr_t wParam, u32 lParam);

// Signal and result callbacks handed to the service layer (user data: the engine handle).
s32 asrspi_cbAbnorm(u32 Cond, u32 Time, uintptr_t UserData);
s32 asrspi_cbSpeechDetected(u32 Time, uintptr_t UserData);
s32 asrspi_cbTsDetected(u32 Time, uintptr_t UserData);
s32 asrspi_cbAgc(u16 Gain, uintptr_t UserData);
s32 asrspi_cbEnergyLevel(s32 Level, uintptr_t UserData);
s32 asrspi_cbSNRLevel(s32 Level, uintptr_t UserData);
s32 asrspi_cbResult(_ASRBASE_RESULT* pAsrspiResult, uintptr_t UserData);

// Action and parameter table: finds the parameter and action sub-blocks after checking the
// whole table (sizes, types, counts and table offsets) inside the u32Size bytes it came in.
// 0 or GSAPI_ERR_BADGCD.
struct GcdParts {
  const u8* pParams;  // type-1 sub-block or NULL
  const u8* pEvents;  // the last action table or NULL
};
s32 GcdParse(const u8* pGcd, u32 u32Size, GcdParts* pParts);
// Native copy of a checked type-1 sub-block.
void GcdReadParams(const u8* pSub, _GSAPI_PARAMS* pParams);

// Context record operations; each item is read only inside the u32Size bytes it came in.
s32 ContextSetCtxData(_GSAPI_CONTEXT* pContext, const u32* pu32CtxData, u32 u32Size);
s32 ContextSetGcdData(_GSAPI_CONTEXT* pContext, const u32* pu32GcdData, u32 u32Size);
s32 ContextSetWrdData(_GSAPI_CONTEXT* pContext, const u32* pu32WrdData, u32 u32Size);
s32 WrdCreateWordList(void* hHeap, tag_WRD_WORDLIST* pWordList, const u8* pWrd, u32 u32Size);
void WrdDestroyWordList(void* hHeap, tag_WRD_WORDLIST* pWordList);
s32 ContextSetParam(_GSAPI_CONTEXT* pContext, u32 ParamId, u32 Value);
s32 ContextGetParam(const _GSAPI_CONTEXT* pContext, u32 ParamId, u32* pValue);
s32 ContextActivateParams(_GSAPI_ENGINE* pEngine, const _GSAPI_CONTEXT* pContext);
s32 ActivateDefaultParams(_GSAPI_ENGINE* pEngine);
s32 ContextSetActiveWords(_GSAPI_ENGINE* pEngine, const _GSAPI_CONTEXT* pContext);
s32 ContextActivate(_GSAPI_ENGINE* pEngine, _GSAPI_CONTEXT* pContext);
void ContextAPIDeActivate(_GSAPI_ENGINE* pEngine);
s32 ContextDeActivate(_GSAPI_ENGINE* pEngine);
s32 ContextGetAction(const _GSAPI_CONTEXT* pContext, const _ASRBASE_RESULT* pAsrspiResult, u32* pAction);
void ContextUnLoad(_GSAPI_CONTEXT* pContext);

// Session data.
s32 SessionDataExport(_GSAPI_ENGINE* pEngine, _GSAPI_SESSIONDATA** ppSessionData);
s32 SessionDataImport(_GSAPI_ENGINE* pEngine, _GSAPI_SESSIONDATA* pSessionData, s32 bFreeMemory);
s32 SessionDataFree(_GSAPI_SESSIONDATA* pSessionData);
