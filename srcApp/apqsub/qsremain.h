// Countdown: a frame that slides in beside the question window and shows the answer
// timer's last ten seconds as one large digit, ticking in the last five.
#pragma once

#include "common/types.h"

struct ObjCb;

struct QsRemainderDef {
  ObjCb* cbFrame;
  ObjCb* cbTime;
  f32 posX;      // frame x relative to the window
  s32 oldTime;   // second shown, -1 none
  s32 procFg;    // bit 0: sliding
  s32 procType;  // 10 in, 20 out
};
extern QsRemainderDef qsRemainderDef;

void qsRemainderInit();
void qsRemainderExit();
void qsRemainderScreen(s32 grpNum, s32 scrNum);
void qsRemainderReset();
void qsRemainderMove(s32 type);
void qsRemainderTimeUpdate();
void qsRemainderCtrl();
