// Voice front end: task 10 turns the voice system glue into a request model. A request arms
// listening; the push button (or, in mode 3, nothing) starts it; the glue's result hook
// records the three best results or a failure and announces the outcome.
#include "srcApp/apgsub/uvrs.h"

#include <cmath>
#include <cstring>

#include "common/byteorder.h"
#include "platform/include/mic.h"
#include "platform/include/os.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/task.h"
#include "srcSys/vrssys/vrssys.h"

UVrsBuf uVrsBuf;
UVrsLvlBlock uVrslvlBlock;

namespace {

constexpr s32 kTaskNum = 10;
constexpr u16 kTaskPrio = 3;
constexpr s32 kMicChan = 1;
constexpr s32 kEnergySamples = 1024;

u32* itemWords(intptr_t grpNum, s32 datNum) { return reinterpret_cast<u32*>(ecdDataOfsPointGet(grpNum, datNum)); }
u32 itemSize(intptr_t grpNum, s32 datNum) { return static_cast<u32>(ecdDataSizeGet(grpNum, datNum)); }

// Items datNum .. datNum + 2 of a group: context, action and parameter table, word list.
UVrsContext groupContext(intptr_t grpNum, s32 datNum) {
  return UVrsContext{itemWords(grpNum, datNum),     itemWords(grpNum, datNum + 1),
                     itemWords(grpNum, datNum + 2), itemSize(grpNum, datNum),
                     itemSize(grpNum, datNum + 1),  itemSize(grpNum, datNum + 2),
                     static_cast<s32>(grpNum),      datNum};
}

void defaultContext() { uVrsBuf.contBuf = groupContext(5, 1); }

// Where the context handed to the glue came from (the same context is handed over again at
// every request; a refused one is named once a run).
struct ContextItem {
  s32 grpNum, datNum;
};
ContextItem handed{-1, -1};

void contextToGlue() {
  const UVrsContext& c = uVrsBuf.contBuf;
  handed = {c.grpNum, c.datNum};
  vrsContextSet(c.ctxDatp, c.ctxSize, c.gcdDatp, c.gcdSize, c.wrdDatp, c.wrdSize);
}

// A context that the engine refuses leaves the request unheard: named once, with its item.
void nameRefusedContext() {
  const s32 error = vrsContextRefusalGet();
  if (error == 0) return;
  if (!ecdItemFirstNamed(handed.grpNum, handed.datNum)) return;
  const char* const archive =
      handed.grpNum >= 0 && handed.grpNum < ECD_GROUP_NUM ? ecdDataGroupNameData[handed.grpNum] : nullptr;
  if (archive) {
    OSReport("uvrs: %s item %d refused: not a recognition context the engine can use (engine error 0x%08X)\n", archive,
             handed.datNum, static_cast<u32>(error));
  } else {
    OSReport("uvrs: recognition context refused: not one the engine can use (engine error 0x%08X)\n",
             static_cast<u32>(error));
  }
}

// Copies the samples that arrived since the last call into the level ring.
void levelRingFill() {
  UVrsLvlBlock& b = uVrslvlBlock;
  const s32 oldTop = b.currTop;
  s32 got = MICGetSamples(kMicChan, b.buffer + b.currTop, b.currButtom, UVRS_LEVEL_SAMPLES - b.currTop);
  b.currTop += got;
  b.currButtom = MICUpdateIndex(kMicChan, b.currButtom, got);
  if (b.currTop >= UVRS_LEVEL_SAMPLES) {
    got = MICGetSamples(kMicChan, b.buffer, b.currButtom, oldTop);
    b.currTop = got;
    b.currButtom = MICUpdateIndex(kMicChan, b.currButtom, got);
  }
}

}  // namespace

void uVrsEntry() { taskcbExec(kTaskNum, taskFuncPtr(uVrsInit), kTaskPrio); }

void uVrsInit() {
  u32* language = itemWords(5, 0);
  // A language the engine refuses leaves every later engine set-up failing: the answers go
  // unheard. It is named once a run, so that a damaged data group is seen.
  static bool refusedNamed = false;
  if (!uVrsStart(language, itemSize(5, 0), groupContext(5, 1)) && language && !refusedNamed) {
    refusedNamed = true;
    OSReport("uvrs: %s item 0 refused: not a speech language the engine can load\n", ecdDataGroupNameData[5]);
  }
  taskcbFuncSet(kTaskNum, taskFuncPtr(uVrsCont));
}

bool uVrsStart(u32* language, u32 languageSize, const UVrsContext& context) {
  UVrsBuf& u = uVrsBuf;
  u = UVrsBuf{};
  uVrslvlBlock.buffer = static_cast<s16*>(memMalloc(1, 32, UVRS_LEVEL_SAMPLES * sizeof(s16)));
  if (uVrslvlBlock.buffer) std::memset(uVrslvlBlock.buffer, 0, UVRS_LEVEL_SAMPLES * sizeof(s16));
  uVrslvlBlock.currTop = uVrslvlBlock.currButtom = 0;
  u.minLevel = -50;
  u.split = 255;
  u.recogMode = 0;
  vrsRecogStop();
  u.contBuf = context;
  vrsInit();
  vrsResultSetCallBack(uVrsResultCb);
  vrsMicSetProbeCallBack(uVrsProbeCb);
  const bool languageTaken = vrsLanguageSet(language, languageSize) == 0;
  vrsRecogSetRecogMode(u.recogMode);
  vrsRecogSetRecogNum(3);
  vrsRecogSetRecogTime(5);
  contextToGlue();
  if (vrsMicChkInsert(-1) == 0) u.flg |= UVRS_FLG_MIC;
  u.phase = 0;
  return languageTaken;
}

