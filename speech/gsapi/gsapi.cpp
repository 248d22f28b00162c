// Game speech API entry points: initialisation and shutdown, language loading, engine slots,
// mode and parameters, start, stop and the delayed restart, the per-frame audio pump and the
// word-string lookup.
#include "speech/gsapi/gsapidefs.h"

_GSAPI_GLOBAL gGSAPI;

#include <cstdio>
#include <cstring>

#include "common/byteorder.h"
#include "speech/gsapi/sid/sid.h"
#include "speech/heapspi/heapspi.h"
#include "speech/langdata/langdata.h"
#include "speech/rsrc/rsrc.h"

// Not const, because RestartEngine switches the two level entries on and off. The table is shared
// by all engines.
_ASRBASE_SIGNALCALLBACKS AsrSpiSignalCallBacks = {asrspi_cbAbnorm, asrspi_cbSpeechDetected, asrspi_cbTsDetected,
                                                  asrspi_cbAgc,    asrspi_cbEnergyLevel,    asrspi_cbSNRLevel};
const _ASRSPI_RECOGCALLBACKS AsrSpiRecogCallBacks = {asrspi_cbResult, &AsrSpiSignalCallBacks};

namespace {

constexpr s32 kChunk = 110;  // samples per recognizer feed: 10 ms

// The resource handle doubles as the initialised flag. gsapi_Init obtains it last, so a start that
// fails earlier does not count as initialised.
bool initialised() { return !safeh_HandlesEqual(gGSAPI.hRsrc, g_ykNullHandle); }

// The handle is the address of an open slot.
s32 CheckEngineHandle(void* hEngine, _GSAPI_ENGINE** ppEngine) {
  if (!hEngine || !gGSAPI.Recognizers) return GSAPI_ERR_BADHANDLE;
  const uintptr_t base = reinterpret_cast<uintptr_t>(gGSAPI.Recognizers);
  // Compared as integers, because the pointer comes from the game and may not point into the slot
  // array at all.
  const uintptr_t at = reinterpret_cast<uintptr_t>(hEngine);
  // The remainder rejects addresses inside a slot: the base plus one slot size gives index 1,
  // while 4 bytes more is refused.
  if (at < base || (at - base) % sizeof(_GSAPI_ENGINE) != 0) return GSAPI_ERR_BADHANDLE;
  const uintptr_t index = (at - base) / sizeof(_GSAPI_ENGINE);
  if (index >= gGSAPI.u16MaxRecognizers || !gGSAPI.Recognizers[index].hAsrSpiEngine) return GSAPI_ERR_BADHANDLE;
  *ppEngine = &gGSAPI.Recognizers[index];
  return 0;
}

// Opens each entry point that takes an engine handle. It declares pEngine and returns from the
// enclosing function on failure, so it has to stand at the function's top level.
#define GSAPI_ENGINE_ENTRY(hEngine, pEngine)    \
  if (!initialised()) return GSAPI_ERR_NOTINIT; \
  _GSAPI_ENGINE* pEngine = nullptr;             \
  if (const s32 rc_ = CheckEngineHandle(hEngine, &pEngine)) return rc_

// Chooses the input functions anew at each call. An hSid opened by one kind must be used and
// closed by the same kind, so cbGetWaveData must not change while an engine is open.
bool external() { return gGSAPI.cbGetWaveData != nullptr; }

void StartListening(_GSAPI_ENGINE* pEngine) {
  if (!pEngine->hSid) return;
  // A device that is already recording is left alone, without a second notification. Game-supplied
  // audio has no such test, so each call there notifies and starts again.
  if (!external() && SidIsRecording(pEngine->hSid)) return;
  gsapiNotify(pEngine, GSAPI_NOTIFY_STARTLISTENING, 0, pEngine->u32EngineUserData);
  if (external()) {
    ExtAudioStart(pEngine->hSid);
  } else {
    SidStart(pEngine->hSid);
  }
}

void StopListening(_GSAPI_ENGINE* pEngine) {
  if (!pEngine->hSid) return;
  if (!external() && !SidIsRecording(pEngine->hSid)) return;
  // The game hears of the stop before the input is actually stopped.
  gsapiNotify(pEngine, GSAPI_NOTIFY_STOPLISTENING, 0, pEngine->u32EngineUserData);
  if (external()) {
    ExtAudioStop(pEngine->hSid);
  } else {
    SidStop(pEngine->hSid);
  }
}

void CloseSampleInput(_GSAPI_ENGINE* pEngine) {
  if (!pEngine->hSid) return;
  if (external()) {
    ExtAudioClose(gGSAPI.hHeap, pEngine->hSid);
  } else {
    if (SidIsRecording(pEngine->hSid)) SidStop(pEngine->hSid);
    SidClose(gGSAPI.hHeap, pEngine->hSid);
  }
  // The null pointer makes later start, stop and close calls on this input return at once.
  pEngine->hSid = nullptr;
}

void CheckDelayedRestart(_GSAPI_ENGINE* pEngine) {
  if (pEngine->bDelayedRestart == 1) {
    RestartEngine(pEngine);
    // The request is dropped even if the restart failed, so it is not repeated in each frame.
    pEngine->bDelayedRestart = 0;
  }
}

// Feeds the buffered samples to the recognizer in chunks of 110 while the engine recognizes.
s32 ProcessAudio(_GSAPI_ENGINE* pEngine) {
  const s32 state = asrspi_GetState(pEngine->hAsrSpiEngine, &pEngine->asrspiState);
  gGSAPI.ykError = state;
  // An idle engine reports success here, before a failed state query is looked at.
  if (pEngine->State == GSAPI_STATE_IDLE) return 0;
  if (state) return state;
  // This tests the API's own state, set by gsapi_EngineStart and gsapi_EngineStop, not the
  // recognizer state just fetched.
  if (pEngine->State != GSAPI_STATE_RECOGNIZING || !pEngine->hSid) return 0;
  for (;;) {
    s16* pSamples = nullptr;
    const s32 n =
        external() ? ExtAudioGetSamples(pEngine, &pSamples, kChunk) : SidGetSamples(pEngine->hSid, &pSamples, kChunk);
    if (n > 0) {
      if ((pEngine->Mode & GSAPI_MODE_WAVEDATA) && gGSAPI.cbNotify) {
        // The length is given in bytes: 110 samples of 16 bits make 220.
        gsapiNotify(pEngine, GSAPI_NOTIFY_WAVEDATA, reinterpret_cast<uintptr_t>(pSamples), static_cast<u32>(n) * 2);
      }
      s32 finished = 0;
      const s32 r = asrspi_Acquisition(pEngine->hAsrSpiEngine, pSamples, static_cast<u32>(n) * 2, &finished);
      if (r < 0) return r;
      // A callback may have closed the engine.
      if (!pEngine->hAsrSpiEngine || !pEngine->hSid) return 0;
      // The samples are released only after the recognizer has taken them, since pSamples was
      // handed out by this same input.
      if (!external()) SidAdvanceBuffer(pEngine->hSid, n);
      // The recognizer wants no more audio for this utterance, so the input stops; the engine's
      // State stays recognizing, which lets a delayed restart continue the pumping.
      if (finished) StopListening(pEngine);
    } else if (n < 0) {
      std::printf("Error retrieving samples\n");
      return GSAPI_ERR_SAMPLES;
    }
    const s32 left = external() ? ExtAudioGetSamplesLeft() : SidGetSamplesLeft(pEngine->hSid);
    // Less than one chunk waits for the next frame. With 250 samples buffered and full chunks
    // read, two feeds leave 30. Only then is a delayed restart carried out, outside any recognizer
    // callback.
    if (left < kChunk) {
      CheckDelayedRestart(pEngine);
      return 0;
    }
  }
}

// Default parameter overlay from an action and parameter table given with the language.
s32 LoadDefaultParams(const u32* pu32GcdData, u32 u32GcdSize) {
  // No table, or a table without a parameter block, is not an error: the built-in defaults simply
  // stand.
  if (!pu32GcdData) return 0;
  GcdParts parts{};
  if (const s32 r = GcdParse(reinterpret_cast<const u8*>(pu32GcdData), u32GcdSize, &parts)) return r;
  if (!parts.pParams) return 0;
  _GSAPI_PARAMS table{};
  GcdReadParams(parts.pParams, &table);
  for (u32 id = 0; id < GSAPI_PARAM_LAST; ++id) {
    // Only ids marked as used replace a default, so a value the table left unset can't overwrite
    // one with zero.
    if (table.u32UsedParams & (1u << id)) gGSAPI.DefaultParams.Params[id] = table.Params[id];
  }
  return 0;
}

}  // namespace

