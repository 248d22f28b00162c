// Question windows per game type: the window's current position, which the question texts
// follow every frame.
#pragma once

#include "common/types.h"

struct ObjCb;

struct QsWinQuizDef {
  f32 nowX, nowY;  // current window position
  f32 trgX, trgY;  // shown
  f32 srtX, srtY;  // hidden
  s32 procWin;     // bit 0: a slide runs
  s32 typeWin;
  f32 speedX, speedY;
  ObjCb* cbWin;
  ObjCb* cbBack;
  ObjCb* cbSelect;
  s32 time;
};

extern QsWinQuizDef qsWinQuizDef;

// Slide types.
constexpr s32 QS_WIN_IN = 10;
constexpr s32 QS_WIN_OUT = 20;
constexpr s32 QS_WIN_UP = 30;    // bingo: raise the lowered window
constexpr s32 QS_WIN_DOWN = 40;  // bingo: lower it

// Speeds the scenes hand to the bingo window.
constexpr f32 QsWinQuizBingoSpeedUpDown = 8.0f;
constexpr f32 QsWinQuizBingoSpeed = 40.0f;
constexpr f32 QsWinQuizBingoHiSpeed = 80.0f;

// Dispatch on the show's game type (0 top show, 1 bingo, 2 roulette; others do nothing).
void qsWinQuizInit();
void qsWinQuizExit();
void qsWinQuizReset();
void qsWinQuizDirectDisp();
void qsWinQuizSet(s32 type, f32 speed);
s32 qsWinQuizCtrl();
s32 qsWinQuizCheck();

void qsWinVoldaneInit();
void qsWinVoldaneReset();
void qsWinVoldaneDirectDisp();
void qsWinVoldaneSet(s32 type, f32 speed);
void qsWinVoldaneCtrl();
void qsWinQuizBingoInit();
void qsWinQuizBingoReset();
void qsWinQuizBingoDirectDisp();
void qsWinQuizBingoSet(s32 type, f32 speed);
void qsWinQuizBingoCtrl();
void qsWinQuizRouletteInit();
void qsWinQuizRouletteReset();
void qsWinQuizRouletteDirectDisp();
void qsWinQuizRouletteSet(s32 type, f32 speed);
void qsWinQuizRouletteCtrl();
