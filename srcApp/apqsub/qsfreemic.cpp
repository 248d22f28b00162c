// Free-microphone talk: the read, recognition and release machines and the reaction tables.
#include "srcApp/apqsub/qsfreemic.h"

#include <array>

#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub3/freemic.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/cal.h"

QsFreeMicDef qsFreeMicDef;
QsDvdMap qsFreeMicDvdMapDat;

namespace {

// Talk scenes 0, 1, 2, 3 and 5 react to words as the interview scenes of the same number;
// scene 4 has no words.
constexpr std::array<s32, QS_FREEMIC_WORD_MAX> goodRow(s32 interviewScene, s32 words) {
  std::array<s32, QS_FREEMIC_WORD_MAX> row{};
  for (s32 w = 0; w < QS_FREEMIC_WORD_MAX; ++w) row[w] = w < words ? qfmConTextTbl[interviewScene][w] : -1;
  return row;
}

bool voiceMode() { return gamePrm.xQuizMode == 0; }
bool sceneOk(s32 s) { return s >= 0 && s < QS_FREEMIC_SCENE_NUM; }

// Set when the loaded blocks would take the recognizer outside their items: they are not
// handed over and every answer counts as a miss.
bool noData = false;

void nextVoice(QsFreeMicFunc f) { qsFreeMicDef.voiceFunc = f; }
void nextFree(QsFreeMicFunc f) { qsFreeMicDef.freeFunc = f; }

s32 pick(const s32 (&list)[QS_FREEMIC_SCENE_NUM][4], const s32 (&count)[QS_FREEMIC_SCENE_NUM]) {
  const s32 s = qsFreeMicDef.scene;
  // calRandom(0) answers a raw random number, not an index: an empty list has no reaction.
  if (!sceneOk(s) || count[s] <= 0) return -1;
  return list[s][calRandom(static_cast<s16>(count[s]))];
}

}  // namespace

const std::array<std::array<s32, QS_FREEMIC_WORD_MAX>, QS_FREEMIC_SCENE_NUM> qsFreeMicGoodTbl = {
    goodRow(0, 45), goodRow(1, 39), goodRow(2, 47), goodRow(3, 39), goodRow(0, 0), goodRow(5, 39)};
const s32 qsFreeMicGoodMax[QS_FREEMIC_SCENE_NUM] = {45, 39, 47, 39, 0, 39};
const s32 qsFreeMicMissTbl[QS_FREEMIC_SCENE_NUM][4] = {{23, 24, 25, 26}, {15, 16, 17}, {18, 19, 20},
                                                       {19, 20, 21},     {},           {19, 20, 21}};
const s32 qsFreeMicMissMax[QS_FREEMIC_SCENE_NUM] = {4, 3, 3, 3, 0, 3};
const s32 qsFreeMicTimeOutTbl[QS_FREEMIC_SCENE_NUM][4] = {{19, 20, 21, 22}, {13, 14}, {16, 17}, {17, 18}, {}, {17, 18}};
const s32 qsFreeMicTimeOutMax[QS_FREEMIC_SCENE_NUM] = {4, 2, 2, 2, 0, 2};
const s32 qsFreeMicLoudTbl[QS_FREEMIC_SCENE_NUM] = {27, 18, 21, 22, -1, 22};

void qsFreeMicInit() { qsFreeMicReset(); }

void qsFreeMicReset() {
  qsFreeMicDef = QsFreeMicDef{};
  qsFreeMicDef.scene = -1;
  qsFreeMicDef.msgNum = -1;
  noData = false;
}

void qsFreeMicExit() {
  if (voiceMode()) {
    uVrsStop();
    uVrsInit2();
  }
  qsFreeMicDef.voiceFg = 0;
  qsFreeMicDef.freeFg = 0;
}

void qsFreeMicDataRead(s32 scene, s32 datIdx) {
  QsFreeMicDef& d = qsFreeMicDef;
  // Only scenes with reaction tables have data to read.
  if (d.freeFg != 0 || d.stopFg != 0 || !sceneOk(scene)) return;
  d.scene = scene;
  d.dataIdx = datIdx;
  d.datFg = 0;
  d.voiceFunc = qsFreeMicCtrlDataRead;
  d.voiceFg = 1;
}

void qsFreeMicStart() {
  QsFreeMicDef& d = qsFreeMicDef;
  if (d.freeFg != 0 || d.stopFg != 0 || d.datFg != 1) return;
  if (noData) {
    d.msgNum = qsFreeMicVoiceCheckMiss();
    return;
  }
  uVrsReq();
  d.msgNum = -1;
  d.voiceFunc = qsFreeMicCtrlVoiceCheck;
  d.voiceFg = 1;
}

