// ASR service layer: the state-checked wrapper over one recognizer engine that the game
// speech API drives. Records shared with the game speech API, the layer's enumerations and
// its entry points. Every entry point returns 0 or a code 0x8004xxxx.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "speech/safeh/safeh.h"

// Life-cycle states of a service-layer engine.
typedef enum _ASRSPI_STATE : u32 {
  ASRBASE_BOOT = 0,
  ASRBASE_LANGREADY = 1,
  ASRBASE_IDLE = 2,
  ASRBASE_RECOGNIZING = 3,
  ASRBASE_RECORDING = 4,
  ASRBASE_ACCEPT = 5,
  ASRBASE_USWTRAINED = 6,
} _ASRSPI_STATE;

// Delivered in the Type field of _ASRBASE_RESULT, so a cbResult handler should look at it before
// it trusts the sentences.
typedef enum _ASRBASE_RESULTTYPE : u32 {
  ASRBASE_RESULTTYPE_FINAL = 0,
  ASRBASE_RESULTTYPE_PREMATURE = 1,
  ASRBASE_RESULTTYPE_TIMEOUT = 2,
  ASRBASE_RESULTTYPE_REJECTED = 3,
} _ASRBASE_RESULTTYPE;

typedef enum _ASRBASE_ABNORMCOND : u32 {
  ASRBASE_BADSNR = 0,
  ASRBASE_OVERLOAD = 1,
  ASRBASE_TOOQUIET = 2,
  ASRBASE_NOSIGNAL = 3,
  ASRBASE_GARBLEDSOUND = 4,
  ASRBASE_POORMIC = 5,
} _ASRBASE_ABNORMCOND;

// Below UNKNOWN the values come in pairs, even for 11 kHz and odd for 8 kHz: cepstra are 2 at 11
// kHz and 3 at 8 kHz. The recognizer names its own formats in CSampleFormat, so the two sets of
// numbers must not be mixed.
typedef enum _ASRBASE_SAMPLEFORMAT : u32 {
  ASRBASE_PCM_16_11KHZ = 0,
  ASRBASE_PCM_16_8KHZ = 1,
  ASRBASE_UTTFORMAT_CEPSTRA_11KHZ = 2,
  ASRBASE_UTTFORMAT_CEPSTRA_8KHZ = 3,
  ASRBASE_UTTFORMAT_LABELS_11KHZ = 4,
  ASRBASE_UTTFORMAT_LABELS_8KHZ = 5,
  ASRBASE_UTTFORMAT_UNKNOWN = 6,
} _ASRBASE_SAMPLEFORMAT;

// Values start at 1, so a zeroed variable names neither kind of data.
typedef enum _ASRBASE_DATATYPE : u32 {
  ASRBASE_SESSIONDATA = 1,
  ASRBASE_SESSIONDATA_FIXED = 2,
} _ASRBASE_DATATYPE;

// These ids belong to this layer and differ from those the recognizer's casrSetParam takes.
// casrActivateContext sets the accuracy there under id 6, while here 6 is MINSPEECH and accuracy
// is 14.
typedef enum _ASRBASE_PARAMID : u32 {
  ASRBASE_PARAM_TS_ENABLE = 0,
  ASRBASE_PARAM_START_ENABLE = 1,
  ASRBASE_PARAM_ENABLEPREMRES = 2,
  ASRBASE_PARAM_TIMEOUT = 3,
  ASRBASE_PARAM_SECONDPASS_ENABLE = 4,
  ASRBASE_PARAM_SPEECHTHRESHOLD = 5,
  ASRBASE_PARAM_MINSPEECH = 6,
  ASRBASE_PARAM_MAXNBEST = 7,
  ASRBASE_PARAM_FARTALK = 8,
  ASRBASE_PARAM_AGCON = 9,
  ASRBASE_PARAM_SELECTGENDER = 10,
  ASRBASE_PARAM_ABSOLUTE_THRESHOLD = 11,
  ASRBASE_PARAM_USETREEDP = 12,
  ASRBASE_CTXPARAM_TS = 13,
  ASRBASE_CTXPARAM_ACCURACY = 14,
  ASRBASE_CTXPARAM_REJECTION = 15,
  ASRBASE_CTXPARAM_GARBAGE = 16,
  ASRBASE_PARAM_SENSITIVITY = 17,
  ASRBASE_PARAM_EXTRAEVENT_ENABLE = 18,
} _ASRBASE_PARAMID;