void gsapiNotify(_GSAPI_ENGINE* pEngine, _GSAPI_NOTIFY_TYPE Type, uintptr_t wParam, u32 lParam) {
  if (!gGSAPI.cbNotify) return;
  // Restores rather than clears, so that a notification sent from the result handling
  // leaves its restarts delayed.
  const s32 was = pEngine->bInCallback;
  // While this is set, a gsapi_EngineStart made by the game inside the notification only records a
  // restart.
  pEngine->bInCallback = 1;
  gGSAPI.cbNotify(pEngine, Type, wParam, lParam);
  pEngine->bInCallback = was;
}

// Starts the recognizer and then the audio input. Inside a callback it does neither, but records a
// request and returns 0, so success there does not mean that listening has begun.
s32 RestartEngine(_GSAPI_ENGINE* pEngine) {
  if (pEngine->bInCallback) {
    // After a stop by hand the request is dropped, so a late result can't bring the engine back.
    if (!pEngine->bManualStop) pEngine->bDelayedRestart = 1;
    return 0;
  }
  const bool levels = pEngine->u32EnergyInterval != 0;
  // Level reports are requested only when an energy interval is set; otherwise both entries are
  // null for this start.
  AsrSpiSignalCallBacks.cbEnergyLevel = levels ? asrspi_cbEnergyLevel : nullptr;
  AsrSpiSignalCallBacks.cbSNRLevel = levels ? asrspi_cbSNRLevel : nullptr;
  // The engine's address travels as user data, and engineOf turns it back in each callback.
  const s32 r = asrspi_Start(pEngine->hAsrSpiEngine, pEngine->u32EnergyInterval, &AsrSpiRecogCallBacks,
                             reinterpret_cast<uintptr_t>(pEngine));
  // Audio is opened only once the recognizer has accepted the start.
  if (r >= 0) StartListening(pEngine);
  return r;
}

