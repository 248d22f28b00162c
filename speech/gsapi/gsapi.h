// Game speech API: the one door into the speech engine. The game initialises it, loads a
// language, opens engines, gives each a context (context blob, action and parameter table,
// word list), starts and stops listening and pumps the microphone once per frame with
// gsapi_ExecServer. Results and notifications come back through two callbacks, always on the
// caller's thread inside the API's own calls. Every entry point returns 0 or a code below.
#pragma once

#include <cstdint>

#include "common/types.h"

// Result codes.
constexpr s32 GSAPI_ERR_ALREADYINIT = static_cast<s32>(0x80CC0000u);
constexpr s32 GSAPI_ERR_NOTINIT = static_cast<s32>(0x80CC0001u);
constexpr s32 GSAPI_ERR_NOLANGUAGE = static_cast<s32>(0x80CC0002u);
constexpr s32 GSAPI_ERR_BADGCD = static_cast<s32>(0x80CC0003u);
constexpr s32 GSAPI_ERR_NOSLOT = static_cast<s32>(0x80CC0005u);
constexpr s32 GSAPI_ERR_SAMPLES = static_cast<s32>(0x80CC0006u);
constexpr s32 GSAPI_ERR_BADMODE = static_cast<s32>(0x80CC0007u);
constexpr s32 GSAPI_ERR_PARAMNOTSET = static_cast<s32>(0x80CC0008u);
constexpr s32 GSAPI_ERR_NOACTIONTABLE = static_cast<s32>(0x80CC0009u);
constexpr s32 GSAPI_ERR_NOWRD = static_cast<s32>(0x80CC000Au);
constexpr s32 GSAPI_ERR_BADWORDID = static_cast<s32>(0x80CC000Bu);
constexpr s32 GSAPI_ERR_BADPARAMID = static_cast<s32>(0x80CC000Cu);
constexpr s32 GSAPI_ERR_NOCONTEXT = static_cast<s32>(0x80CC000Du);
constexpr s32 GSAPI_ERR_NOWORDLIST = static_cast<s32>(0x80CC0080u);
constexpr s32 GSAPI_ERR_NULL = static_cast<s32>(0x80CC0083u);
constexpr s32 GSAPI_ERR_OUTOFMEMORY = static_cast<s32>(0x80CC0086u);
constexpr s32 GSAPI_ERR_BADHANDLE = static_cast<s32>(0x80CC0089u);
// A word list block shorter than its 8-byte header, or a word whose terminator does not lie
// inside the block (its strings would be read past the block's end).
constexpr s32 GSAPI_ERR_BADWRD = static_cast<s32>(0x80CC008Au);

enum { MAXRECOGNIZERS = 4, DEFAULTENERGYINTERVAL = 500 };

// Mode bits.
enum : u32 {
  GSAPI_MODE_SINGLE = 1,      // one utterance
  GSAPI_MODE_CONTINUOUS = 2,  // listen again after each final result
  GSAPI_MODE_WAVEDATA = 4,    // every chunk of samples as a WAVEDATA notification
};

typedef enum _GSAPI_PARAMID : u32 {
  GSAPI_PARAM_TS_ENABLE = 0,
  GSAPI_PARAM_START_ENABLE = 1,
  GSAPI_PARAM_TIMEOUT = 2,
  GSAPI_PARAM_SENSITIVITY = 3,
  GSAPI_PARAM_MINSPEECH = 4,
  GSAPI_PARAM_MAXNBEST = 5,
  GSAPI_PARAM_FARTALK = 6,
  GSAPI_PARAM_AGCON = 7,
  GSAPI_PARAM_SELECTGENDER = 8,
  GSAPI_PARAM_CONF_THRESHOLD = 9,
  GSAPI_PARAM_TS = 10,
  GSAPI_PARAM_ACCURACY = 11,
  GSAPI_PARAM_REJECTION = 12,
  GSAPI_PARAM_GARBAGE = 13,
  GSAPI_PARAM_SECONDPASS_ENABLE = 14,
  GSAPI_PARAM_ABSOLUTE_THRESHOLD = 15,
  GSAPI_PARAM_USETREEDP = 16,
  GSAPI_PARAM_EXTRAEVENT_ENABLE = 17,
  GSAPI_PARAM_LAST = 18,
} _GSAPI_PARAMID;

typedef enum _GSAPI_RESULTTYPE : u32 {
  GSAPI_RESULTTYPE_FINAL = 0,
  GSAPI_RESULTTYPE_PREMATURE = 1,
  GSAPI_RESULTTYPE_TIMEOUT = 2,
  GSAPI_RESULTTYPE_REJECTED = 3,
} _GSAPI_RESULTTYPE;

