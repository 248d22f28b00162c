// Voice system glue: microphone watch and push button, the microphone-to-speech bridge, the
// recognition engine's set-up on every context change, and the result store that the voice
// front end reads. The speech API calls back synchronously from inside the glue's own calls.
#include "srcSys/vrssys/vrssys.h"

#include <cstdio>
#include <cstring>

#include "platform/include/m2s.h"
#include "platform/include/mic.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/mem.h"

// Drives the microphone, the bridge and the recognition engine as state machines in vrsBuf:
// request flags say what has to change, status flags what is in place. Each frame vrsSysContBefore
// watches the microphone, then serves the bridge request and then the engine request, because
// engine set-up waits for a mounted microphone and a bound bridge. vrsSysContAfter gives the
// speech API its turn, and the API's callbacks fill the result store and call the game's hook.
// vrsSysInit has to come before vrsInit, since it resets sysExec and the stream buffer pointer
// that vrsInit sets.
VrsBuf vrsBuf;
const _VrsRecoMode vrsRecoModes[4] = {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {2, 1, 1}};
const _VrsGender vrsGenders[1] = {{7}};

u32 micButton, mic_old, mic_nml, mic_pls, micnml, micpls;

namespace {

constexpr s32 kMicRingBytes = 12288;
constexpr s32 kM2sBufferBytes = 256;
constexpr u32 kButton = 0x10;

// Every microphone state change asks the bridge and the engine to follow it.
void micStateChange(s32 state) {
  VrsBuf& v = vrsBuf;
  v.micStaFlag = state;
  v.micReqFlag = 0;
  // Only state 1 asks for a bind and a new engine; states 0 and 2 both ask for release and close.
  // A request still pending from the previous state is overwritten.
  v.bridgeReqFlag = state == 1 ? 1 : 2;
  v.engineReqFlag = state == 1 ? 1 : 2;
  if (v.micProbeFunc) v.micProbeFunc(state);
}

bool mountDone(s32 ret) {
  switch (ret) {
    case MIC_RESULT_BUSY:
    case MIC_RESULT_WRONGDEVICE:
    case MIC_RESULT_NOCARD:
    case MIC_RESULT_ALREADY_MOUNTED:
    case MIC_RESULT_INVALID: return false;
    default: break;
  }
  // Starting from -1 means an id query that writes nothing counts as a refused mount, since only
  // id 0 is accepted.
  s32 id = -1;
  MICGetDeviceID(vrsBuf.micChan, &id);
  return id == 0;
}

void micWatch() {
  VrsBuf& v = vrsBuf;
  s32 ret = MICProbeEx(v.micChan);
  if (ret == MIC_RESULT_READY) {
    // The mount happens once per insertion. After a refused mount the state is 2 instead, so each
    // later frame that probes ready tries again, without repeating the state change.
    if (v.micStaFlag == 1) return;
    if (mountDone(MICMount(v.micChan, v.micBuffer, kMicRingBytes, nullptr))) {
      MICSetGain(v.micChan, 0);
      micStateChange(1);
      return;
    }
    ret = MIC_RESULT_WRONGDEVICE;  // a refused mount counts as a wrong device
  }
  if (ret == MIC_RESULT_WRONGDEVICE) {
    if (v.micStaFlag != 2) micStateChange(2);
  } else if (v.micStaFlag != 0) {
    MICUnmount(v.micChan);
    micStateChange(0);
  }
}

void micButtonRead() {
  MICGetButton(vrsBuf.micChan, &micButton);
  mic_nml = micButton & kButton;
  // A press counts only in the frame the button goes down. With mic_old 0 and micButton 0x10 the
  // XOR gives 0x10, so mic_pls is 0x10; in the next frame, still held, the XOR is 0 and mic_pls is
  // 0.
  mic_pls = micButton & (micButton ^ mic_old) & kButton;
  mic_old = micButton;
  micnml = mic_nml;
  micpls = mic_pls;
}

void bridgeStep() {
  VrsBuf& v = vrsBuf;
  if (v.bridgeReqFlag == 1) {
    // The bind request stays pending until a microphone is mounted, so a context may be set before
    // one is plugged in.
    if (v.micStaFlag != 1) return;
    M2SSetActiveChannel(v.micChan);
    v.bridgeReqFlag = 0;
    v.bridgeStaFlag = 1;
  } else if (v.bridgeReqFlag == 2) {
    v.bridgeStaFlag = 0;
    v.bridgeReqFlag = 0;
  }
}

// Closes the open engine and drops its saved adaptation state. A closed engine no longer
// listens, so listening can be started again on the next engine. Returns the first negative
// code, else 0.
s32 engineClose() {
  VrsBuf& v = vrsBuf;
  const s32 ret = gsapi_EngineClose(v.hEngine);
  // The handle and the flags are cleared before the return code is examined, so even a failed
  // close leaves no engine on record.
  v.hEngine = nullptr;
  v.engineStaFlag = 0;
  v.recognizing = 0;
  if (ret < 0) return ret;
  if (v.sessionDataReset) {
    const s32 freed = gsapi_EngineSessionDataFree(v.sessionDataReset);
    v.sessionDataReset = nullptr;
    if (freed < 0) return freed;
  }
  return 0;
}

// Opens and configures a new engine with the stored context; 0 when every step succeeded.
s32 engineSetUp() {
  VrsBuf& v = vrsBuf;
  // A set-up that failed midway can leave its engine open; the next try closes it here before
  // opening another.
  if (v.hEngine) engineClose();
  s32 ret = gsapi_EngineOpen(0, &v.hEngine);
  v.engineStaFlag = 1;
  if (ret < 0) return ret;
  // The mode picks a table row: recogMode 1 gives {1, 0, 1}, which is engine mode 1 with
  // StartEnable 0 and TSEnable 1.
  const _VrsRecoMode& mode = vrsRecoModes[v.recogMode];
  if ((ret = gsapi_EngineSetMode(v.hEngine, mode.EngineMode)) < 0) return ret;
  if ((ret = gsapi_EngineSetImmediateContext(v.hEngine, v.pCtxData, v.ctxSize, v.pGcdData, v.gcdSize, v.pWrdData,
                                             v.wrdSize)) < 0) {
    v.contextRefusal = ret;  // the set-up is tried again every frame; the front end names it
    return ret;
  }
  v.contextRefusal = 0;
  const struct {
    _GSAPI_PARAMID id;
    u32 value;
  } params[] = {
      {GSAPI_PARAM_START_ENABLE, mode.StartEnable},         {GSAPI_PARAM_TS_ENABLE, mode.TSEnable},
      {GSAPI_PARAM_SELECTGENDER, vrsGenders[0].Value},      {GSAPI_PARAM_MAXNBEST, static_cast<u32>(v.recogNum)},
      {GSAPI_PARAM_TIMEOUT, static_cast<u32>(v.recogTime)},
  };
  for (const auto& p : params) {
    if ((ret = gsapi_EngineSetParam(v.hEngine, p.id, p.value)) < 0) return ret;
  }
  // The export comes last so that the saved state includes the context and all parameters;
  // vrsRecogClearSessionData imports it to return to this point.
  return gsapi_EngineSessionDataExport(v.hEngine, &v.sessionDataReset);
}

void engineStep() {
  VrsBuf& v = vrsBuf;
  if (v.engineReqFlag == 1) {
    if (v.micStaFlag != 1 || v.bridgeStaFlag != 1) return;
    if (MICProbeEx(v.micChan) != MIC_RESULT_READY) return;
    // A failure leaves the request at 1, so the whole set-up runs again next frame and a waiting
    // start keeps waiting.
    if (engineSetUp() < 0) return;
    v.engineReqFlag = 0;
    if (v.startOnSetUp) {
      v.startOnSetUp = 0;
      // The delayed start is tried once. If it fails, both flags are 0, vrsRecogChk answers 0 and
      // the caller may ask again.
      if (gsapi_EngineStart(v.hEngine) >= 0) v.recognizing = 1;
    }
  } else if (v.engineReqFlag == 2) {
    v.startOnSetUp = 0;
    // If the close fails the request stays, but the handle is already null, so the next frame just
    // clears the request.
    if (!v.hEngine || engineClose() >= 0) v.engineReqFlag = 0;
  }
}

bool validResult(s32 index) { return index >= 0 && index < vrsBuf.resultNum && index < VRS_RESULT_MAX; }

// Copies up to recogNum entries of the chain (none: clears every slot) and tells the game.
void vrsASRResult(const _GSAPI_RESULT* pResult, u32 action) {
  VrsBuf& v = vrsBuf;
  v.resultNum = 0;
  if (pResult) {
    // Storing ends at the shorter of recogNum and the chain: with recogNum 5 and three entries,
    // resultNum becomes 3. Slots beyond that keep old contents, which validResult hides from the
    // accessors.
    for (s32 i = 0; i < v.recogNum && i < VRS_RESULT_MAX && pResult; ++i, pResult = pResult->pNextBest) {
      VrsResult& r = v.result[i];
      // A slot holds at most 100 word ids; longer sentences keep their first 100.
      const u16 words = pResult->pWordIds ? pResult->u16NbrWords : 0;
      r.resultNbrWords = static_cast<u16>(words < u16{VRS_RESULT_WORDS} ? words : u16{VRS_RESULT_WORDS});
      r.resultWordStr[0] = 0;
      for (u16 j = 0; j < r.resultNbrWords; ++j) r.resultWordID[j] = pResult->pWordIds[j];
      r.resultConf = pResult->u16Conf;
      r.resultType = pResult->Type;
      r.resultAction = action;
      v.resultNum += 1;
    }
  } else {
    // resultNum is already 0 here, but the slots are wiped too because vrsSysDisp reads slot 0
    // without looking at the count.
    for (VrsResult& r : v.result) {
      r.resultNbrWords = 0;
      r.resultWordID[0] = 0;
      r.resultConf = 0;
      r.resultType = GSAPI_RESULTTYPE_FINAL;
      r.resultAction = 0;
      r.resultWordStr[0] = 0;
    }
  }
  // The hook also runs for an empty store, so a call alone does not mean that something was
  // recognized.
  if (v.resultFunc) v.resultFunc();
}

}  // namespace