// Builds up in order: heap, engine slots from that heap, then the resource handle that marks the
// API as initialised.
s32 gsapi_Init(_GSAPI_CBRESULT cbResult, u32 u32UserData) {
  if (!cbResult) return GSAPI_ERR_NULL;
  if (initialised()) return GSAPI_ERR_ALREADYINIT;
  gGSAPI.u16MaxRecognizers = MAXRECOGNIZERS;
  gGSAPI.u16NumRecognizers = 0;
  gGSAPI.cbResult = cbResult;
  gGSAPI.cbNotify = nullptr;
  gGSAPI.cbGetWaveData = nullptr;
  gGSAPI.NumContextsLoaded = 0;
  gGSAPI.u32UserData = u32UserData;
  if (const s32 r = heap_Open(&gGSAPI.hHeap, gGSAPI.u32HeapUserData)) return r;
  // The zeroed slots have no recognizer handle, which is what marks a slot as free.
  gGSAPI.Recognizers = static_cast<_GSAPI_ENGINE*>(heap_Calloc(gGSAPI.hHeap, MAXRECOGNIZERS, sizeof(_GSAPI_ENGINE)));
  s32 r =
      gGSAPI.Recognizers ? rsrc_Open(gGSAPI.hHeap, nullptr, nullptr, nullptr, &gGSAPI.hRsrc) : GSAPI_ERR_OUTOFMEMORY;
  if (r) {
    // Nothing stays open after a failed start, so that the next gsapi_Init begins afresh.
    if (gGSAPI.Recognizers) heap_Free(gGSAPI.hHeap, gGSAPI.Recognizers);
    gGSAPI.Recognizers = nullptr;
    gGSAPI.u16MaxRecognizers = 0;
    heap_Close(gGSAPI.hHeap);
    gGSAPI.hHeap = nullptr;
    // Puts the flag tested by initialised() back, whatever the failed open left in it.
    gGSAPI.hRsrc = g_ykNullHandle;
  }
  return r;
}