void uVrsExit() {
  if (!taskcbCheck(kTaskNum)) return;
  uVrsEnd();
  taskcbKill(kTaskNum);
}

void uVrsEnd() {
  if (uVrslvlBlock.buffer) memFree(uVrslvlBlock.buffer);
  uVrslvlBlock.buffer = nullptr;
  vrsMicSetProbeCallBack(nullptr);
  vrsExit();
}

void uVrsCont() {
  UVrsBuf& u = uVrsBuf;
  nameRefusedContext();
  if (!(u.flg & UVRS_FLG_MIC)) return;
  if (u.flg & UVRS_FLG_PAUSE) {
    if (vrsRecogChk()) {
      vrsRecogStop();
      u.phase = 10;
      u.flg |= UVRS_FLG_PAUSECUT;
    }
  } else if ((u.flg & UVRS_FLG_PAUSECUT) && (micnml || u.recogMode == 3)) {  // mode 3 has no button to wait for
    vrsRecogStart();
    u.phase = 0;
    u.flg &= ~UVRS_FLG_PAUSECUT;
  }
  if (u.flg & UVRS_FLG_STOP) {
    u.flg &= ~UVRS_FLG_STOP;
    vrsRecogStop();
    u.phase = 10;
  }
  if (!(u.flg & UVRS_FLG_REQ) || (u.flg & UVRS_FLG_PAUSE)) return;
  const bool pushToTalk = u.recogMode != 3;
  switch (u.phase) {
    case 0:
      if (pushToTalk ? micnml != 0 : !vrsRecogChk()) {
        vrsRecogStart();
        u.phase = 1;
      }
      break;
    case 1:
      if (pushToTalk && !micnml) {
        vrsRecogStop();  // the utterance's results arrive inside this call
        u.phase = 0;
      } else if (!pushToTalk && !vrsRecogChk()) {
        // Mode 3 has no button to start listening again: an engine re-created under the
        // request (the context that uVrsReq hands over) is listened to at once.
        vrsRecogStart();
      }
      break;
    case 11:
      vrsRecogStop();
      if (micnml) {
        vrsRecogStart();
        u.phase = 1;
        u.flg |= UVRS_FLG_REPLUG;
      } else {
        u.phase = 0;
      }
      break;
    default: break;
  }
  u.micLevelOld = u.micLevel;
  u.micLevel = vrsRecogChk() ? uVrsZoMCLevelGet(u.minLevel, u.split) : 0;
}

namespace {

bool sizedBlockFits(const u8* blk, s32 itemSize) {
  if (!blk || itemSize < 8) return false;
  const u32 size = be32(blk + 4);
  return size >= 8 && size <= static_cast<u32>(itemSize);
}

bool wordListFits(const u8* blk, s32 itemSize) {
  if (!blk || itemSize < 8) return false;
  const u32 field = static_cast<u32>(itemSize);
  const u32 n = be32(blk + 4);
  u32 at = 8;
  for (u32 i = 0; i < n; ++i) {
    const void* end = at < field ? std::memchr(blk + at, 0, field - at) : nullptr;
    if (!end) return false;
    at = static_cast<u32>(static_cast<const u8*>(end) - blk) + 1;
  }
  return true;
}

}  // namespace

bool uVrsContextFits(const u8* ctx, s32 ctxSize, const u8* gcd, s32 gcdSize, const u8* wrd, s32 wrdSize) {
  return sizedBlockFits(ctx, ctxSize) && sizedBlockFits(gcd, gcdSize) && wordListFits(wrd, wrdSize);
}

void uVrsContextSet(u32* ctxDatp, u32 ctxSize, u32* gcdDatp, u32 gcdSize, u32* wrdDatp, u32 wrdSize, s32 grpNum,
                    s32 datNum) {
  vrsRecogStop();
  uVrsBuf.contBuf = UVrsContext{ctxDatp, gcdDatp, wrdDatp, ctxSize, gcdSize, wrdSize, grpNum, datNum};
}

void uVrsContextEcdSet(s32 grpNum, s32 datNum) {
  vrsRecogStop();
  uVrsBuf.contBuf = groupContext(grpNum, datNum);
}

void uVrsReq() {
  vrsRecogStop();
  vrsRecogClearSessionData();
  contextToGlue();
  uVrsBuf.phase = 0;
  uVrsBuf.flg &= 0x8F1FFFFFu;
  uVrsBuf.flg |= UVRS_FLG_REQ;
}

void uVrsStop() {
  vrsRecogStop();
  uVrsBuf.phase = 10;
  uVrsBuf.flg &= 0x291FFFFFu;
}