void vrsSysInit() {
  VrsBuf& v = vrsBuf;
  v.sysExec = 0;
  MICInit();
  M2SInit();
  v.micStaFlag = 0;
  v.micReqFlag = 0;
  v.micChan = 1;
  v.micBuffer = static_cast<s16*>(memMalloc(2, 32, kMicRingBytes));
  v.micProbeFunc = nullptr;
  v.m2sBuffer = nullptr;
}

void vrsSysContBefore() {
  // Each step sees the flags set by the one before, so a microphone mounted here can be bound and
  // get its engine in the same call. The watch itself also runs outside the span from vrsInit to
  // vrsExit.
  micWatch();
  if (vrsBuf.micStaFlag == 1) micButtonRead();
  if (vrsBuf.sysExec != 1) return;
  bridgeStep();
  engineStep();
}

void vrsSysContAfter() {
  if (vrsBuf.sysExec == 1) gsapi_ExecServer();
}

void vrsSysReset() {
  vrsBuf.sysExec = 0;
  MICReset(vrsBuf.micChan);
}

void vrsInit() {
  VrsBuf& v = vrsBuf;
  // A repeated call without vrsExit in between changes nothing, so the open engine and the
  // settings survive it.
  if (v.sysExec == 1) return;
  v.sysExec = 1;
  v.hEngine = nullptr;
  v.recognizing = 0;
  v.startOnSetUp = 0;
  v.resultFunc = nullptr;
  v.pLngData = v.pCtxData = v.pGcdData = v.pWrdData = nullptr;
  v.ctxSize = v.gcdSize = v.wrdSize = 0;
  v.contextRefusal = 0;
  // Settings made before vrsInit are lost: mode and time return to 0 and the result count to 1.
  v.recogMode = 0;
  v.recogTime = 0;
  v.timeoutFlag = 0;
  v.notifyEnergyLevel = v.notifySnrLevel = 0;
  v.notifyAbnormalState = 0;
  v.notifyAbnormalParam = 0;
  // Requests raised by an earlier mount are dropped here, while micStaFlag is kept; vrsContextSet
  // raises them again.
  v.bridgeStaFlag = v.bridgeReqFlag = v.engineStaFlag = v.engineReqFlag = 0;
  v.recogNum = 1;
  if (!v.m2sBuffer) {
    v.m2sBuffer = static_cast<s16*>(memMalloc(2, 32, kM2sBufferBytes));
    M2SSetBuffer(v.m2sBuffer);
  }
  if (gsapi_Init(vrsCbResult, 0) >= 0) gsapi_NotifySetCallback(vrsCbNotify);
}

