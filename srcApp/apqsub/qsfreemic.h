// Free-microphone talk: loads a talk scene's recognition data through the quiz disc data
// queue, runs one recognition and gives a reaction number; a second machine releases the
// data. The scene calls qsFreeMicCtrl once a frame and polls qsFreeMicCheck.
#pragma once

#include <array>

#include "common/types.h"
#include "srcApp/apqsub/qsanime.h"

using QsFreeMicFunc = void (*)();

struct QsFreeMicDef {
  s32 wordId;   // word id of the last confident result
  s32 dataIdx;  // the caller's number for the load: the disc data queue index (0: none)
  s32 datFg;    // 1 once loaded and its context handed to the voice front end
  s32 scene;    // talk scene 0..5, -1 after reset
  s32 msgNum;   // reaction of the last answer, -1 until judged
  QsFreeMicFunc voiceFunc;
  s32 voiceFg;
  QsFreeMicFunc freeFunc;
  s32 freeFg;
  s32 stopFg;  // 1 after a release was asked for: reads and starts refused until a reset
};
extern QsFreeMicDef qsFreeMicDef;
extern QsDvdMap qsFreeMicDvdMapDat;

constexpr s32 QS_FREEMIC_SCENE_NUM = 6;
constexpr s32 QS_FREEMIC_WORD_MAX = 50;
// Reaction by recognised word id; -1 beyond the scene's words.
extern const std::array<std::array<s32, QS_FREEMIC_WORD_MAX>, QS_FREEMIC_SCENE_NUM> qsFreeMicGoodTbl;
extern const s32 qsFreeMicGoodMax[QS_FREEMIC_SCENE_NUM];
extern const s32 qsFreeMicMissTbl[QS_FREEMIC_SCENE_NUM][4];
extern const s32 qsFreeMicMissMax[QS_FREEMIC_SCENE_NUM];
extern const s32 qsFreeMicTimeOutTbl[QS_FREEMIC_SCENE_NUM][4];
extern const s32 qsFreeMicTimeOutMax[QS_FREEMIC_SCENE_NUM];
extern const s32 qsFreeMicLoudTbl[QS_FREEMIC_SCENE_NUM];

void qsFreeMicInit();
void qsFreeMicReset();
void qsFreeMicExit();
void qsFreeMicDataRead(s32 scene, s32 datIdx);
void qsFreeMicStart();
void qsFreeMicDataFree();
void qsFreeMicCtrl();
s32 qsFreeMicCheck();
s32 qsFreeMicNumGet();
// Reactions of the current scene; -1 where the scene has none.
s32 qsFreeMicVoiceCheckGood(s32 wordId);
s32 qsFreeMicVoiceCheckMiss();
s32 qsFreeMicVoiceCheckTimeOut();
s32 qsFreeMicVoiceCheckLoud();

// Steps of the two machines.
void qsFreeMicCtrlDataRead();
void qsFreeMicCtrlDataSet();
void qsFreeMicCtrlVoiceCheck();
void qsFreeMicCtrlFreeInit();
void qsFreeMicCtrlFreeClear();
void qsFreeMicCtrlFree();
void qsFreeMicCtrlFreeEnd();