void qsFreeMicDataFree() {
  qsFreeMicDef.freeFg = 1;
  qsFreeMicDef.freeFunc = qsFreeMicCtrlFreeInit;
  qsFreeMicDef.stopFg = 1;
}

void qsFreeMicCtrl() {
  QsFreeMicDef& d = qsFreeMicDef;
  if ((d.voiceFg & 1) && d.voiceFunc) d.voiceFunc();
  if (d.freeFg & 1) {
    d.stopFg = 1;
    if (d.voiceFg == 0 && d.freeFunc) d.freeFunc();
  }
}

s32 qsFreeMicCheck() { return qsFreeMicDef.voiceFg | qsFreeMicDef.freeFg; }
s32 qsFreeMicNumGet() { return qsFreeMicDef.msgNum; }

s32 qsFreeMicVoiceCheckGood(s32 wordId) {
  qsFreeMicDef.wordId = wordId;
  const s32 s = qsFreeMicDef.scene;
  if (!sceneOk(s) || wordId < 0 || wordId >= QS_FREEMIC_WORD_MAX) return -1;
  return qsFreeMicGoodTbl[s][wordId];
}

s32 qsFreeMicVoiceCheckMiss() { return pick(qsFreeMicMissTbl, qsFreeMicMissMax); }
s32 qsFreeMicVoiceCheckTimeOut() { return pick(qsFreeMicTimeOutTbl, qsFreeMicTimeOutMax); }

s32 qsFreeMicVoiceCheckLoud() {
  const s32 s = qsFreeMicDef.scene;
  return sceneOk(s) ? qsFreeMicLoudTbl[s] : -1;
}

void qsFreeMicCtrlDataRead() {
  const QsFreeMicDef& d = qsFreeMicDef;
  const s32* range = qfmConTextDataBlocNameTbl[d.scene];
  qsFreeMicDvdMapDat = QsDvdMap{range[0], range[1], range[2], 0, 0, 0, 0};
  // With all 64 entries of the queue in use the entry is asked for again next frame.
  if (qsDvdQueue(&qsFreeMicDvdMapDat, 0, nullptr, 0, 0, 0, d.dataIdx) < 0) return;
  nextVoice(qsFreeMicCtrlDataSet);
}

void qsFreeMicCtrlDataSet() {
  QsFreeMicDef& d = qsFreeMicDef;
  if (qsDvdDatCheck(d.dataIdx) == 0) return;
  noData = !qfmConTextDataFits(d.scene);
  if (!noData) uVrsContextEcdSet(qfmConTextCtxDataTbl[d.scene][0], qfmConTextCtxDataTbl[d.scene][1]);
  d.datFg = 1;
  d.voiceFg = 0;
}

void qsFreeMicCtrlVoiceCheck() {
  QsFreeMicDef& d = qsFreeMicDef;
  if (uVrsResultCk() != 0) {
    s32 num;
    if (const UVrsResult* r = uVrsResultGet(0)) {
      // A word outside the scene's list has no reaction of its own: it counts as a miss.
      const bool known = sceneOk(d.scene) && r->wordID >= 0 && r->wordID < qsFreeMicGoodMax[d.scene];
      num = r->conf < QFM_CONF_SURE || !known ? qsFreeMicVoiceCheckMiss() : qsFreeMicVoiceCheckGood(r->wordID);
    } else {
      const u32 flg = uVrsResultFlgGet();
      num = flg == UVRS_FLG_TIMEOUT    ? qsFreeMicVoiceCheckTimeOut()
            : flg == UVRS_FLG_OVERLOAD ? qsFreeMicVoiceCheckLoud()
                                       : qsFreeMicVoiceCheckMiss();
    }
    d.msgNum = num;
    d.voiceFg = 0;
  }
  if (d.stopFg) d.voiceFg = 0;
}

void qsFreeMicCtrlFreeInit() { nextFree(qsFreeMicCtrlFreeClear); }

void qsFreeMicCtrlFreeClear() {
  if (voiceMode()) {
    uVrsStop();
    uVrsInit2();
  }
  nextFree(qsFreeMicCtrlFree);
}

void qsFreeMicCtrlFree() {
  if (qsFreeMicDef.dataIdx != 0) qsDvdFree(qsFreeMicDef.dataIdx);
  nextFree(qsFreeMicCtrlFreeEnd);
}

void qsFreeMicCtrlFreeEnd() {
  QsFreeMicDef& d = qsFreeMicDef;
  if (d.dataIdx != 0) {
    if (qsDvdDef.procFg != 0) return;
    d.dataIdx = 0;
    d.datFg = 0;
  }
  d.freeFg = 0;
}