void vrsExit() {
  VrsBuf& v = vrsBuf;
  if (v.sysExec == 0) return;
  v.sysExec = 0;
  // The hook is removed before the engine closes, so a callback arriving during the close no
  // longer reaches the game.
  v.resultFunc = nullptr;
  v.startOnSetUp = 0;
  if (v.hEngine) engineClose();
  v.bridgeStaFlag = 0;
  gsapi_LanguageUnLoad();
  gsapi_Close();
  if (v.m2sBuffer) memFree(v.m2sBuffer);
  v.m2sBuffer = nullptr;
  M2SSetBuffer(nullptr);
}

s32 vrsLanguageSet(u32* lngDatp, u32 lngSize) {
  vrsBuf.pLngData = lngDatp;
  return gsapi_LanguageLoadBuffer(lngDatp, lngSize, nullptr, 0) < 0 ? -1 : 0;
}

s32 vrsContextSet(u32* ctxDatp, u32 ctxSize, u32* gcdDatp, u32 gcdSize, u32* wrdDatp, u32 wrdSize) {
  VrsBuf& v = vrsBuf;
  // Only the pointers are stored. Engine set-up reads the items later, and again after each new
  // microphone mount, so they must stay in memory while the context is in use.
  v.pCtxData = ctxDatp;
  v.contextRefusal = 0;
  v.pGcdData = gcdDatp;
  v.pWrdData = wrdDatp;
  v.ctxSize = ctxSize;
  v.gcdSize = gcdSize;
  v.wrdSize = wrdSize;
  v.micReqFlag = 1;
  v.bridgeReqFlag = 1;
  v.engineReqFlag = 1;
  // Success here says nothing about the context itself; a refusal shows up only after set-up,
  // through vrsContextRefusalGet.
  return 0;
}

