// Telops: an animated caption on the quiz screen that plays once together with the host's
// recorded line. One caption at a time; it waits for the disc stream to start.
#pragma once

#include "common/types.h"

struct ObjCb;

typedef void (*QsTelopFunc)();

struct QsTelopDef {
  ObjCb* cbTelop;
  QsTelopFunc procFunc;
  s32 procFg;   // bit 0: a caption is pending or running
  s32 basePat;  // first caption row of the game type
  s32 patNum;   // caption within the game type
  s32 grpNum, scrNum;
  s32 erase;  // nonzero: hidden when the animation ends
  f32 posX, posY;
  s32 wait;  // frames left to wait for the stream
  s32 directDisp;
};
extern QsTelopDef qsTelopDef;

void qsTelopInit();
void qsTelopExit();
void qsTelopStart(s32 pat, f32 x, f32 y, s32 erase);
void qsTelopStop();
void qsTelopReset();
s32 qsTelopCheck();
s32 qsTelopPatCntGet();
void qsTelopScreen(s32 grpNum, s32 scrNum);
void qsTelopDispDisableSet();
void qsTelopDirectDispSet();
void qsTelopCtrl();

void qsTelopCtrlDispInit();
void qsTelopCtrlDispWait();