void uVrsInit2() {
  uVrsStop();
  vrsRecogStop();
  defaultContext();
  contextToGlue();
}

void uVrsPauseSet() { uVrsBuf.flg |= UVRS_FLG_PAUSE; }
void uVrsPauseClear() { uVrsBuf.flg &= ~UVRS_FLG_PAUSE; }

u32 uVrsResultCk() { return uVrsBuf.flg & UVRS_FLG_READY; }
u32 uVrsResultFlgGet() { return uVrsBuf.flg & UVRS_FLG_FAILURE; }

UVrsResult* uVrsResultGet(s32 index) {
  if (!uVrsResultCk() || index < 0 || index >= UVRS_RESULT_NUM || uVrsResultFlgGet()) return nullptr;
  return &uVrsBuf.resultBuf[index];
}

u32 uVrsReqCk() { return uVrsBuf.flg & UVRS_FLG_REQ; }
u32 uVrsProbeInCk() { return uVrsBuf.flg & UVRS_FLG_REPLUG; }
u32 uVrsMicSetProbeCk() { return uVrsBuf.flg & UVRS_FLG_MIC; }
s32 uVrsMicLevelGet() { return uVrsBuf.micLevel; }

void uVrsMicLevelInfoSet(s32 minLevel, s32 split) {
  uVrsBuf.minLevel = minLevel;
  uVrsBuf.split = split;
}

void uVrsResultCb() {
  UVrsBuf& u = uVrsBuf;
  const s32 max = vrsResultGetResultNum();
  bool ck = false;
  if (!(u.flg & UVRS_FLG_MIC)) {
    // The microphone has gone: nothing is recorded.
  } else if (vrsNotifyChkTimeout()) {
    u.flg |= UVRS_FLG_TIMEOUT;
    ck = true;
  } else if (vrsNotifyChkOverload()) {
    u.flg |= UVRS_FLG_OVERLOAD;
    ck = true;
  } else if (max > 0) {
    // The glue stores at most 8; all are ranked and the three best kept.
    UVrsResult r[VRS_RESULT_MAX];
    const s32 n = max < VRS_RESULT_MAX ? max : VRS_RESULT_MAX;
    for (s32 i = 0; i < n; ++i) {
      r[i] = UVrsResult{max, vrsResultGetNbrWords(i), vrsResultGetWordsID(i, 1), vrsResultGetConf(i)};
    }
    // Stable: equal confidences keep the recognizer's order.
    for (s32 p = 1; p < n; ++p) {
      for (s32 j = 0; j < n - p; ++j) {
        if (r[j].conf < r[j + 1].conf) {
          const UVrsResult t = r[j];
          r[j] = r[j + 1];
          r[j + 1] = t;
        }
      }
    }
    for (s32 i = 0; i < n && i < UVRS_RESULT_NUM; ++i) u.resultBuf[i] = r[i];
    ck = true;
  }
  u.energyLevel = vrsNotifyGetEnergyLevel();
  u.snrLevel = vrsNotifyGetSnrLevel();
  if (ck && (u.flg & UVRS_FLG_REQ)) u.flg = (u.flg & ~UVRS_FLG_REQ) | UVRS_FLG_READY | UVRS_FLG_STOP;
}

void uVrsProbeCb(s32 mode) {
  if (mode == 1) {
    uVrsBuf.phase = 11;
    uVrsBuf.flg |= UVRS_FLG_MIC;
  } else if (mode == 0 || mode == 2) {
    uVrsBuf.phase = 10;
    uVrsBuf.flg &= ~UVRS_FLG_MIC;
  }
}

s32 uVrsZoMCLevelGet(s32 minLevel, s32 n) {
  UVrsLvlBlock& b = uVrslvlBlock;
  if (!b.buffer) return -1;
  const BOOL level = OSDisableInterrupts();
  if (!MICIsActive(kMicChan)) {
    std::memset(b.buffer, 0, UVRS_LEVEL_SAMPLES * sizeof(s16));
    b.currTop = b.currButtom = 0;
    OSRestoreInterrupts(level);
    return -1;
  }
  levelRingFill();
  OSRestoreInterrupts(level);
  f32 facc = 0.0f;
  s32 at = b.currTop;
  for (s32 i = 0; i < kEnergySamples; ++i) {
    at = at == 0 ? UVRS_LEVEL_SAMPLES - 1 : at - 1;
    const s32 s = b.buffer[at];
    facc += static_cast<f32>(s * s);
  }
  const f32 flevel = facc > 0.0f ? 10.0f * std::log10(facc / 1099511627776.0f) : -100.0f;
  // A meter with no range below 0 dB (minLevel 0 or above) reads 0.
  if (minLevel >= 0) return 0;
  const f32 scaled = flevel * static_cast<f32>(n) / static_cast<f32>(-minLevel);
  if (!(static_cast<f64>(scaled) > -static_cast<f64>(n)) || static_cast<f64>(scaled) >= 2147483647.0) return 0;
  const s32 slevel = static_cast<s32>(std::trunc(scaled)) + n;
  return slevel < 0 ? 0 : slevel;
}