s32 vrsRecogStart() {
  VrsBuf& v = vrsBuf;
  // Listening or waiting to listen already counts as success. A timeout does not clear
  // recognizing, so vrsRecogStop has to come before a restart on the same engine.
  if (v.recognizing || v.startOnSetUp) return 0;
  // While this flag is set both callbacks discard results, so it must be cleared before listening
  // begins.
  v.timeoutFlag = 0;
  // A new context waits for its engine (set up at the next frame's start): the engine open
  // now would be closed under the listener, so listening starts on the new one.
  if (v.engineReqFlag == 1) {
    v.startOnSetUp = 1;
    return 0;
  }
  if (gsapi_EngineStart(v.hEngine) < 0) return -1;
  v.recognizing = 1;
  return 0;
}

s32 vrsRecogStop() {
  VrsBuf& v = vrsBuf;
  // Cancels a start still waiting for its engine; in that case nothing is running and no engine
  // call is made.
  v.startOnSetUp = 0;
  if (!v.recognizing) return 0;
  if (gsapi_EngineStop(v.hEngine) < 0) return -1;
  v.recognizing = 0;
  return 0;
}

s32 vrsContextRefusalGet() { return vrsBuf.contextRefusal; }

s32 vrsRecogChk() { return vrsBuf.recognizing || vrsBuf.startOnSetUp ? 1 : 0; }

s32 vrsRecogSetRecogMode(s32 mode) {
  if (mode < 0 || mode > 3) return -1;  // the mode indexes the mode table
  vrsBuf.recogMode = mode;
  return 0;
}

s32 vrsRecogSetRecogNum(s32 num) {
  // Clamped, so 0 becomes 1 and 12 becomes 8. vrsASRResult reads the value at every result, so
  // lowering it works at once, whereas the engine learns of a higher one only at its next set-up.
  vrsBuf.recogNum = num < 1 ? 1 : num > VRS_RESULT_MAX ? VRS_RESULT_MAX : num;
  return 0;
}

s32 vrsRecogSetRecogTime(s32 time) {
  vrsBuf.recogTime = time < 0 ? 0 : time > 30 ? 30 : time;
  return 0;
}

s32 vrsRecogClearSessionData() {
  // Any nonzero code is a failure here, while the other calls treat only negative codes as one.
  return gsapi_EngineSessionDataImport(vrsBuf.hEngine, vrsBuf.sessionDataReset, 0) != 0 ? -1 : 0;
}

