// Voice system glue between the game and the speech API: the microphone in a memory-card
// slot (probe, mount, gain, push button), the microphone-to-speech bridge, the life cycle of
// the one recognition engine and the store of the last recognition results.
#pragma once

#include "common/types.h"
#include "speech/gsapi/gsapi.h"

enum { VRS_RESULT_MAX = 8, VRS_RESULT_WORDS = 100 };

// One stored hypothesis.
struct VrsResult {
  u16 resultNbrWords;
  u32 resultWordID[VRS_RESULT_WORDS];
  u16 resultConf;  // 0 to 10000
  _GSAPI_RESULTTYPE resultType;
  u32 resultAction;       // the context's action when the result reached the threshold, else 0
  s8 resultWordStr[100];  // left empty
};

typedef void (*VrsProbeFunc)(s32 state);  // 1 mounted, 2 wrong device or refused, 0 gone
typedef void (*VrsResultFunc)();

struct VrsBuf {
  s32 sysExec;     // 1 from vrsInit to vrsExit
  s16* micBuffer;  // the microphone's sample ring, heap 2
  s16* m2sBuffer;  // the speech stream's work buffer, heap 2
  s32 recognizing;
  // Listening asked for while the engine waits to be re-created: started on the new one.
  s32 startOnSetUp;
  s32 recogMode;  // 0..3, taken at the next engine set-up
  s32 recogNum;   // 1..8
  s32 recogTime;  // 0..30 seconds
  void* hEngine;
  u32* pLngData;
  u32* pCtxData;
  u32* pGcdData;
  u32* pWrdData;
  u32 ctxSize, gcdSize, wrdSize;         // bytes of the three items above
  s32 contextRefusal;                    // the engine's error when it refused the context, else 0
  _GSAPI_SESSIONDATA* sessionDataReset;  // adaptation state right after the engine set-up
  s32 micStaFlag;                        // 0 none, 1 mounted, 2 wrong device or mount refused
  s32 micReqFlag;
  s32 micChan;
  VrsProbeFunc micProbeFunc;
  s32 bridgeStaFlag;
  s32 bridgeReqFlag;  // 0 none, 1 bind, 2 unbind
  s32 engineStaFlag;
  s32 engineReqFlag;  // 0 none, 1 (re)create and configure, 2 close
  s32 notifyListing;
  s32 notifyDetected;
  s32 notifyEnergyLevel;
  s32 notifySnrLevel;
  s32 notifyAbnormalState;  // 0 none, else the speech API's condition + 1
  u32 notifyAbnormalParam;
  s32 timeoutFlag;
  VrsResultFunc resultFunc;
  s32 resultNum;
  VrsResult result[VRS_RESULT_MAX];
};

struct _VrsRecoMode {
  u32 EngineMode;
  u32 StartEnable;
  u32 TSEnable;
};
struct _VrsGender {
  u32 Value;
};

extern VrsBuf vrsBuf;
extern const _VrsRecoMode vrsRecoModes[4];
extern const _VrsGender vrsGenders[1];

// Microphone push button, refreshed each frame while a microphone is mounted.
extern u32 micButton, mic_old, mic_nml, mic_pls, micnml, micpls;

// Frame loop.
void vrsSysInit();
void vrsSysContBefore();
void vrsSysContAfter();
void vrsSysReset();

// Voice front end. Integer results: 0 success, -1 failure.
void vrsInit();
void vrsExit();
// Each item comes with its size in bytes; the speech engine reads nothing past it.
s32 vrsLanguageSet(u32* lngDatp, u32 lngSize);
s32 vrsContextSet(u32* ctxDatp, u32 ctxSize, u32* gcdDatp, u32 gcdSize, u32* wrdDatp, u32 wrdSize);
// The engine's error code when the last set-up refused the context handed over, 0 when it
// took it or none was tried since.
s32 vrsContextRefusalGet();
s32 vrsRecogStart();
s32 vrsRecogStop();
s32 vrsRecogChk();
s32 vrsRecogSetRecogMode(s32 mode);
s32 vrsRecogSetRecogNum(s32 num);
s32 vrsRecogSetRecogTime(s32 time);
s32 vrsRecogClearSessionData();
s32 vrsResultSetCallBack(VrsResultFunc func);
s32 vrsResultGetResultNum();
// The accessors answer -1 for an index past the stored results or a word past the result.
s32 vrsResultGetNbrWords(s32 index);
s32 vrsResultGetWordsID(s32 index, s32 nbr);
s32 vrsResultGetConf(s32 index);
s32 vrsNotifyChkTimeout();
s32 vrsNotifyChkOverload();
s32 vrsNotifyGetEnergyLevel();
s32 vrsNotifyGetSnrLevel();
s32 vrsMicSetProbeCallBack(VrsProbeFunc func);
s32 vrsMicChkInsert(s32 slot);  // slot -1: the glue's channel

// Speech API callbacks.
void vrsCbResult(void* hEngine, u32 Action, _GSAPI_RESULT* pResult, u32 u32EngineUserData);
void vrsCbNotify(void* hEngine, _GSAPI_NOTIFY_TYPE NotifyType, uintptr_t wParam, u32 lParam);

// Debug display for debug scenes.
void vrsSysDisp();
