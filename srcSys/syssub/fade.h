// Screen fades: a coloured quad over the whole screen that fades in or out over a set
// time, drawn after the scene by the per-frame fade hook.
#pragma once

#include "common/types.h"

typedef void (*FadeUsrFunc)();

struct FadeUsr {
  FadeUsrFunc func;  // the per-frame hook; none draws no fade
};

struct FadeScr {
  s32 status;   // 0 idle, 1 fading out, 2 covered, -1 fading in, -2 uncovered
  f32 timeNow;  // frame steps since the fade began
  f32 timeMax;  // length of a fade in frame steps
  u8 r, g, b;   // colour of the cover
  u8 alpha;     // opacity of this frame
};

extern FadeUsr fadeUsrBuf;
extern FadeScr fadeScrBuf;

void fadeUsrSysInit();
void fadeUsrFuncSet(void* func);
void fadeUsrCont();

void fadeScrInit();
void fadeScrInSet();
void fadeScrOutSet();
void fadeScrInMake();
void fadeScrOutMake();
s32 fadeScrChk();
void fadeScrColSet(u8 r, u8 g, u8 b);
void fadeScrTimeSet(f32 time);
void fadeScrCont();
void fadeScrDisp();