s32 vrsResultSetCallBack(VrsResultFunc func) {
  vrsBuf.resultFunc = func;
  return 0;
}

s32 vrsResultGetResultNum() { return vrsBuf.resultNum; }

s32 vrsResultGetNbrWords(s32 index) { return validResult(index) ? vrsBuf.result[index].resultNbrWords : -1; }

s32 vrsResultGetWordsID(s32 index, s32 nbr) {
  if (!validResult(index) || nbr < 0 || nbr >= vrsBuf.result[index].resultNbrWords) return -1;
  return static_cast<s32>(vrsBuf.result[index].resultWordID[nbr]);
}

s32 vrsResultGetConf(s32 index) { return validResult(index) ? vrsBuf.result[index].resultConf : -1; }

s32 vrsNotifyChkTimeout() { return vrsBuf.timeoutFlag ? 1 : 0; }

s32 vrsNotifyChkOverload() {
  // State 2 is the API's condition 1 stored plus one. Reading it clears it, so one overload notice
  // is reported once; other conditions are left in place.
  if (vrsBuf.notifyAbnormalState != 2) return 0;
  vrsBuf.notifyAbnormalState = 0;
  return 1;
}

s32 vrsNotifyGetEnergyLevel() { return vrsBuf.notifyEnergyLevel; }
s32 vrsNotifyGetSnrLevel() { return vrsBuf.notifySnrLevel; }

s32 vrsMicSetProbeCallBack(VrsProbeFunc func) {
  vrsBuf.micProbeFunc = func;
  return 0;
}

s32 vrsMicChkInsert(s32 slot) {
  if (slot == -1) slot = vrsBuf.micChan;
  // State 2 is checked as well because a device whose mount was refused can still probe as ready.
  return MICProbeEx(slot) == MIC_RESULT_READY && vrsBuf.micStaFlag != 2 ? 0 : -1;
}

void vrsCbResult(void*, u32 Action, _GSAPI_RESULT* pResult, u32) {
  // A result arriving after a timeout is dropped, so it cannot refill the store that the timeout
  // emptied.
  if (vrsBuf.timeoutFlag == 0) vrsASRResult(pResult, Action);
}

void vrsCbNotify(void*, _GSAPI_NOTIFY_TYPE NotifyType, uintptr_t wParam, u32 lParam) {
  VrsBuf& v = vrsBuf;
  switch (NotifyType) {
    case GSAPI_NOTIFY_ASRRESULT: {
      const _GSAPI_RESULT* r = reinterpret_cast<const _GSAPI_RESULT*>(wParam);
      if (r) {
        if (r->Type == GSAPI_RESULTTYPE_TIMEOUT) {
          // Raised before the store is cleared, so a hook that calls vrsNotifyChkTimeout already
          // gets 1.
          v.timeoutFlag = 1;
          vrsASRResult(nullptr, 0);
        } else if (v.timeoutFlag == 0) {
          vrsASRResult(r, 0);
        }
      } else if (v.timeoutFlag == 0 && v.recognizing == 1 && v.notifyListing == 1) {
        v.timeoutFlag = 1;
        vrsASRResult(nullptr, 0);
      }
      break;
    }
    case GSAPI_NOTIFY_STARTLISTENING: v.notifyListing = 1; break;
    case GSAPI_NOTIFY_STOPLISTENING: v.notifyListing = 0; break;
    case GSAPI_NOTIFY_ABNORMCOND:
      // Conditions 0 to 5 become 1 to 6, matching the name table in vrsSysDisp. A higher one
      // leaves the state as it was, though its parameter is still stored.
      if (lParam <= 5) v.notifyAbnormalState = static_cast<s32>(lParam) + 1;
      v.notifyAbnormalParam = static_cast<u32>(wParam);
      vrsASRResult(nullptr, 0);
      break;
    case GSAPI_NOTIFY_ENERGYLEVEL:
      v.notifyEnergyLevel = static_cast<s32>(wParam);
      // Telling the game of a new level also empties the result store, so results must be read
      // before the next such notice.
      vrsASRResult(nullptr, 0);
      break;
    case GSAPI_NOTIFY_SNRLEVEL:
      v.notifySnrLevel = static_cast<s32>(wParam);
      vrsASRResult(nullptr, 0);
      break;
    case GSAPI_NOTIFY_SPEECHDETECTED: v.notifyDetected = 1; break;
    case GSAPI_NOTIFY_TSDETECTED: v.notifyDetected = 0; break;
    default: break;
  }
}