s32 gsapi_Close() {
  if (!initialised()) return GSAPI_ERR_NOTINIT;
  // Engines are closed first because they still use the language, the resources and the heap that
  // are released below.
  for (u32 i = 0; i < gGSAPI.u16MaxRecognizers; ++i) {
    if (gGSAPI.Recognizers[i].hAsrSpiEngine) gsapi_EngineClose(&gGSAPI.Recognizers[i]);
  }
  if (gGSAPI.pLang) gsapi_LanguageUnLoad();
  heap_Free(gGSAPI.hHeap, gGSAPI.Recognizers);
  gGSAPI.Recognizers = nullptr;
  gGSAPI.u16MaxRecognizers = 0;  // no handle is accepted any more
  // On failure the heap stays open and the API still counts as initialised, although its engines
  // and language are already gone.
  if (const s32 r = rsrc_Close(gGSAPI.hRsrc)) return r;
  gGSAPI.hRsrc = g_ykNullHandle;
  u32 cp = 0, cm = 0, mp = 0, mm = 0;
  // Read before the heap is closed, while its figures can still be queried.
  heap_GetMemInfo(gGSAPI.hHeap, &cp, &cm, &mp, &mm);
  std::printf("CP: %d - CM: %d - MP: %d - MM: %d\n", static_cast<int>(cp), static_cast<int>(cm), static_cast<int>(mp),
              static_cast<int>(mm));
  heap_Close(gGSAPI.hHeap);
  gGSAPI.hHeap = nullptr;
  return 0;
}

// A null callback is accepted and switches notifications off.
s32 gsapi_NotifySetCallback(_GSAPI_CBNOTIFY cbNotify) {
  if (!initialised()) return GSAPI_ERR_NOTINIT;
  gGSAPI.cbNotify = cbNotify;
  return 0;
}

// Takes a language blob, bare or behind a wrapper header, and keeps only pointers to it. The
// buffer must therefore stay in place until the language is unloaded and no engine uses it.
s32 gsapi_LanguageLoadBuffer(const u32* pu32LngData, u32 u32LngSize, const u32* pu32GcdData, u32 u32GcdSize) {
  if (!initialised()) return GSAPI_ERR_NOTINIT;
  if (!pu32LngData) return GSAPI_ERR_NULL;
  // The old language is given up before the new one is checked, so a refused load leaves none at
  // all.
  if (gGSAPI.pLang) gsapi_LanguageUnLoad();
  const u8* pBuf = reinterpret_cast<const u8*>(pu32LngData);
  // The size test comes first, so the magic is read only when a whole wrapper header is present.
  const bool wrapped = u32LngSize >= GSAPI_HDECLANG_SIZE && be32(pBuf) == GSAPI_HDECLANG_MAGIC;
  const u8* pBlob = wrapped ? pBuf + GSAPI_HDECLANG_SIZE : pBuf;
  // The blob's own Size bounds it inside the buffer, and the whole blob is checked within
  // that before any engine reads it.
  _DATACHECK check{};
  if (const s32 r = langCheckData(pBlob, wrapped ? u32LngSize - GSAPI_HDECLANG_SIZE : u32LngSize, &check)) return r;
  gGSAPI.pHDECLang = wrapped ? pBuf : nullptr;
  gGSAPI.pLang = pBlob;
  // Reset before the overlay, so no value from a previously loaded language survives.
  InitDefaultParams(&gGSAPI.DefaultParams);
  // An error in the parameter table is returned with the language already loaded; the built-in
  // defaults are then in force.
  return LoadDefaultParams(pu32GcdData, u32GcdSize);
}

s32 gsapi_LanguageUnLoad() {
  if (!initialised()) return GSAPI_ERR_NOTINIT;
  if (!gGSAPI.pLang) return GSAPI_ERR_NOLANGUAGE;
  // Only the pointers are dropped, as the buffer is the caller's. Open engines are not closed
  // here.
  gGSAPI.pLang = nullptr;
  gGSAPI.pHDECLang = nullptr;
  return 0;
}