typedef enum _GSAPI_NOTIFY_TYPE : u32 {
  GSAPI_NOTIFY_ASRRESULT = 0,
  GSAPI_NOTIFY_WAVEDATA = 1,
  GSAPI_NOTIFY_STARTLISTENING = 2,
  GSAPI_NOTIFY_STOPLISTENING = 3,
  GSAPI_NOTIFY_ABNORMCOND = 4,
  GSAPI_NOTIFY_ENERGYLEVEL = 5,
  GSAPI_NOTIFY_SNRLEVEL = 6,
  GSAPI_NOTIFY_SPEECHDETECTED = 7,
  GSAPI_NOTIFY_TSDETECTED = 8,
} _GSAPI_NOTIFY_TYPE;

typedef struct _GSAPI_TIMEINFO {
  u32 TimeBegin;
  u32 TimeEnd;
} _GSAPI_TIMEINFO;

typedef struct _GSAPI_DETAILEDWORD {
  u16 u16Conf;
  _GSAPI_TIMEINFO TimeInfo;
  u32 WordId;
} _GSAPI_DETAILEDWORD;

typedef struct _GSAPI_DETAILEDRESULT {
  _GSAPI_TIMEINFO TimeInfo;
  u16 u16NbrWords;
  _GSAPI_DETAILEDWORD* pWords;
} _GSAPI_DETAILEDRESULT;

// One hypothesis; the chain is in rank order, best first.
typedef struct _GSAPI_RESULT {
  _GSAPI_RESULTTYPE Type;
  u16 u16NbrWords;
  u16 u16Conf;  // 0 to 10000
  u32* pWordIds;
  struct _GSAPI_RESULT* pNextBest;
  _GSAPI_DETAILEDRESULT* pDetails;
} _GSAPI_RESULT;

// Exported adaptation state: the data follows this header in the same block.
typedef struct _GSAPI_SESSIONDATA {
  void* pData;
  u32 DataSize;
} _GSAPI_SESSIONDATA;

// wParam carries a pointer for some notifications (the result chain, the samples).
typedef void (*_GSAPI_CBRESULT)(void* hEngine, u32 Action, _GSAPI_RESULT* pResult, u32 u32EngineUserData);
typedef void (*_GSAPI_CBNOTIFY)(void* hEngine, _GSAPI_NOTIFY_TYPE NotifyType, uintptr_t wParam, u32 lParam);
typedef s32 (*_GSAPI_CBGETWAVEDATA)(void* hEngine, s16** ppSamples, s32* pnSamples);

s32 gsapi_Init(_GSAPI_CBRESULT cbResult, u32 u32UserData);
s32 gsapi_Close();
s32 gsapi_NotifySetCallback(_GSAPI_CBNOTIFY cbNotify);
// Each buffer comes with its length in bytes: a blob is bounded by its own Size field, which
// must lie inside the buffer, and is checked whole before it is taken.
s32 gsapi_LanguageLoadBuffer(const u32* pu32LngData, u32 u32LngSize, const u32* pu32GcdData, u32 u32GcdSize);
s32 gsapi_LanguageUnLoad();
s32 gsapi_EngineOpen(s32 s32DevNum, void** phEngine);
s32 gsapi_EngineClose(void* hEngine);
s32 gsapi_EngineSetImmediateContext(void* hEngine, const u32* pu32CtxData, u32 u32CtxSize, const u32* pu32GcdData,
                                    u32 u32GcdSize, const u32* pu32WrdData, u32 u32WrdSize);
s32 gsapi_EngineSetMode(void* hEngine, u32 Mode);
s32 gsapi_EngineSetParam(void* hEngine, _GSAPI_PARAMID ParamId, u32 ParamValue);
s32 gsapi_EngineStart(void* hEngine);
s32 gsapi_EngineStop(void* hEngine);
void gsapi_ExecServer();
s32 gsapi_GetResultString(void* hEngine, u32 WordId, const char** pszResult);
s32 gsapi_EngineSessionDataExport(void* hEngine, _GSAPI_SESSIONDATA** ppSessionData);
s32 gsapi_EngineSessionDataImport(void* hEngine, _GSAPI_SESSIONDATA* pSessionData, s32 bFreeMemory);
s32 gsapi_EngineSessionDataFree(_GSAPI_SESSIONDATA* pSessionData);
