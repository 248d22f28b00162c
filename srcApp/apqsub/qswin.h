// Question windows per game type: the window's current position, which the question texts
// follow every frame.
#pragma once

#include "common/types.h"

struct ObjCb;

struct QsWinQuizDef {
  f32 nowX, nowY;  // current window position
  f32 trgX, trgY;  // shown
  f32 srtX, srtY;  // hidden
  s32 procWin;  // bit 0: a slide runs
  s32 typeWin;
  f32 speedX, speedY;
  ObjCb* cbWin;
  ObjCb* cbBack;
  ObjCb* cbSelect;
  s32 time;
};

extern QsWinQuizDef qsWinQuizDef;