// Needs a loaded language. It takes the first free slot, opens the audio input, then the
// recognizer, and finally activates the language.
s32 gsapi_EngineOpen(s32 s32DevNum, void** phEngine) {
  if (!initialised()) return GSAPI_ERR_NOTINIT;
  if (!phEngine) return GSAPI_ERR_NULL;
  if (!gGSAPI.pLang) return GSAPI_ERR_NOLANGUAGE;
  _GSAPI_ENGINE* pEngine = nullptr;
  for (u32 i = 0; i < gGSAPI.u16MaxRecognizers && !pEngine; ++i) {
    if (!gGSAPI.Recognizers[i].hAsrSpiEngine) pEngine = &gGSAPI.Recognizers[i];
  }
  if (!pEngine) return GSAPI_ERR_NOSLOT;
  // Clears what a previous user of the slot left behind, such as a delayed restart or the
  // session-save flag.
  std::memset(pEngine, 0, sizeof *pEngine);
  pEngine->Mode = GSAPI_MODE_SINGLE;
  pEngine->u32EnergyInterval = DEFAULTENERGYINTERVAL;
  pEngine->State = GSAPI_STATE_IDLE;
  s32 r = external() ? ExtAudioInit(gGSAPI.hHeap, &pEngine->hSid) : SidInit(gGSAPI.hHeap, s32DevNum, &pEngine->hSid);
  if (r) return r;
  r = asrspi_OpenEngine(gGSAPI.hRsrc, ASRBASE_PCM_16_11KHZ, &pEngine->hAsrSpiEngine);
  if (r) {
    pEngine->hAsrSpiEngine = nullptr;
    CloseSampleInput(pEngine);  // the slot stays free, with nothing left open behind it
    return r;
  }
  ++gGSAPI.u16NumRecognizers;
  // If only this step fails, the handle is still returned along with the error, and the engine
  // stays open until the caller closes it.
  r = asrspi_ActivateLng(pEngine->hAsrSpiEngine, gGSAPI.pLang);
  *phEngine = pEngine;
  return r;
}

// Takes things down in the order stop, audio input, context, recognizer, because the earlier steps
// still talk to the recognizer.
s32 gsapi_EngineClose(void* hEngine) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  pEngine->bClosing = 1;
  gsapi_EngineStop(hEngine);
  CloseSampleInput(pEngine);
  ContextDeActivate(pEngine);
  ContextUnLoad(&pEngine->TempContext);
  std::memset(&pEngine->TempContext, 0, sizeof pEngine->TempContext);
  const s32 r = asrspi_CloseEngine(pEngine->hAsrSpiEngine);
  // The slot becomes free only when the recognizer really closed; otherwise the handle stays valid
  // and the close can be tried again.
  if (r == 0) {
    pEngine->hAsrSpiEngine = nullptr;
    pEngine->bDelayedRestart = 0;
    --gGSAPI.u16NumRecognizers;
  }
  return r;
}

// The context and word data and the action table are used in place, so the game must keep those
// buffers while the context is in use. The action table and the word data may be null.
s32 gsapi_EngineSetImmediateContext(void* hEngine, const u32* pu32CtxData, u32 u32CtxSize, const u32* pu32GcdData,
                                    u32 u32GcdSize, const u32* pu32WrdData, u32 u32WrdSize) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  if (!pu32CtxData) return GSAPI_ERR_NULL;
  // The current context may be the very record rewritten below. With the pointers cleared first, a
  // failure part way leaves no current context, and HandleResult then delivers nothing.
  ContextAPIDeActivate(pEngine);
  _GSAPI_CONTEXT* pContext = &pEngine->TempContext;
  if (const s32 r = ContextSetCtxData(pContext, pu32CtxData, u32CtxSize)) return r;
  if (const s32 r = ContextSetGcdData(pContext, pu32GcdData, u32GcdSize)) return r;
  if (const s32 r = ContextSetWrdData(pContext, pu32WrdData, u32WrdSize)) return r;
  return ContextActivate(pEngine, pContext);
}

s32 gsapi_EngineSetMode(void* hEngine, u32 Mode) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  const u32 both = GSAPI_MODE_SINGLE | GSAPI_MODE_CONTINUOUS;
  // Single and continuous exclude each other. A mode with neither bit is accepted and behaves as
  // single, since only the continuous bit is tested elsewhere.
  if (Mode == 0 || (Mode & both) == both) return GSAPI_ERR_BADMODE;
  pEngine->Mode = Mode;
  return 0;
}

s32 gsapi_EngineSetParam(void* hEngine, _GSAPI_PARAMID ParamId, u32 ParamValue) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  if (ParamId >= GSAPI_PARAM_LAST) return GSAPI_ERR_BADPARAMID;
  // Values are stored in the immediate context, so one has to be set first; setting the next
  // context discards them.
  if (!pEngine->TempContext.pCtx) return GSAPI_ERR_NOCONTEXT;
  if (const s32 r = ContextSetParam(&pEngine->TempContext, ParamId, ParamValue)) return r;
  // Sends all used values again, not just the new one. A new confidence threshold is not sent, but
  // takes effect at the next result.
  return ContextActivateParams(pEngine, &pEngine->TempContext);
}