void vrsSysDisp() {
  const VrsBuf& v = vrsBuf;
  if (v.sysExec != 1) return;
  static const char* const abnormal[] = {"NONE",     "BadSnr",       "OverLoad", "TooQuiet",
                                         "NoSignal", "GarbledSound", "PoorMic"};
  // Room for 100 ids of up to ten characters, a space for each and the terminator: 100 * 11 + 1 =
  // 1101 bytes.
  static char wIdStr[VRS_RESULT_WORDS * 11 + 1];
  const VrsResult& r = v.result[0];
  dbgFontSizeSet(20);
  dbgFontPrintf(20, 20, 0, "%s",
                "\x81\x79\x83\x7D\x83\x43\x83\x4E\x93\xFC\x97\xCD\x82\xC5\x82\xCC\x89\xB9\x90\xBA\x94\x46\x8E\xAF\x83"
                "\x65\x83\x58\x83\x67\x81\x7A");  // 【マイク入力での音声認識テスト】
  dbgFontPrintf(40, 60, 0, "LISTING = %s", v.notifyListing == 1 ? "NOW" : "STOP");
  dbgFontPrintf(40, 80, 0, "DETECTED = %s", v.notifyDetected == 1 ? "SPEECH" : "SILENCE");
  const s32 a = v.notifyAbnormalState;
  dbgFontPrintf(40, 100, 0, "ABNORMAL CONDITION = %s %d", a >= 0 && a <= 6 ? abnormal[a] : "",
                static_cast<s32>(v.notifyAbnormalParam));
  dbgFontPrintf(40, 120, 0, "ENERGY LEVEL = %d", v.notifyEnergyLevel);
  dbgFontPrintf(40, 140, 0, "SNR LEVEL = %d", v.notifySnrLevel);
  dbgFontPrintf(80, 180, 0,
                "\x83\x8F\x81\x5B\x83\x68\x82\x68\x82\x63\x82\xCC\x8C\xC2\x90\x94\x81\x81%d",  // ワードＩＤの個数＝%d
                r.resultNbrWords);
  size_t used = 0;
  wIdStr[0] = 0;
  for (u16 i = 0; i < r.resultNbrWords && i < VRS_RESULT_WORDS; ++i) {
    const int n =
        std::snprintf(wIdStr + used, sizeof wIdStr - used, i ? " %d" : "%d", static_cast<s32>(r.resultWordID[i]));
    // snprintf returns the length it wanted, so a value at or above the space left means the text
    // was cut. Stopping here keeps used inside the buffer.
    if (n < 0 || static_cast<size_t>(n) >= sizeof wIdStr - used) break;
    used += static_cast<size_t>(n);
  }
  dbgFontPrintf(80, 200, 0,
                "\x83\x8F\x81\x5B\x83\x68\x82\x68\x82\x63\x81\x81\x81\x69%s\x81\x6A",  // ワードＩＤ＝（%s）
                wIdStr);
  dbgFontPrintf(80, 220, 0,
                "\x83\x8F\x81\x5B\x83\x68\x95\xB6\x8E\x9A\x81\x81\x81\x69%s\x81\x6A",  // ワード文字＝（%s）
                reinterpret_cast<const char*>(r.resultWordStr));
  dbgFontPrintf(80, 240, 0,
                "\x8E\xA9\x90\x4D\x93\x78\x81\x81%d",  // 自信度＝%d
                r.resultConf);
  dbgFontPrintf(80, 260, 0,
                "\x83\x5E\x83\x43\x83\x76\x81\x81%d",  // タイプ＝%d
                static_cast<s32>(r.resultType));
  // Can be nonzero only for a result that came through vrsCbResult, as vrsCbNotify stores 0.
  dbgFontPrintf(80, 280, 0,
                "\x83\x41\x83\x4E\x83\x56\x83\x87\x83\x93\x81\x81%d",  // アクション＝%d
                static_cast<s32>(r.resultAction));
}
