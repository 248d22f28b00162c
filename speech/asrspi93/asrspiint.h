// The service layer's engine handle, for the layer itself and its tests.
#pragma once

#include "speech/asrspi93/asrspi.h"
#include "speech/asrspi93/rec9300/engine.h"
#include "speech/ctxdata/ctxdata.h"

struct ASRSPItag {
  s32 HandleValidityCheck;
  _ENGINE* hSpi;
  const void* pAsrSpiCtx;
  _CTXIMPORT* hSpiCtx;
  _DATAIMPORT* hSpiLng;
  uintptr_t dwSigCBUserData;
  uintptr_t dwFeatCBUserData;
  s32 Finished;
  s32 AllUttRecorded;
  s32 CBTrain_StartOrConfirmAcknowledged;
  void* pSpiUserWordBuf;
  u32 SpiUserWordBufSize;
  u32 uswLastRecordType;  // recording type of the last training utterance
  _ASRSPI_STATE State;
  s32 Busy;
  u32 CBSignalLevelIntervalInMSEC;
  u32 LoopingIntervalSize;
  _ASRBASE_RESULT Result;
  _ASRBASE_SIGNALCALLBACKS SigCallBacks;
  s32 (*cbResult)(_ASRBASE_RESULT* pResult, uintptr_t UserData);
  s32 (*cbUswResult)(void* pBuf, u32 Size, uintptr_t UserData);
  u16 InitialGain;
  u32 AbortingUsw;
  u32 WasStartEnable;
  _ASRBASE_SAMPLEFORMAT SampleFormat;
  _ASRSPI_CONTEXT Context;
  void* hHeap;
  void* hCritSec;
};

// Service-layer code of a recognizer error id (the handle gives the wrong-state and
// callback-error codes).
s32 ConvErr(ASRSPItag* p, s32 id);