s32 gsapi_EngineStart(void* hEngine) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  // Cleared first, because RestartEngine would otherwise drop a request made from inside a
  // callback.
  pEngine->bManualStop = 0;
  const s32 r = RestartEngine(pEngine);
  // Also set when the start was only delayed, so that ProcessAudio keeps running and reaches the
  // restart.
  if (r >= 0) pEngine->State = GSAPI_STATE_RECOGNIZING;
  return r;
}

s32 gsapi_EngineStop(void* hEngine) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  // Set before StopListening notifies the game, so that a result arriving from now on records no
  // restart.
  pEngine->bManualStop = 1;
  StopListening(pEngine);
  _ASRSPI_STATE state = ASRBASE_BOOT;
  if (const s32 r = asrspi_GetState(pEngine->hAsrSpiEngine, &state)) return r;
  // The recognizer is stopped only if it is running, which lets the game stop an idle engine
  // without an error.
  if (state == ASRBASE_RECOGNIZING) {
    if (const s32 r = asrspi_Stop(pEngine->hAsrSpiEngine)) return r;
  }
  pEngine->State = GSAPI_STATE_IDLE;
  return 0;
}

// To be called regularly by the game: delayed restarts and audio feeding happen here, one slot
// after the other.
void gsapi_ExecServer() {
  if (!initialised()) {
    gGSAPI.ykError = GSAPI_ERR_NOTINIT;
    return;
  }
  // A free slot has nothing to restart or pump (a slot closed from inside a callback may
  // still carry a restart request).
  for (u32 i = 0; i < gGSAPI.u16MaxRecognizers && gGSAPI.Recognizers; ++i) {
    _GSAPI_ENGINE* pEngine = &gGSAPI.Recognizers[i];
    if (!pEngine->hAsrSpiEngine) continue;
    CheckDelayedRestart(pEngine);
    // Tested again because the restart notifies the game, which may close the engine in that
    // callback.
    if (!pEngine->hAsrSpiEngine) continue;
    // Overwritten for each open slot, so after the loop it tells only how the last one fared.
    gGSAPI.ykError = ProcessAudio(pEngine);
  }
}

// Hands out a pointer into the word list of the current context, not a copy; use it only while
// that context stays loaded.
s32 gsapi_GetResultString(void* hEngine, u32 WordId, const char** pszResult) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  if (!pszResult) return GSAPI_ERR_NULL;
  const _GSAPI_CONTEXT* pContext = pEngine->pCurrentContext;
  if (!pContext) return GSAPI_ERR_NOCONTEXT;
  if (!pContext->pWrd) return GSAPI_ERR_NOWRD;
  if (!pContext->pWordList) return GSAPI_ERR_NOWORDLIST;
  if (WordId >= pContext->pWordList->u32NbrWords) return GSAPI_ERR_BADWORDID;
  *pszResult = pContext->pWordList->pWordStringList[WordId];
  return 0;
}

// The caller owns the returned buffer and releases it with gsapi_EngineSessionDataFree or by an
// import with bFreeMemory set.
s32 gsapi_EngineSessionDataExport(void* hEngine, _GSAPI_SESSIONDATA** ppSessionData) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  if (!ppSessionData) return GSAPI_ERR_NULL;
  return SessionDataExport(pEngine, ppSessionData);
}

s32 gsapi_EngineSessionDataImport(void* hEngine, _GSAPI_SESSIONDATA* pSessionData, s32 bFreeMemory) {
  GSAPI_ENGINE_ENTRY(hEngine, pEngine);
  if (!pSessionData) return GSAPI_ERR_NULL;
  return SessionDataImport(pEngine, pSessionData, bFreeMemory);
}

// Has to happen before gsapi_Close, which closes the heap the buffer came from; afterwards the
// call is refused. Unlike SessionDataFree, it reports a null pointer as an error.
s32 gsapi_EngineSessionDataFree(_GSAPI_SESSIONDATA* pSessionData) {
  if (!initialised()) return GSAPI_ERR_NOTINIT;
  if (!pSessionData) return GSAPI_ERR_NULL;
  return SessionDataFree(pSessionData);
}
