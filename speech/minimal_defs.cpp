// Minimal stand-ins for speech engine services that are not built yet.

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/asrspi93/rec9300/recblocks.h"

// User-word training is not built yet; nothing in this system starts it.
#define TRAINING_CALLBACK(name) \
  u8 name(_TOS*, u8, u8, TOSPARAM, TOSPARAM) { return 1; }
TRAINING_CALLBACK(cbNewUserWordUtterance)
TRAINING_CALLBACK(cbUserWordResultAvailable)
TRAINING_CALLBACK(cbUtteranceAccepted)
TRAINING_CALLBACK(cbLastUtteranceAccepted)
TRAINING_CALLBACK(cbUtteranceNotAccepted)
TRAINING_CALLBACK(cbCancelUserWordTraining)
TRAINING_CALLBACK(cbDoUserWordTraining)
#undef TRAINING_CALLBACK


// ---- ASR service layer (not built yet) ----
// Minimal stand-ins that keep the layer's life-cycle states so that the game speech API can
// open, activate, start, feed, stop and close engines: nothing is recognised, no callback is
// made, session data is an empty 8-byte block {DataType 4, Size 8}.
#include <cstring>
#include <initializer_list>

#include "speech/asrspi93/asrspi.h"
#include "speech/heapspi/heapspi.h"
#include "speech/rsrc/rsrc.h"

namespace {

constexpr s32 kMinimalAsrspiCheck = 11111;
constexpr s32 kAsrspiNull = (s32)0x80040083u;
constexpr s32 kAsrspiBadHandle = (s32)0x80040001u;
constexpr s32 kAsrspiNoMemory = (s32)0x8004002Fu;
constexpr s32 kAsrspiUnknownParam = (s32)0x80040014u;

struct MinimalAsrspi {
  s32 HandleValidityCheck;
  _ASRSPI_STATE State;
  void* hHeap;
};

s32 minimalAsrspiStateError(_ASRSPI_STATE s) { return s <= ASRBASE_ACCEPT ? (s32)(0x8004000Bu + s) : (s32)0x8004000Du; }

s32 minimalAsrspiCheck(void* h, MinimalAsrspi** pp, std::initializer_list<_ASRSPI_STATE> states) {
  if (!h) return kAsrspiNull;
  MinimalAsrspi* p = static_cast<MinimalAsrspi*>(h);
  if (p->HandleValidityCheck != kMinimalAsrspiCheck) return kAsrspiBadHandle;
  *pp = p;
  if (states.size() == 0) return 0;
  for (_ASRSPI_STATE s : states) {
    if (p->State == s) return 0;
  }
  return minimalAsrspiStateError(p->State);
}

#define MINIMAL_ASRSPI_STATES ASRBASE_BOOT, ASRBASE_LANGREADY, ASRBASE_IDLE, ASRBASE_USWTRAINED

}  // namespace

s32 asrspi_OpenEngine(_YK_SAFEHANDLE_TAG hRsrc, _ASRBASE_SAMPLEFORMAT, void** phApiAsr) {
  if (!phApiAsr) return kAsrspiNull;
  RSRC_S* pRsrc = nullptr;
  if (const s32 r = InitRsrcFunction(hRsrc, &pRsrc)) return r;
  MinimalAsrspi* p = static_cast<MinimalAsrspi*>(heap_Calloc(pRsrc->hHeap, 1, sizeof(MinimalAsrspi)));
  if (!p) return kAsrspiNoMemory;
  *p = {kMinimalAsrspiCheck, ASRBASE_BOOT, pRsrc->hHeap};
  *phApiAsr = p;
  return 0;
}

s32 asrspi_CloseEngine(void* hAsrSpi) {
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {MINIMAL_ASRSPI_STATES})) return r;
  p->HandleValidityCheck = 0;
  heap_Free(p->hHeap, p);
  return 0;
}

s32 asrspi_GetState(void* hAsrSpi, _ASRSPI_STATE* pState) {
  if (!pState) return kAsrspiNull;
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {})) return r;
  *pState = p->State;
  return 0;
}

s32 asrspi_ActivateLng(void* hAsrSpi, const void* pAsrSpiLng) {
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {MINIMAL_ASRSPI_STATES})) return r;
  p->State = pAsrSpiLng ? ASRBASE_LANGREADY : ASRBASE_BOOT;
  return 0;
}

s32 asrspi_ActivateCtx(void* hAsrSpi, const void* pAsrSpiCtx, s32) {
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {ASRBASE_LANGREADY, ASRBASE_IDLE, ASRBASE_USWTRAINED})) return r;
  p->State = pAsrSpiCtx ? ASRBASE_IDLE : ASRBASE_LANGREADY;
  return 0;
}

s32 asrspi_SetParamList(void* hAsrSpi, const _ASRBASE_PARAM* pParamList, u32 Nbr) {
  if (!pParamList) return kAsrspiNull;
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {MINIMAL_ASRSPI_STATES})) return r;
  for (u32 i = 0; i < Nbr; ++i) {
    if (pParamList[i].ID > ASRBASE_PARAM_EXTRAEVENT_ENABLE || pParamList[i].ID == ASRBASE_PARAM_SPEECHTHRESHOLD) {
      return kAsrspiUnknownParam;
    }
  }
  return 0;
}

s32 asrspi_ActivateWords(void* hAsrSpi, const u32* pWordIDs, u32 cNewWords) {
  if (!pWordIDs && cNewWords != 0xFFFFFFFFu) return kAsrspiNull;
  MinimalAsrspi* p = nullptr;
  return minimalAsrspiCheck(hAsrSpi, &p, {ASRBASE_IDLE});
}

s32 asrspi_Start(void* hAsrSpi, u32, const _ASRSPI_RECOGCALLBACKS* pCallBacks, uintptr_t) {
  if (!pCallBacks) return kAsrspiNull;
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {ASRBASE_IDLE})) return r;
  p->State = ASRBASE_RECOGNIZING;
  return 0;
}

s32 asrspi_Stop(void* hAsrSpi) {
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {ASRBASE_RECOGNIZING})) return r;
  p->State = ASRBASE_IDLE;
  return 0;
}

s32 asrspi_Acquisition(void* hAsrSpi, const void* pSampleBuf, u32, s32* pFinished) {
  if (pFinished) *pFinished = 0;
  if (!pFinished || !pSampleBuf) return kAsrspiNull;
  MinimalAsrspi* p = nullptr;
  return minimalAsrspiCheck(hAsrSpi, &p, {ASRBASE_RECOGNIZING});
}

s32 asrspi_ExportSessionData(void* hAsrSpi, _ASRBASE_DATATYPE, void* pBuf, u32* pSize) {
  if (!pSize) return kAsrspiNull;
  if (!pBuf) *pSize = 0;
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {})) return r;
  const u32 header[2] = {4, 8};
  if (*pSize != 0) {
    if (*pSize < sizeof header) return (s32)0x80040085u;
    std::memcpy(pBuf, header, sizeof header);
  }
  *pSize = sizeof header;
  return 0;
}

s32 asrspi_ActivateSessionData(void* hAsrSpi, const void* pBuf) {
  MinimalAsrspi* p = nullptr;
  if (const s32 r = minimalAsrspiCheck(hAsrSpi, &p, {ASRBASE_LANGREADY, ASRBASE_IDLE, ASRBASE_USWTRAINED})) return r;
  u32 type = 4;
  if (pBuf) std::memcpy(&type, pBuf, sizeof type);
  return type == 4 ? 0 : (s32)0x8004000Au;
}
