// Bingo split screen: four quadrants, one render screen and camera each, with player
// frames, number pictures, reach marks and the dividing lines; a player's quadrant expands
// over the whole frame while it answers.
#pragma once

#include "common/types.h"
#include "srcApp/apqsub/qsanime.h"  // the picture helpers the split screen builds on

struct ObjCb;

struct QsBingoRect {
  f32 x, y, w, h;
};

struct QsBingoSplitDef {
  ObjCb* cbLength;  // vertical dividing line
  ObjCb* cbSide;    // horizontal dividing line
  ObjCb* cbPlayerFrame[4];
  ObjCb* cbPlayerNum[4];
  ObjCb* cbPlayerNumEff[4];
  ObjCb* cbPanelAnswer;
  ObjCb* cbPanelEffect[3];
  ObjCb* cbPlayerAnsNum;
  ObjCb* cbReach[4];
  ObjCb* cbReachEff[4][3];
  s32 procEffect[3];  // 2 waiting, 1 running, 0 done
  s32 patCnt;         // answer number pop frame (0..25)
  s32 procSplit;      // bit 0: an expand or shrink runs
  s32 typeSplit;      // 10 expand, 20 shrink, 50 shrink without panel
  s32 playerNum;
  QsBingoRect rect[4];  // quadrant viewports, fractions of the frame
  s32 reachCnt[4];
  s32 reachAlpha[4];
  s32 missCnt[4];
};
extern QsBingoSplitDef qsBingoSplitDef;

void qsBingoSplitInit();
void qsBingoSplitExit();
void qsBingoSplitReset();
void qsBingoSplitSet(s32 playerNum, s32 type);
void qsBingoSplitCtrl();
s32 qsBingoSplitCheck();
void qsBingoSplitMissCntSet(s32 playerNum, s32 count);
void qsBingoSplitReachCntSet(s32 playerNum, s32 count);
void qsBingoSplitDirectDisp();
void qsBingoSplitDisp(s32 mode);
void qsBingoSplitPosUpdate();
void qsBingoSplitLine(f32 sx, f32 sy, f32 lx, f32 ly);
s32 qsBingoSplitScreen();
void qsBingoSplitPanelEffect();
void qsBingoSplitReachEffect();
