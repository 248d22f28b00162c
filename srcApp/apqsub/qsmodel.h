// Player and host figures of the stage: figures 0 to 3 are the players, 4 the host, each
// on the avatar of the same number. A figure chooses its appearance, loads and frees one
// at a time while the disc is free, plays named motion codes (100 to 2200) as short
// sequences of avatar motions, takes motions reserved after a delay and moves along keyed
// points; the scene calls qsModelCtrl once per frame.
#pragma once

#include "common/types.h"
#include "srcApp/apgsub4/gs4player.h"
#include "srcCom/worku0/worku0.h"

struct Gs4PointKey;

constexpr s32 QS_MODEL_NUM = 5;
constexpr s32 QS_MODEL_HOST = 4;
constexpr s32 QS_MODEL_RESERVE_NUM = 5;
constexpr u8 QS_MODEL_NO_DIRECT = 255;  // direct.kind: no explicit appearance

typedef void (*QsModelFunc)(s32 objNum);

struct QsModelReserve {
  s32 mot;   // motion code, -1 free
  f32 time;  // frames left
};

struct QsModelWork {
  f32 px, py, pz;
  f32 rx, ry, rz;  // degrees
  f32 sx, sy, sz;
  QsModelFunc motionFunc;
  s32 motionFg;  // bit 0: a motion sequence runs
  QsModelFunc moveFunc;
  s32 moveFg;  // bit 0: a movement runs
  QsModelFunc reserveFunc;
  s32 reserveFg;  // bit 0: reservations are counted down
  QsModelFunc readFunc;
  s32 readFg;  // bit 0: loading or freeing
  s32 index;   // character row of gs4PlayerInfoBuf for a computer rival
  s32 grpNum, srcNum;
  s32 modelFg;  // 1 while the avatar is loaded and entered
  u16 taskPrio;
  s32 taskNum;
  s32 correction;  // frame countdown of the salute and flash sequences
  s32 defaultFg;   // nonzero: a load also resets the player record to default parts
  s32 after;       // 1: a load follows the free now running
  Gs4PointKey* moveDat;
  f32 moveTime;
  s32 moveCnt;
  s32 moveLoop;
  s32 disp;              // 1 hidden (motion codes refused), 0 shown
  Gs4PlayerInfo direct;  // explicit appearance; kind 255 none
  QsModelReserve reserve[QS_MODEL_RESERVE_NUM];
  s32 oldMotNum;  // last motion code accepted
  s32 seFg;       // nonzero: the sequence's motions play without sound effects
};

struct QsModelDef {
  QsModelWork tbl[QS_MODEL_NUM];
  s32 readFg;  // 1 while one figure loads or frees
};
extern QsModelDef qsModelDef;

// The host's appearance per programme (gamePrm.xQuizNo 0..4).
extern const PlayerParts qsModelChairPartsTbl[5];

void qsModelInit();
void qsModelDirectSet(s32 objNum, u8 kind, u8 head, u8 body, u8 legs, u8 foot, u8 aitm, u8 fitm);
void qsModelReserveClear(s32 objNum, s32 index);
void qsModelScreen(s32 objNum, s32 grpNum, s32 scrNum);
void qsModelTask(s32 objNum, s32 taskNum, u16 taskPrio);
void qsModelPosGet(s32 objNum, f32* x, f32* y, f32* z);
void qsModelPosSet(s32 objNum, f32 x, f32 y, f32 z);
void qsModelPosAdd(s32 objNum, f32 x, f32 y, f32 z);
void qsModelRotateGet(s32 objNum, f32* x, f32* y, f32* z);
void qsModelRotateSet(s32 objNum, f32 x, f32 y, f32 z);
// Loads the figure; a loaded one is freed first. Asked while a load or free of the figure
// runs, the figure loads again once that has finished.
void qsModelRead(s32 objNum, s32 index);
void qsModelMotSet(s32 objNum, s32 mot);
void qsModelMotReserve(s32 objNum, s32 mot, f32 time);
void qsModelMoveSet(s32 objNum, Gs4PointKey* moveDat, s32 datCnt, s32 loop);
void qsModelStop(s32 objNum);
s32 qsModelCheck(s32 objNum);      // nonzero while a motion sequence or a movement runs
s32 qsModelDataCheck(s32 objNum);  // modelFg
s32 qsModelReadCheck();            // 1 while a figure loads or frees
void qsModelSeEnableSet(s32 objNum, s32 enable);
void qsModelOldMotClear(s32 objNum);
void qsModelDisp(s32 objNum, s32 mode);
s32 qsModelDispState(s32 objNum);
void qsModelExit();
void qsModelCtrl();

// States of loading and freeing.
void qsModelCtrlRead(s32 objNum);
void qsModelCtrlRead_00(s32 objNum);
void qsModelCtrlRead_01(s32 objNum);
void qsModelCtrlRead_02(s32 objNum);
void qsModelCtrlFree(s32 objNum);
void qsModelCtrlFree_00(s32 objNum);
// Reservations and movement.
void qsModelCtrlReserve(s32 objNum);
void qsModelCtrlMove(s32 objNum);
// Motion sequences: the first state of each code, then its later states.
void qsModelCtrlMotionBingo(s32 objNum);
void qsModelCtrlMotionWin(s32 objNum);
void qsModelCtrlMotionWin_00(s32 objNum);
void qsModelCtrlMotionWin_01(s32 objNum);
void qsModelCtrlMotionLose(s32 objNum);
void qsModelCtrlMotionLose_00(s32 objNum);
void qsModelCtrlMotionLose_01(s32 objNum);
void qsModelCtrlMotionLose_02(s32 objNum);
void qsModelCtrlMotionThink(s32 objNum);
void qsModelCtrlMotionThink_00(s32 objNum);
void qsModelCtrlMotionThink_01(s32 objNum);
void qsModelCtrlMotionSalute(s32 objNum);
void qsModelCtrlMotionSalute_00(s32 objNum);
void qsModelCtrlMotionAnswer(s32 objNum);
void qsModelCtrlMotionMiss(s32 objNum);
void qsModelCtrlMotionAward(s32 objNum);
void qsModelCtrlMotionAward_00(s32 objNum);
void qsModelCtrlMotionWalk(s32 objNum);
void qsModelCtrlMotionSpeechA(s32 objNum);
void qsModelCtrlMotionSpeechB(s32 objNum);
void qsModelCtrlMotionSpeechWalk(s32 objNum);
void qsModelCtrlMotionInterview(s32 objNum);
void qsModelCtrlMotionPose(s32 objNum);
void qsModelCtrlMotionPose_00(s32 objNum);
void qsModelCtrlMotionPushWait(s32 objNum);
void qsModelCtrlMotionPush(s32 objNum);
void qsModelCtrlMotionAmaze(s32 objNum);
void qsModelCtrlMotionAmaze_00(s32 objNum);
void qsModelCtrlMotionAmaze_01(s32 objNum);
void qsModelCtrlMotionFlashA(s32 objNum);
void qsModelCtrlMotionFlashA_00(s32 objNum);
void qsModelCtrlMotionFlashB(s32 objNum);
void qsModelCtrlMotionFlashB_00(s32 objNum);
// A motion played once has ended: motion 0 again and the sequence ends.
void qsModelCtrlMotionWait(s32 objNum);