typedef struct _ASRBASE_TIMEINFO {
  u32 TimeBegin;
  u32 TimeEnd;
} _ASRBASE_TIMEINFO;

typedef struct _ASRBASE_ALTERNATIVE {
  s32 iConf;
  s32 lScore;
  u32 idWord;
} _ASRBASE_ALTERNATIVE;

// pAlternatives points to iNbrAlternatives records stored outside the word, so copying a word does
// not copy its alternatives.
typedef struct _ASRBASE_RECWORD {
  s32 iNbrAlternatives;
  _ASRBASE_TIMEINFO TimeInfo;
  _ASRBASE_ALTERNATIVE* pAlternatives;
} _ASRBASE_RECWORD;

typedef struct _ASRBASE_SENTENCE {
  s32 iNbrWords;
  s32 iConf;  // 0 to 10000
  s32 lScore;
  _ASRBASE_TIMEINFO TimeInfo;
  _ASRBASE_RECWORD* pWords;
} _ASRBASE_SENTENCE;

// Root of a tree: iNbr sentences, each with iNbrWords words, each with iNbrAlternatives
// alternatives. Assigning the struct copies only the top pointer, so keeping a result beyond the
// life of its storage needs a copy at every level.
typedef struct _ASRBASE_RESULT {
  _ASRBASE_RESULTTYPE Type;
  s32 iNbr;  // sentences
  _ASRBASE_SENTENCE* pSentences;
} _ASRBASE_RESULT;

// The user data of every callback is the word handed to asrspi_Start; it carries an address.
typedef struct _ASRBASE_SIGNALCALLBACKS {
  s32 (*cbAbnorm)(u32 Cond, u32 Time, uintptr_t UserData);
  s32 (*cbSpeechDetected)(u32 Time, uintptr_t UserData);
  s32 (*cbTsDetected)(u32 Time, uintptr_t UserData);
  s32 (*cbAgc)(u16 Gain, uintptr_t UserData);
  s32 (*cbEnergyLevel)(s32 Level, uintptr_t UserData);
  s32 (*cbSNRLevel)(s32 Level, uintptr_t UserData);
} _ASRBASE_SIGNALCALLBACKS;

typedef struct _ASRSPI_RECOGCALLBACKS {
  s32 (*cbResult)(_ASRBASE_RESULT* pResult, uintptr_t UserData);
  _ASRBASE_SIGNALCALLBACKS* pSignalCallbacks;  // may be NULL
} _ASRSPI_RECOGCALLBACKS;

typedef struct _ASRBASE_PARAM {
  _ASRBASE_PARAMID ID;
  u32 Value;
} _ASRBASE_PARAM;

// The handle comes back through phApiAsr as a plain void*, so the compiler cannot catch a wrong
// pointer passed to the other entry points.
s32 asrspi_OpenEngine(_YK_SAFEHANDLE_TAG hRsrc, _ASRBASE_SAMPLEFORMAT SampleFormat, void** phApiAsr);
s32 asrspi_CloseEngine(void* hAsrSpi);
s32 asrspi_GetState(void* hAsrSpi, _ASRSPI_STATE* pState);
s32 asrspi_ActivateLng(void* hAsrSpi, const void* pAsrSpiLng);
// In the recognizer's casrActivateContext, a non-zero bSetOptimalParameters overwrites accuracy,
// rejection, TS and garbage with the context's values. Parameters the caller wants to choose must
// then be set after the activation.
s32 asrspi_ActivateCtx(void* hAsrSpi, const void* pAsrSpiCtx, s32 bSetOptimalParameters);
s32 asrspi_SetParamList(void* hAsrSpi, const _ASRBASE_PARAM* pParamList, u32 Nbr);
s32 asrspi_ActivateWords(void* hAsrSpi, const u32* pWordIDs, u32 cNewWords);
s32 asrspi_Start(void* hAsrSpi, u32 Interval, const _ASRSPI_RECOGCALLBACKS* pCallBacks, uintptr_t dwUserData);
s32 asrspi_Stop(void* hAsrSpi);
s32 asrspi_Acquisition(void* hAsrSpi, const void* pSampleBuf, u32 dwBufSize, s32* pFinished);
s32 asrspi_ExportSessionData(void* hAsrSpi, _ASRBASE_DATATYPE DataType, void* pBuf, u32* pSize);
// pBuf holds u32Size bytes (NULL: reset every block's adaptation).
s32 asrspi_ActivateSessionData(void* hAsrSpi, const void* pBuf, u32 u32Size);
